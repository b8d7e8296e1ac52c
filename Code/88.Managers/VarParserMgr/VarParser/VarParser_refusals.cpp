#include <cstddef>
#include <string_view>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// What the evaluator says when a step refuses what it was given: the operator or bracket,
// the values it got and what it needs. Every failed evaluation is logged with these, so an
// author reads why, not only that, an expression gave no value. Only failures come here.

namespace tdl::Calc {

namespace {

// A string's text is shown up to this many characters.
constexpr std::size_t kShownText = 40;

// Operators apply left to right, so "a > 0 && b > 0" reads as "((a > 0) && b) > 0": the
// "&&" gets a number. Said after the refusal of a logical operator given a number.
constexpr wchar_t kLeftToRight[] =
    L"Operators apply left to right, with no precedence: give each comparison its own parentheses, as in "
    L"((hp > 0) && (mp > 0))";

bool IsLogic(TokenType op) { return op == TokenType::AND || op == TokenType::OR; }

// What an infix operator takes on each side.
const wchar_t* Needs(TokenType op) {
    switch (op) {
        case TokenType::PLUS: return L"numbers or strings";
        case TokenType::BIT_OR:
        case TokenType::BIT_AND:
        case TokenType::SHIFT_LEFT:
        case TokenType::SHIFT_RIGHT: return L"integers";
        case TokenType::AND:
        case TokenType::OR: return L"booleans";
        default: return L"numbers";
    }
}

// A value as a message shows it: its text and its kind.
tstring Shown(const Operand& value) {
    switch (value.Type()) {
        case TokenType::INTEGER:
        case TokenType::FLOAT: return Token(value.Type(), value.Value()).GetText() + L" (a number)";
        case TokenType::BTRUE:
        case TokenType::BFALSE: return value.Literal() + L" (a boolean)";
        case TokenType::STRING: {
            const tstring& text = value.Literal();
            if (text.size() <= kShownText) return text + L" (a string)";
            return text.substr(0, kShownText) + L"...\" (a string)";
        }
        case TokenType::LIST: return L"a list";
        case TokenType::HASH_MAP: return L"a hash map";
        case TokenType::UNDEFINED: return L"undefined";
        case TokenType::BLANK: return L"nothing";
        case TokenType::OBJECT: return L"an object";
        default: return L"an invalid value";
    }
}

// A logical operator given a number: most likely two comparisons joined without their
// own parentheses.
tstring WithLeftToRight(tstring message, bool logicGotANumber) {
    if (logicGotANumber) message += tstring(L". ") + kLeftToRight;
    return message;
}

}  // namespace

void VarParser::PushRefusedOperands(const Operand& lhs, TokenType op, const Operand& rhs) {
    const std::wstring_view text = OperatorText(op);
    if (op == TokenType::ASSIGN) {
        PushError(L"'=' is no operator of an expression: compare two values with '=='");
        return;
    }
    if (op == TokenType::NOT) {
        PushError(fmt::format(L"'!' between {} and {}: it stands before one boolean, as in !done", Shown(lhs),
                              Shown(rhs)));
        return;
    }
    // Two numbers are refused only by a whole number's division by 0.
    if ((op == TokenType::DIVIDE || op == TokenType::MODULO) && lhs.IsNumber() && rhs.IsNumber()) {
        PushError(fmt::format(L"operator '{}' got {} and {}: a whole number cannot be divided by 0{}", text, Shown(lhs),
                              Shown(rhs), _owner.LinePlace()));
        return;
    }
    const bool number = lhs.IsNumber() || rhs.IsNumber();
    PushError(WithLeftToRight(fmt::format(L"operator '{}' got {} and {}: it needs {} on both sides", text,
                                          Shown(lhs), Shown(rhs), Needs(op)),
                              IsLogic(op) && number));
}

void VarParser::PushRefusedOperand(TokenType op, const Operand& value) {
    PushError(fmt::format(L"operator '{}' got {} after it: it needs {}", OperatorText(op), Shown(value),
                          op == TokenType::PREFIX_NOT ? L"a boolean" : L"a number"));
}

void VarParser::PushRefusedLeftOfAnd(const Operand& left) {
    PushError(WithLeftToRight(fmt::format(L"operator '&&' got {} on its left: it needs booleans on both sides",
                                          Shown(left)),
                              left.IsNumber()));
}

void VarParser::PushRefusedIndex(const Operand& container, const Operand& index) {
    if (container.Type() == TokenType::LIST) {
        PushError(fmt::format(L"index {} of a list: it needs a number", Shown(index)));
    } else {
        PushError(fmt::format(L"key {} of a hash map: it needs a string or a number", Shown(index)));
    }
}

void VarParser::PushNoContainer(const Operand& value) {
    PushError(fmt::format(L"'[' after {}: only a list or a hash map takes an index", Shown(value)));
}

void VarParser::PushRefusedFunctionValue(const tstring& fname, TokenType type) {
    PushError(fmt::format(L"function '{}' gave {}: see its entry for the arguments it takes", fname,
                          type == TokenType::UNDEFINED ? L"no value (undefined)" : L"an invalid value"));
}

void VarParser::PushMisplaced(const wchar_t* what) { PushError(what); }

void VarParser::PushLacksValue(TokenType op) {
    PushError(fmt::format(L"operator '{}' lacks a value on one side", OperatorText(op)));
}

void VarParser::RefuseLackOfValues(TokenType op) {
    LogOrPrint(tstring(L"invalid expression: lack of values"), LOG_INFO);
    PushLacksValue(op);
}

}  // namespace tdl::Calc
