#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "90.Utility/Enum/EnumText.h"

namespace tdl::Calc {

// The kind of an expression token. The numbers are stored in saved values (the `type`
// attribute), so they never change; 21 to 24, 41 and 42 are unused. ORDER: the name
// table in TokenType.cpp.
enum class TokenType : std::int32_t {
    UNDEFINED = 0,
    INVALID = 1,
    BLANK = 2,
    OBJECT = 3,
    INTEGER = 4,
    FLOAT = 5,
    STRING = 6,
    IDENTIFIER = 7,
    FUNCTION = 8,
    LIST = 9,
    HASH_MAP = 10,
    ASSIGN = 11,
    PLUS = 12,
    MINUS = 13,
    NOT = 14,
    MULTIPLY = 15,
    DIVIDE = 16,
    MODULO = 17,
    PREFIX_PLUS = 18,
    PREFIX_MINUS = 19,
    PREFIX_NOT = 20,
    LESS = 25,
    GREATER = 26,
    LESS_EQUAL = 27,
    GREATER_EQUAL = 28,
    POWER = 29,
    BIT_OR = 30,
    BIT_AND = 31,
    OR = 32,
    AND = 33,
    SHIFT_LEFT = 34,
    SHIFT_RIGHT = 35,
    EQUAL = 36,
    NOT_EQUAL = 37,
    COMMA = 38,
    LPAREN = 39,
    RPAREN = 40,
    LBRACKET = 43,
    RBRACKET = 44,
    LET = 45,
    BTRUE = 46,
    BFALSE = 47,
};

// "TokenType::STRING"; a number without a name prints as "TokenType(21)".
std::string ToString(TokenType type);
using tdl::PrintTo;

// The operator as a script writes it ("&&", "+", "!" for PREFIX_NOT); empty for a type that
// is no operator.
std::wstring_view OperatorText(TokenType type);

constexpr std::int32_t ToInt(TokenType t) { return static_cast<std::int32_t>(t); }

// Infix operators the evaluator applies: 11 to 17 and 25 to 37 (not the comma, the
// brackets, the prefix codes or `let`).
constexpr bool IsOperator(TokenType t) {
    const auto v = ToInt(t);
    return (v >= 11 && v <= 17) || (v >= 25 && v <= 37);
}
// "+", "-", "!": prefix operators when nothing stands before them.
constexpr bool IsPrefixCandidate(TokenType t) { return ToInt(t) >= 12 && ToInt(t) <= 14; }
constexpr bool IsPrefixOp(TokenType t) { return ToInt(t) >= 18 && ToInt(t) <= 20; }
constexpr bool IsContainer(TokenType t) { return t == TokenType::LIST || t == TokenType::HASH_MAP; }
constexpr bool IsBoolToken(TokenType t) { return t == TokenType::BTRUE || t == TokenType::BFALSE; }
constexpr bool IsNumberType(TokenType t) { return t == TokenType::INTEGER || t == TokenType::FLOAT; }
constexpr bool IsStringOrNumber(TokenType t) { return t == TokenType::STRING || IsNumberType(t); }

}  // namespace tdl::Calc
