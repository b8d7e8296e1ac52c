#include <utility>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// The compiled form runs the steps Eval takes for the same tokens, in the same order, so
// that every variable read, call, log line and error message comes as it would: groups,
// calls and indexes are worked out where they stand, operands are read when their operator
// applies, and each level's operators apply from left to right once its operands are in
// (at its end, or, for the operand a "&&" stands in, at the "&&").

namespace tdl::Calc {

using Code = CompiledExpression::Code;
using Source = CompiledExpression::Source;

Operand* VarParser::MoreRegisters(std::size_t count) {
    const auto depth = static_cast<std::size_t>(_depth);
    if (_registers.size() < depth) _registers.resize(depth);
    // Moving the lists of the depths leaves each one's storage where it is.
    std::vector<Operand>& registers = _registers[depth - 1];
    if (registers.size() < count) registers.resize(count);
    return registers.data();
}

namespace {

void Borrow(const std::vector<std::shared_ptr<Token>>& tokens, const CompiledExpression::Step& step, Operand& into) {
    const Token& token = *tokens[step.from];
    into.Borrow(token, token.type);
}

}  // namespace

void VarParser::Load(const Parsed& parsed, const CompiledExpression::Step& step, Operand* registers, Operand& into,
                     Operand* held) {
    switch (step.source) {
        case Source::Literal: Borrow(parsed.tokens, step, into); return;
        case Source::Name:
            Borrow(parsed.tokens, step, into);
            ReadName(parsed, into, step.from, held);
            return;
        case Source::Register: into = std::move(registers[step.from]); break;
        case Source::Here: break;
    }
    ResolveIn(parsed, into, std::nullopt, held);
}

// A value leaves its register when it is used (an operand, an argument, a container, the
// result), so a run that ends with a value leaves no share behind. The one operand `rhs`
// serves every step, each of which is done with it when it ends.
bool VarParser::Run(const Parsed& parsed, Operand* registers) {
    const std::vector<CompiledExpression::Step>& steps = parsed.compiled->Steps();
    Operand rhs;
    for (const CompiledExpression::Step *at = steps.data(), *const end = at + steps.size(); at != end; ++at) {
        Operand& target = registers[at->target];
        switch (at->code) {
            case Code::Head:
                Load(parsed, *at, registers, target, nullptr);
                if (at->prefixed && !EvalPrefixOp(target, at->prefix, target)) return false;
                if (at->flag) target.Pin();
                break;
            case Code::Resolve: ResolveIn(parsed, target, std::nullopt, nullptr); break;
            case Code::And:
                // The AndTest before found the left side false: the right operand stays unread.
                if (target.Type() == TokenType::BFALSE) break;
                [[fallthrough]];
            case Code::Apply:
                Load(parsed, *at, registers, rhs, &target);
                if (at->prefixed && !EvalPrefixOp(rhs, at->prefix, rhs)) return false;
                if (!EvalInfixOp(target, target, at->op, rhs)) return false;
                break;
            case Code::AndTest:
                if (target.Type() == TokenType::BFALSE) {
                    // The value of the "&&", its own and not a variable's.
                    target = Operand::Bool(false);
                    at = steps.data() + at->from - 1;
                } else if (target.Type() != TokenType::BTRUE) {
                    PushRefusedLeftOfAnd(target);
                    return false;
                }
                break;
            case Code::Container:
                Load(parsed, *at, registers, target, nullptr);
                if (!IsContainer(target.Type())) {
                    PushNoContainer(target);
                    return false;
                }
                if (at->flag) target.Pin();
                break;
            case Code::Index: {
                Operand container = std::move(registers[at->other]);
                Load(parsed, *at, registers, rhs, &container);
                if (!EvalIndexOp(target, container, rhs)) return false;
                break;
            }
            case Code::Call:
                if (!Call(parsed, *at, registers, target)) return false;
                at += at->other;
                break;
            case Code::Argument: break;
        }
    }
    return true;
}

bool VarParser::Call(const Parsed& parsed, const CompiledExpression::Step& call, Operand* registers, Operand& result) {
    const CompiledExpression::Step* const arguments = &call + 1;
    Values args = TakeArgs();
    args.reserve(call.other);
    for (std::size_t k = 0; k < call.other; ++k) {
        const CompiledExpression::Step& argument = arguments[k];
        switch (argument.source) {
            case Source::Literal: {
                Operand copy;
                Borrow(parsed.tokens, argument, copy);
                args.push_back(std::move(copy).Release(_tokens));
                break;
            }
            case Source::Name: args.emplace_back(); break;
            case Source::Register:
            case Source::Here: args.push_back(std::move(registers[argument.from]).Release(_tokens)); break;
        }
    }
    // The names among the arguments are read in their order as the manager reads them, each
    // taken for writing so that the function may change it in place; an argument left empty
    // is a name of the list, read through its slot.
    const bool unread = call.flag;
    for (std::size_t k = 0; k < args.size(); ++k) {
        TokenPtr& arg = args[k];
        if (arg) {
            if (!unread && arg->type == TokenType::IDENTIFIER) arg = EvalIdentifier(arg->literal, true);
            continue;
        }
        const std::uint32_t token = arguments[k].from;
        const TokenPtr& name = parsed.tokens[token];
        if (unread || !parsed.variableNames) {
            arg = unread ? name : EvalIdentifier(name->literal, true);
            continue;
        }
        TokenPtr fallback;
        const TokenPtr& value = _owner.ReadThroughSlot(name->literal, parsed.slots[token], fallback, true);
        if (value->type == TokenType::UNDEFINED) PushUndefined(name->literal);
        arg = CVarParserMgr::Owned(value, fallback);
    }
    return EvalFunctionOp(result, parsed.tokens[call.from]->literal, std::move(args), !unread);
}

}  // namespace tdl::Calc
