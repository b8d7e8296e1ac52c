#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl::Calc {

namespace {

using TokenPtr = VarParser::TokenPtr;

// The equality of "==" and "!=": numbers by value across INTEGER and FLOAT, everything
// else by type and text. Lists and hash maps are never looked into, so any two lists are
// equal; scripts compare contents with their own loops.
bool OperatorEquals(const Operand& a, const Operand& b) {
    if (a.IsNumber() && b.IsNumber()) return a.Value() == b.Value();
    return a.Type() == b.Type() && a.Literal() == b.Literal();
}

// A whole number has no quotient nor remainder by 0: the operator refuses it
// (PushRefusedOperands says why). A fraction divided by 0 gives what the double gives.
bool DividesWholeByZero(const Operand& lhs, const Operand& rhs) {
    return rhs.Value() == 0.0 && Token::ResultNumberType(lhs.Type(), rhs.Type()) == TokenType::INTEGER;
}

// Shift counts use their low five bits; the shift itself is done unsigned so that every
// count is defined, with an arithmetic shift for ">>".
std::int32_t Shift(std::int32_t value, std::int32_t count, bool left) {
    const auto bits = static_cast<unsigned>(count) & 31u;
    if (left) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << bits);
    return value >> bits;
}

// The operators on two numbers that scripts seldom run, apart from the others (see NumberOp).
[[gnu::noinline]] bool RareNumberOp(Operand& result, const Operand& lhs, TokenType op, const Operand& rhs) {
    const double a = lhs.Value();
    const double b = rhs.Value();
    switch (op) {
        case TokenType::MODULO:
            if (DividesWholeByZero(lhs, rhs)) return false;
            result.SetNumber(Token::ResultNumberType(lhs.Type(), rhs.Type()), std::fmod(a, b));
            return true;
        case TokenType::POWER: result.SetNumber(TokenType::INTEGER, std::pow(a, b)); return true;
        default: break;
    }
    // The bit operators take integers only.
    if (lhs.Type() != TokenType::INTEGER || rhs.Type() != TokenType::INTEGER) return false;
    const std::int32_t ia = NHelper::doubleToInt32(a);
    const std::int32_t ib = NHelper::doubleToInt32(b);
    switch (op) {
        case TokenType::BIT_OR: result.SetNumber(TokenType::INTEGER, ia | ib); return true;
        case TokenType::BIT_AND: result.SetNumber(TokenType::INTEGER, ia & ib); return true;
        case TokenType::SHIFT_LEFT: result.SetNumber(TokenType::INTEGER, Shift(ia, ib, true)); return true;
        case TokenType::SHIFT_RIGHT: result.SetNumber(TokenType::INTEGER, Shift(ia, ib, false)); return true;
        default: return false;
    }
}

// An operator on two numbers, the case of nearly every operator a script runs: the result
// type is decided once, the other operand kinds are not looked at, and the common operators
// are worked out without a call.
bool NumberOp(Operand& result, const Operand& lhs, TokenType op, const Operand& rhs) {
    const double a = lhs.Value();
    const double b = rhs.Value();
    double value = 0.0;
    switch (op) {
        case TokenType::PLUS: value = a + b; break;
        case TokenType::MINUS: value = a - b; break;
        case TokenType::MULTIPLY: value = a * b; break;
        case TokenType::DIVIDE:
            if (DividesWholeByZero(lhs, rhs)) return false;
            value = a / b;
            break;
        case TokenType::LESS: result.SetBool(a < b); return true;
        case TokenType::GREATER: result.SetBool(a > b); return true;
        case TokenType::LESS_EQUAL: result.SetBool(a <= b); return true;
        case TokenType::GREATER_EQUAL: result.SetBool(a >= b); return true;
        case TokenType::EQUAL: result.SetBool(a == b); return true;
        case TokenType::NOT_EQUAL: result.SetBool(!(a == b)); return true;
        default: return RareNumberOp(result, lhs, op, rhs);
    }
    result.SetNumber(Token::ResultNumberType(lhs.Type(), rhs.Type()), value);
    return true;
}

// The operators on anything but two numbers, save "+" and the logic of two booleans: apart,
// so that the common cases keep a light frame. "||" and "&&" take booleans only.
[[gnu::noinline]] bool OtherOp(Operand& result, const Operand& lhs, TokenType op, const Operand& rhs) {
    switch (op) {
        case TokenType::EQUAL: result.SetBool(OperatorEquals(lhs, rhs)); return true;
        case TokenType::NOT_EQUAL: result.SetBool(!OperatorEquals(lhs, rhs)); return true;
        default: return false;
    }
}

