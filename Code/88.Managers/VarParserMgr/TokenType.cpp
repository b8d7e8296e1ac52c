#include "88.Managers/VarParserMgr/TokenType.h"

namespace tdl::Calc {

namespace {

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

}  // namespace tdl::Calc
