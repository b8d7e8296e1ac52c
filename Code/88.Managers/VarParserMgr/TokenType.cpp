/*
 * Turns token types into text in two ways: ToString looks the number up in a name table for logs
 * and checks, while OperatorText switches on the type to give the script's own spelling. The two
 * share no data, so a new operator has to be entered in both.
 */
#include "88.Managers/VarParserMgr/TokenType.h"

namespace tdl::Calc {

namespace {

// Each row carries its own number, so the unused codes need no filler rows. An enumerator added
// without a row here prints as its bare number.
constexpr EnumName kNames[] = {
    {0, "UNDEFINED"},   {1, "INVALID"},      {2, "BLANK"},      {3, "OBJECT"},       {4, "INTEGER"},
    {5, "FLOAT"},       {6, "STRING"},       {7, "IDENTIFIER"}, {8, "FUNCTION"},     {9, "LIST"},
    {10, "HASH_MAP"},   {11, "ASSIGN"},      {12, "PLUS"},      {13, "MINUS"},       {14, "NOT"},
    {15, "MULTIPLY"},   {16, "DIVIDE"},      {17, "MODULO"},    {18, "PREFIX_PLUS"}, {19, "PREFIX_MINUS"},
    {20, "PREFIX_NOT"}, {25, "LESS"},        {26, "GREATER"},   {27, "LESS_EQUAL"},  {28, "GREATER_EQUAL"},
    {29, "POWER"},      {30, "BIT_OR"},      {31, "BIT_AND"},   {32, "OR"},          {33, "AND"},
    {34, "SHIFT_LEFT"}, {35, "SHIFT_RIGHT"}, {36, "EQUAL"},     {37, "NOT_EQUAL"},   {38, "COMMA"},
    {39, "LPAREN"},     {40, "RPAREN"},      {43, "LBRACKET"},  {44, "RBRACKET"},    {45, "LET"},
    {46, "BTRUE"},      {47, "BFALSE"},
};

}  // namespace

std::string ToString(TokenType type) { return EnumText("TokenType", kNames, ToInt(type)); }

// An infix operator and its prefix form give the same text, so the text alone cannot be mapped
// back: "-" comes from both 13 and 19.
std::wstring_view OperatorText(TokenType type) {
    switch (type) {
        case TokenType::ASSIGN: return L"=";
        case TokenType::PLUS:
        case TokenType::PREFIX_PLUS: return L"+";
        case TokenType::MINUS:
        case TokenType::PREFIX_MINUS: return L"-";
        case TokenType::NOT:
        case TokenType::PREFIX_NOT: return L"!";
        case TokenType::MULTIPLY: return L"*";
        case TokenType::DIVIDE: return L"/";
        case TokenType::MODULO: return L"%";
        case TokenType::LESS: return L"<";
        case TokenType::GREATER: return L">";
        case TokenType::LESS_EQUAL: return L"<=";
        case TokenType::GREATER_EQUAL: return L">=";
        case TokenType::POWER: return L"**";
        case TokenType::BIT_OR: return L"|";
        case TokenType::BIT_AND: return L"&";
        case TokenType::OR: return L"||";
        case TokenType::AND: return L"&&";
        case TokenType::SHIFT_LEFT: return L"<<";
        case TokenType::SHIFT_RIGHT: return L">>";
        case TokenType::EQUAL: return L"==";
        case TokenType::NOT_EQUAL: return L"!=";
        // Commas, brackets and `let` end here too.
        default: return {};
    }
}

}  // namespace tdl::Calc