// An operator on two booleans: "||" and "&&" are settled here.
bool BoolOp(Operand& result, const Operand& lhs, TokenType op, const Operand& rhs) {
    const bool a = lhs.Type() == TokenType::BTRUE;
    const bool b = rhs.Type() == TokenType::BTRUE;
    switch (op) {
        case TokenType::OR: result.SetBool(a || b); return true;
        case TokenType::AND: result.SetBool(a && b); return true;
        default: return OtherOp(result, lhs, op, rhs);
    }
}

// Apart, so that an index in range sets up no message.
[[gnu::noinline]] void PushOutOfRange(VarParser& parser, std::int64_t index, std::int64_t count) {
    if (count > 0) {
        parser.PushError(fmt::format(L"index: '{}' out of range: [0, {}]", index, count - 1));
    } else {
        parser.PushError(fmt::format(L"index: '{}' out of range. list empty", index));
    }
}

// map[index]: apart, so that a list's index keeps a light frame.
[[gnu::noinline]] bool MapEntry(Operand& result, const HashMapToken& map, const Operand& index, TokenRecycler& tokens) {
    if (!IsStringOrNumber(index.Type())) return false;
    const auto found = map.entries.find(HashMapToken::KeyText(*index.Release(tokens)));
    result = Operand::Shared(found != map.entries.end() && found->second ? found->second : Token::MakeUndefined());
    return true;
}

// The list a container is, or null: a list's own type is told apart at once, and only
// another type pays for the search of its bases.
const ListToken* AsList(const Token& container) {
    if (typeid(container) == typeid(ListToken)) return static_cast<const ListToken*>(&container);
    return dynamic_cast<const ListToken*>(&container);
}

}  // namespace

void VarParser::JoinStrings(Operand& result, const Operand& lhs, const Operand& rhs) {
    // The left closing quote and the right opening quote are dropped as they are.
    const tstring& left = lhs.Literal();
    const tstring& right = rhs.Literal();
    const std::size_t leftKept = left.empty() ? 0 : left.size() - 1;
    const std::size_t rightKept = right.empty() ? 0 : right.size() - 1;
    TokenPtr joined = _tokens.Take();
    joined->type = TokenType::STRING;
    joined->number = 0.0;
    tstring& text = joined->literal;
    text.clear();
    // A recycled token's text most often has room already.
    if (text.capacity() < leftKept + rightKept) text.reserve(leftKept + rightKept);
    text.append(left.data(), leftKept);
    text.append(right.data() + (right.empty() ? 0 : 1), rightKept);
    result.Share(std::move(joined));
}

bool VarParser::EvalInfixOp(Operand& result, const Operand& lhs, TokenType op, const Operand& rhs) {
    // A refused pair leaves `result`, which may be `lhs`, as it was: the message shows it.
    if (lhs.IsNumber() && rhs.IsNumber()) [[likely]] {
        if (NumberOp(result, lhs, op, rhs)) [[likely]]
            return true;
    } else if (lhs.IsBool() && rhs.IsBool()) {
        if (BoolOp(result, lhs, op, rhs)) return true;
    } else if (op != TokenType::PLUS) {
        if (OtherOp(result, lhs, op, rhs)) return true;
    } else if (lhs.Type() == TokenType::STRING && rhs.Type() == TokenType::STRING) {
        if (!ValueBounds::JoinFits(lhs.Literal().size(), rhs.Literal().size())) {
            PushError(ValueBounds::TooLongText());
            return false;
        }
        JoinStrings(result, lhs, rhs);
        return true;
    }
    PushRefusedOperands(lhs, op, rhs);
    return false;
}

bool VarParser::EvalPrefixOp(Operand& result, TokenType op, const Operand& val) {
    switch (op) {
        case TokenType::PREFIX_PLUS:
            if (!val.IsNumber()) break;
            result = val.Get() ? Operand::Shared(val.Get()->Clone()) : val;
            return true;
        case TokenType::PREFIX_MINUS:
            if (!val.IsNumber()) break;
            result.SetNumber(val.Type(), val.Value() * -1.0);
            return true;
        case TokenType::PREFIX_NOT:
            if (!val.IsBool()) break;
            result.SetBool(val.Type() == TokenType::BFALSE);
            return true;
        default: return true;
    }
    PushRefusedOperand(op, val);
    return false;
}

