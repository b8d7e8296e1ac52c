#include <utility>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"

// The compiled form runs the steps Eval takes for the same tokens, in the same order, so
// that every variable read, call, log line and error message comes as it would: groups,
// calls and indexes are worked out where they stand, operands are read when their operator
// applies, and each level's operators apply from left to right once its operands are in
// (at its end, or at a "&&").

namespace tdl::Calc {

VarParser::Step VarParser::RunItem(const Parsed& parsed, std::uint32_t id, Operand& result) {
    const CompiledExpression::Item& item = parsed.compiled->ItemAt(id);
    switch (item.kind) {
        case CompiledExpression::ItemKind::Operand: {
            const Token& token = *parsed.tokens[item.token];
            result = Operand::Borrowed(token, token.type);
            return Step::value;
        }
        case CompiledExpression::ItemKind::Group:
            return RunLevel(parsed, parsed.compiled->LevelAt(item.level), nullptr, result);
        case CompiledExpression::ItemKind::Call:
            return RunLevel(parsed, parsed.compiled->LevelAt(item.level), parsed.tokens[item.token].get(), result);
        case CompiledExpression::ItemKind::Index: break;
    }
    Operand container;
    if (const Step step = RunItem(parsed, item.base, container); step != Step::value) return step;
    Resolve(container);
    if (!IsContainer(container.Type())) return Step::failed;
    Operand index;
    if (const Step step = RunItem(parsed, item.index, index); step != Step::value) return step;
    return EvalIndexOp(result, container, index) ? Step::value : Step::failed;
}

VarParser::Step VarParser::RunLevel(const Parsed& parsed, const CompiledExpression::Level& level, const Token* function,
                                    Operand& result) {
    const std::size_t base = _stack.size();
    struct Unwind {
        std::vector<Operand>& stack;
        std::size_t base;
        ~Unwind() { stack.resize(base, Operand()); }
    } const unwind{_stack, base};
    // Pushes a chain's operands from _stack[base] on; a call pushes all its arguments'.
    const auto push = [&](const std::vector<CompiledExpression::Link>& chain) {
        for (const CompiledExpression::Link& link : chain) {
            Operand value;
            if (const Step step = RunItem(parsed, link.item, value); step != Step::value) return step;
            _stack.push_back(std::move(value));
        }
        return Step::value;
    };

    if (level.call) {
        for (const auto& chain : level.chains) {
            if (const Step step = push(chain); step != Step::value) return step;
        }
        Values args;
        args.reserve(level.chains.size());
        std::size_t first = base;
        for (const auto& chain : level.chains) {
            Operand value;
            if (!RunChain(chain, first, nullptr, true, value)) return Step::failed;
            args.push_back(value.Release());
            first += chain.size();
        }
        return EvalFunctionOp(result, function->literal, std::move(args)) ? Step::value : Step::failed;
    }

    Operand lead;
    for (std::size_t k = 0; k < level.chains.size(); ++k) {
        if (const Step step = push(level.chains[k]); step != Step::value) return step;
        Operand value;
        if (!RunChain(level.chains[k], base, k > 0 ? &lead : nullptr, false, value)) return Step::failed;
        _stack.resize(base, Operand());
        if (k + 1 == level.chains.size()) {
            result = std::move(value);
        } else if (value.Type() == TokenType::BTRUE) {
            lead = std::move(value);
        } else {
            return value.Type() == TokenType::BFALSE ? Step::falseAnd : Step::failed;
        }
    }
    return Step::value;
}

bool VarParser::RunChain(const std::vector<CompiledExpression::Link>& chain, std::size_t first, Operand* lead,
                         bool argument, Operand& result) {
    Operand current;
    std::size_t next = 0;
    if (lead) {
        current = std::move(*lead);
    } else {
        const CompiledExpression::Link& head = chain.front();
        current = std::move(_stack[first]);
        next = 1;
        if (argument && chain.size() == 1 && !head.prefix) {
            result = std::move(current);
            return true;
        }
        Resolve(current);
        if (head.prefix) {
            Operand value;
            if (!EvalPrefixOp(value, *head.prefix, current)) return false;
            current = std::move(value);
        }
    }
    for (; next < chain.size(); ++next) {
        const CompiledExpression::Link& link = chain[next];
        Operand rhs = std::move(_stack[first + next]);
        Resolve(rhs);
        if (link.prefix) {
            Operand value;
            if (!EvalPrefixOp(value, *link.prefix, rhs)) return false;
            rhs = std::move(value);
        }
        Operand value;
        if (!EvalInfixOp(value, current, *link.op, rhs)) return false;
        current = std::move(value);
    }
    result = std::move(current);
    return true;
}

}  // namespace tdl::Calc
