#include <utility>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"

// The compiled form runs the steps Eval takes for the same tokens, in the same order, so
// that every variable read, call, log line and error message comes as it would: groups,
// calls and indexes are worked out where they stand, operands are read when their operator
// applies, and each level's operators apply from left to right once its operands are in
// (at its end, or at a "&&").

namespace tdl::Calc {

std::optional<std::uint32_t> VarParser::OperandToken(const Parsed& parsed, std::uint32_t id) {
    const CompiledExpression::Item& item = parsed.compiled->ItemAt(id);
    return item.kind == CompiledExpression::ItemKind::Operand ? std::optional<std::uint32_t>(item.token) : std::nullopt;
}

VarParser::Step VarParser::RunItem(const Parsed& parsed, std::uint32_t id, Operand& result) {
    const CompiledExpression::Item& item = parsed.compiled->ItemAt(id);
    switch (item.kind) {
        case CompiledExpression::ItemKind::Operand: {
            const Token& token = *parsed.tokens[item.token];
            result.Borrow(token, token.type);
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
    ResolveIn(parsed, container, OperandToken(parsed, item.base), nullptr);
    if (!IsContainer(container.Type())) return Step::failed;
    const std::optional<std::uint32_t> indexToken = OperandToken(parsed, item.index);
    // A group, call or index inside the brackets may run anything.
    if (!indexToken) container.Pin();
    Operand index;
    if (const Step step = RunItem(parsed, item.index, index); step != Step::value) return step;
    ResolveIn(parsed, index, indexToken, &container);
    return EvalIndexOp(result, container, index) ? Step::value : Step::failed;
}

VarParser::Step VarParser::RunLevel(const Parsed& parsed, const CompiledExpression::Level& level, const Token* function,
                                    Operand& result) {
    const std::size_t base = _stack.size();
    struct Unwind {
        std::vector<Operand>& stack;
        std::size_t base;
        ~Unwind() { stack.resize(base); }
    } const unwind{_stack, base};

    if (level.call) {
        for (const auto& chain : level.chains) {
            if (const Step step = WorkOut(parsed, chain); step != Step::value) return step;
        }
        Values args = TakeArgs();
        args.reserve(level.chains.size());
        std::size_t next = base;
        for (const auto& chain : level.chains) {
            // A name handed over as it stands is the list's own token: the manager reads the
            // variable it names before any function sees the arguments, so nothing can
            // change it, and the copy it would otherwise cost is saved.
            if (const TokenPtr* name = PlainName(parsed, chain)) {
                args.push_back(*name);
                continue;
            }
            Operand value;
            if (!RunChain(parsed, chain, next, false, true, value)) return Step::failed;
            args.push_back(std::move(value).Release(_tokens));
        }
        return EvalFunctionOp(result, function->literal, std::move(args)) ? Step::value : Step::failed;
    }

    // The value of the chains so far stays in `result`, where the next chain goes on from it.
    for (std::size_t k = 0; k < level.chains.size(); ++k) {
        const CompiledExpression::Chain& chain = level.chains[k];
        if (const Step step = WorkOut(parsed, chain); step != Step::value) return step;
        std::size_t next = base;
        if (!RunChain(parsed, chain, next, k > 0, false, result)) return Step::failed;
        if (chain.worked) _stack.resize(base);
        if (k + 1 < level.chains.size() && result.Type() != TokenType::BTRUE) {
            return result.Type() == TokenType::BFALSE ? Step::falseAnd : Step::failed;
        }
    }
    return Step::value;
}

VarParser::Step VarParser::WorkOut(const Parsed& parsed, const CompiledExpression::Chain& chain) {
    if (!chain.worked) return Step::value;
    for (const CompiledExpression::Link& link : chain.links) {
        if (link.operand) continue;
        Operand value;
        if (const Step step = RunItem(parsed, link.item, value); step != Step::value) return step;
        _stack.push_back(std::move(value));
    }
    return Step::value;
}

const VarParser::TokenPtr* VarParser::PlainName(const Parsed& parsed, const CompiledExpression::Chain& chain) {
    const std::vector<CompiledExpression::Link>& links = chain.links;
    if (links.size() != 1 || links.front().prefix || !links.front().operand) return nullptr;
    const TokenPtr& token = parsed.tokens[*links.front().operand];
    return token->type == TokenType::IDENTIFIER ? &token : nullptr;
}

// The chain's value is worked on in `result` and each right-hand operand in one `rhs`, so
// no step moves an operand through a temporary.
bool VarParser::RunChain(const Parsed& parsed, const CompiledExpression::Chain& worked, std::size_t& next,
                         bool continued, bool argument, Operand& result) {
    const std::vector<CompiledExpression::Link>& chain = worked.links;
    std::size_t link = 0;
    if (!continued) {
        const CompiledExpression::Link& head = chain.front();
        LoadOperand(parsed, head, next, result);
        link = 1;
        if (argument && chain.size() == 1 && !head.prefix) return true;
        ResolveIn(parsed, result, head.operand, nullptr);
        if (head.prefix && !EvalPrefixOp(result, *head.prefix, result)) return false;
    }
    Operand rhs;
    for (; link < chain.size(); ++link) {
        const CompiledExpression::Link& at = chain[link];
        LoadOperand(parsed, at, next, rhs);
        ResolveIn(parsed, rhs, at.operand, &result);
        if (at.prefix && !EvalPrefixOp(rhs, *at.prefix, rhs)) return false;
        if (!EvalInfixOp(result, result, *at.op, rhs)) return false;
    }
    result.Pin();
    return true;
}

}  // namespace tdl::Calc
