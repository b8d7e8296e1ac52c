#include <utility>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// The compiled form runs the steps Eval takes for the same tokens, in the same order, so
// that every variable read, call, log line and error message comes as it would: groups,
// calls and indexes are worked out where they stand, operands are read when their operator
// applies, and each level's operators apply from left to right once its operands are in
// (at its end, or at a "&&").

namespace tdl::Calc {

namespace {

// Drops the values above `size` one by one: most levels leave none to drop.
void TruncateTo(std::vector<Operand>& stack, std::size_t size) {
    while (stack.size() > size) stack.pop_back();
}

}  // namespace

std::optional<std::uint32_t> VarParser::OperandToken(const Parsed& parsed, std::uint32_t id) {
    const CompiledExpression::Item& item = parsed.compiled->ItemAt(id);
    return item.kind == CompiledExpression::ItemKind::Operand ? std::optional<std::uint32_t>(item.token) : std::nullopt;
}

VarParser::Step VarParser::RunItem(const Parsed& parsed, std::uint32_t id, Operand& result) {
    const CompiledExpression::Item& item = parsed.compiled->ItemAt(id);
    switch (item.kind) {
        case CompiledExpression::ItemKind::Operand: return RunPart(parsed, id, result);
        case CompiledExpression::ItemKind::Group:
            return RunLevel(parsed, parsed.compiled->LevelAt(item.level), nullptr, result);
        case CompiledExpression::ItemKind::Call:
            return RunLevel(parsed, parsed.compiled->LevelAt(item.level), parsed.tokens[item.token].get(), result);
        case CompiledExpression::ItemKind::Index: break;
    }
    Operand container;
    if (const Step step = RunPart(parsed, item.base, container); step != Step::value) return step;
    ResolveIn(parsed, container, OperandToken(parsed, item.base), nullptr);
    if (!IsContainer(container.Type())) return Step::failed;
    const std::optional<std::uint32_t> indexToken = OperandToken(parsed, item.index);
    // A group, call or index inside the brackets may run anything.
    if (!indexToken) container.Pin();
    Operand index;
    if (const Step step = RunPart(parsed, item.index, index); step != Step::value) return step;
    ResolveIn(parsed, index, indexToken, &container);
    return EvalIndexOp(result, container, index) ? Step::value : Step::failed;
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

VarParser::Step VarParser::RunLevel(const Parsed& parsed, const CompiledExpression::Level& level, const Token* function,
                                    Operand& result) {
    const std::size_t base = _stack.size();
    struct Unwind {
        std::vector<Operand>& stack;
        std::size_t base;
        ~Unwind() { TruncateTo(stack, base); }
    } const unwind{_stack, base};
    const CompiledExpression::Chain* const first = level.chains.data();
    const CompiledExpression::Chain* const end = first + level.chains.size();

    if (level.call) {
        for (const CompiledExpression::Chain* chain = first; chain != end; ++chain) {
            if (const Step step = WorkOut(parsed, *chain); step != Step::value) return step;
        }
        Values args = TakeArgs();
        args.reserve(level.chains.size());
        std::size_t next = base;
        for (const CompiledExpression::Chain* chain = first; chain != end; ++chain) {
            // A name handed over as it stands is read once every argument is in (see Call).
            if (IsPlainName(parsed, *chain)) {
                args.emplace_back();
                continue;
            }
            Operand value;
            if (!RunChain(parsed, *chain, next, false, true, value)) return Step::failed;
            args.push_back(std::move(value).Release(_tokens));
        }
        return Call(parsed, level, function->literal, std::move(args), result) ? Step::value : Step::failed;
    }

    // The value of the chains so far stays in `result`, where the next chain goes on from it.
    for (const CompiledExpression::Chain* chain = first; chain != end; ++chain) {
        if (const Step step = WorkOut(parsed, *chain); step != Step::value) return step;
        std::size_t next = base;
        if (!RunChain(parsed, *chain, next, chain != first, false, result)) return Step::failed;
        if (chain->worked) TruncateTo(_stack, base);
        if (chain + 1 != end && result.Type() != TokenType::BTRUE) {
            return result.Type() == TokenType::BFALSE ? Step::falseAnd : Step::failed;
        }
    }
    return Step::value;
}

bool VarParser::Call(const Parsed& parsed, const CompiledExpression::Level& level, const tstring& fname, Values&& args,
                     Operand& result) {
    // The names among the arguments are read in their order as the manager reads them, each
    // taken for writing so that the function may change it in place; an argument left empty
    // is a name of the list, read through its slot.
    const bool unread = CVarParserMgr::TakesNamesUnread(fname);
    for (std::size_t k = 0; k < args.size(); ++k) {
        TokenPtr& arg = args[k];
        if (arg) {
            if (!unread && arg->type == TokenType::IDENTIFIER) arg = EvalIdentifier(arg->literal, true);
            continue;
        }
        const std::uint32_t token = *level.chains[k].links.front().operand;
        const TokenPtr& name = parsed.tokens[token];
        if (unread || !parsed.variableNames) {
            arg = unread ? name : EvalIdentifier(name->literal, true);
            continue;
        }
        TokenPtr fallback;
        const TokenPtr& value = _owner.ReadThroughSlot(name->literal, parsed.slots[token], fallback, true);
        if (value->type == TokenType::UNDEFINED) PushUndefined(name->literal);
        arg = &value == &fallback ? std::move(fallback) : value;
    }
    return EvalFunctionOp(result, fname, std::move(args), !unread);
}

bool VarParser::IsPlainName(const Parsed& parsed, const CompiledExpression::Chain& chain) {
    const std::vector<CompiledExpression::Link>& links = chain.links;
    if (links.size() != 1 || links.front().prefix || !links.front().operand) return false;
    return parsed.tokens[*links.front().operand]->type == TokenType::IDENTIFIER;
}

// The chain's value is worked on in `result` and each right-hand operand in one `rhs`, so
// no step moves an operand through a temporary.
bool VarParser::RunChain(const Parsed& parsed, const CompiledExpression::Chain& worked, std::size_t& next,
                         bool continued, bool argument, Operand& result) {
    const CompiledExpression::Link* at = worked.links.data();
    const CompiledExpression::Link* const end = at + worked.links.size();
    if (!continued) {
        const CompiledExpression::Link& head = *at++;
        LoadOperand(parsed, head, next, result);
        if (argument && at == end && !head.prefix) return true;
        ResolveIn(parsed, result, head.operand, nullptr);
        if (head.prefix && !EvalPrefixOp(result, *head.prefix, result)) return false;
    }
    Operand rhs;
    for (; at != end; ++at) {
        LoadOperand(parsed, *at, next, rhs);
        ResolveIn(parsed, rhs, at->operand, &result);
        if (at->prefix && !EvalPrefixOp(rhs, *at->prefix, rhs)) return false;
        if (!EvalInfixOp(result, result, *at->op, rhs)) return false;
    }
    result.Pin();
    return true;
}

}  // namespace tdl::Calc
