/*
 * Gives the built-in functions their argument checks and their answers. The checks take a null
 * argument as not matching, so a function can test first and dereference after. A refusal puts an
 * error on the parser's list and returns an INVALID token for the function to pass on.
 */
#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"

#include <cmath>
#include <limits>
#include <utility>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "89.Misc/HelperNumbers.h"

namespace tdl::Calc::Builtin {

TokenPtr InvalidInput(VarParser& parser) {
    parser.PushInvalidInput();
    return Token::MakeInvalid();
}

TokenPtr TextValue(const tstring& text) {
    tstring quoted = L"\"";
    for (const wchar_t c : text) {
        // The text a"b becomes "a\"b"; backslashes already in the text stay single.
        if (c == L'"') quoted += L'\\';
        quoted += c;
    }
    quoted += L'"';
    return Token::MakeValidString(Token(TokenType::STRING, quoted));
}

TokenPtr Failure(VarParser& parser, tstring message) {
    parser.PushError(std::move(message));
    return Token::MakeInvalid();
}

bool IsNumber(const TokenPtr& arg) { return arg && arg->IsNumber(); }

bool IsString(const TokenPtr& arg) { return arg && arg->type == TokenType::STRING; }

bool IsNumberOrString(const TokenPtr& arg) { return arg && arg->IsStringOrNumber(); }

// True when there are no arguments, so the count has to be checked apart.
bool AllNumbers(const Args& args) {
    for (const TokenPtr& arg : args) {
        if (!IsNumber(arg)) return false;
    }
    return true;
}

// The kind alone is not enough: only the container classes carry elements.
ListToken* AsList(const TokenPtr& arg) {
    return arg && arg->type == TokenType::LIST ? dynamic_cast<ListToken*>(arg.get()) : nullptr;
}

HashMapToken* AsHashMap(const TokenPtr& arg) {
    return arg && arg->type == TokenType::HASH_MAP ? dynamic_cast<HashMapToken*>(arg.get()) : nullptr;
}

// Reads the number whatever the token's kind, so the caller checks IsNumber first.
std::int32_t ToInt(const Token& arg) { return NHelper::doubleToInt32(arg.number); }

float ToSingle(double value) {
    constexpr double kMax = std::numeric_limits<float>::max();
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // 1e39 gives infinity and -1e39 minus infinity; NaN and the infinities fail isfinite and go
    // through the cast below.
    if (std::isfinite(value) && std::fabs(value) > kMax) return value > 0 ? kInfinity : -kInfinity;
    return static_cast<float>(value);
}

}  // namespace tdl::Calc::Builtin
