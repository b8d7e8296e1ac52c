#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "88.Managers/VarParserMgr/Token.h"
#include "90.Utility/tstring.h"

namespace tdl::Calc {
class VarParser;
struct ListToken;
struct HashMapToken;
}  // namespace tdl::Calc

// What every built-in `td...` function does with its arguments: the checks of their kinds
// and the answers to arguments it cannot take.
namespace tdl::Calc::Builtin {

using TokenPtr = std::shared_ptr<Token>;
using Args = std::vector<TokenPtr>;

// The answer to a wrong argument count or kind: "invalid input" in the parser's error
// list and a new INVALID token.
TokenPtr InvalidInput(VarParser& parser);
// The answer to an argument the function understood but cannot serve: the message in the
// parser's error list and a new INVALID token.
TokenPtr Failure(VarParser& parser, tstring message);

bool IsNumber(const TokenPtr& arg);
bool IsString(const TokenPtr& arg);
bool IsNumberOrString(const TokenPtr& arg);
bool AllNumbers(const Args& args);

// The list or hash map an argument holds; null for any other value.
ListToken* AsList(const TokenPtr& arg);
HashMapToken* AsHashMap(const TokenPtr& arg);

// A text as a string value. Its quotes are escaped, so that the value reads back as
// exactly this text; a text that ends in a lone backslash cannot, and gives the empty
// string (logged). The text is data and is never evaluated.
TokenPtr TextValue(const tstring& text);

// A number argument as a 32-bit integer, truncated toward zero; INT_MIN when it does not
// fit (NaN included).
std::int32_t ToInt(const Token& arg);

// A double in single precision; beyond the float range an infinity of its sign (a plain
// conversion of such a value is undefined).
float ToSingle(double value);

}  // namespace tdl::Calc::Builtin