bool VarParser::EvalFunctionOp(Operand& result, const tstring& fname, Values&& args, bool namesRead) {
    TokenPtr value = namesRead ? _owner.CallFunction(fname, args) : _owner.getFunctionEval(fname, std::move(args));
    // The manager reads the list in place, so its storage serves the next call.
    args.clear();
    _spareArgs.push_back(std::move(args));
    // Every call passes here: the check's report is only set up when it fails, and runs,
    // as any report does, with no lookups kept.
    if (!value) {
        const CVarParserMgr::KeptLookups unkept(_owner, false);
        return TDL_CHECK_AS(false, "res");
    }
    const TokenType type = value->type;
    result.Share(std::move(value));
    if (type != TokenType::UNDEFINED && type != TokenType::INVALID) [[likely]]
        return true;
    // A function that says nothing of why leaves the evaluation's report without a reason.
    if (_errors.empty()) PushRefusedFunctionValue(fname, type);
    return false;
}

VarParser::TokenPtr VarParser::EvalIdentifier(const tstring& name, bool write) {
    TokenPtr value = _owner.getVariableValue(name, write);
    if (value->type == TokenType::UNDEFINED) PushUndefined(name);
    return value;
}

void VarParser::PushUndefined(const tstring& name) { PushError(fmt::format(L"identifier: '{}' is undefined.", name)); }

void VarParser::ReadName(const Parsed& parsed, Operand& value, std::optional<std::uint32_t> token, Operand* held) {
    if (token && parsed.variableNames && value.IsBorrowed()) {
        const VariableSlot& slot = parsed.slots[*token];
        const TokenPtr* kept = _owner.KeptValue(slot);
        // The first read of an evaluation looks the table up for the reads after it. The
        // look-up may trim, which may take a value `held` refers to away: it is pinned first.
        if (!kept && _owner.ReadTableUnknown()) {
            if (held) held->Pin();
            kept = _owner.LookUpKeptValue(slot);
        }
        if (kept) {
            if ((*kept)->type == TokenType::UNDEFINED) PushUndefined(value.Literal());
            value.Refer(*kept);
            return;
        }
    }
    ReadNameFully(parsed, value, token, held);
}

void VarParser::ReadNameFully(const Parsed& parsed, Operand& value, std::optional<std::uint32_t> token, Operand* held) {
    // A full read runs code the evaluator does not know (the script-locals source, a log
    // line's sink), which may change any variable.
    if (held) held->Pin();
    const tstring& name = value.Literal();
    if (token && parsed.variableNames && value.IsBorrowed()) {
        TokenPtr fallback;
        const TokenPtr& read = _owner.ReadThroughSlot(name, parsed.slots[*token], fallback);
        if (read->type == TokenType::UNDEFINED) PushUndefined(name);
        if (&read == &fallback) {
            value.Share(std::move(fallback));
        } else {
            value.Refer(read);
        }
        return;
    }
    // A value read may be a name too (a saved one may be), and of any text: its own text
    // must stay while it is looked up.
    if (!parsed.variableNames || !value.IsBorrowed()) {
        value.Pin();
        Resolve(value);
        return;
    }
    TokenPtr read = _owner.ReadVariable(name);
    if (read->type == TokenType::UNDEFINED) PushUndefined(name);
    value.Share(std::move(read));
}

bool VarParser::EvalIndexOp(Operand& result, const Operand& container, const Operand& index) {
    if (!container.Get() || !IsContainer(container.Type())) {
        PushNoContainer(container);
        return false;
    }

    if (const auto* list = AsList(*container.Get())) {
        if (!index.IsNumber()) {
            PushRefusedIndex(container, index);
            return false;
        }
        // In 64 bits, so that no count or index wraps into another element.
        const std::int64_t i = NHelper::doubleToInt32(index.Value());
        const auto count = static_cast<std::int64_t>(list->elements.size());
        if (i >= 0 && i < count) {
            const TokenPtr& element = list->elements[static_cast<std::size_t>(i)];
            if (!element) return false;
            result.Share(TokenPtr(element));
            return true;
        }
        PushOutOfRange(*this, i, count);
        return false;
    }
    if (const auto* map = dynamic_cast<const HashMapToken*>(container.Get())) {
        if (MapEntry(result, *map, index, _tokens)) return true;
        PushRefusedIndex(container, index);
    }
    return false;
}

}  // namespace tdl::Calc
