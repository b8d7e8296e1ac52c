#include <algorithm>
#include <cstdint>

#include "88.Managers/VarParserMgr/Modules/BuiltinArgs.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Foundation/WideFormat.h"

// Cutting, counting, converting and cleaning strings. The functions work on a string's
// text (outer quotes removed, escaped quotes read as quotes). For the cutting functions a
// backslash and the character after it are one character, kept or dropped together.
namespace tdl {

namespace {

using Calc::Token;
using Calc::TokenType;
using Calc::VarParser;
using namespace Calc::Builtin;

tstring TextOf(const TokenPtr& arg) { return NHelper::removeQuotes(arg->literal); }

// Calls `keep` for each character of `s` with its index (a backslash and its follower are
// one character, passed as two code units); a backslash that ends `s` is dropped. Stops
// when `keep` answers false.
template <class Keep>
void ForEachCharacter(const tstring& s, Keep keep) {
    std::int64_t index = 0;
    for (std::size_t i = 0; i < s.size(); ++i, ++index) {
        std::size_t units = 1;
        if (s[i] == L'\\') {
            if (i + 1 == s.size()) return;
            units = 2;
        }
        if (!keep(index, s.substr(i, units))) return;
        i += units - 1;
    }
}

TokenPtr tdSubstring(const Args& args, VarParser& parser) {
    if (args.size() != 3 || !IsString(args[0]) || !IsNumber(args[1]) || !IsNumber(args[2])) return InvalidInput(parser);
    const tstring s = TextOf(args[0]);
    // Wide, so that no start + count wraps into a range that passes.
    const std::int64_t start = ToInt(*args[1]);
    const std::int64_t count = ToInt(*args[2]);
    if (start < 0 || count < 0 || start + count - 1 >= static_cast<std::int64_t>(s.size())) return InvalidInput(parser);
    tstring result;
    ForEachCharacter(s, [&](std::int64_t index, const tstring& character) {
        if (index >= start + count) return false;
        if (index >= start) result += character;
        return true;
    });
    return TextValue(result);
}

TokenPtr RemoveCount(const tstring& s, std::int32_t count, VarParser& parser) {
    if (count < 0 || static_cast<std::size_t>(count) > s.size()) return InvalidInput(parser);
    const auto letters =
        static_cast<std::int64_t>(std::count_if(s.begin(), s.end(), [](wchar_t c) { return c != L'\\'; }));
    const std::int64_t kept = std::max<std::int64_t>(letters - count, 0);
    tstring result;
    ForEachCharacter(s, [&](std::int64_t index, const tstring& character) {
        if (index >= kept) return false;
        result += character;
        return true;
    });
    return TextValue(result);
}

TokenPtr tdRemoveSuffix(const Args& args, VarParser& parser) {
    if (args.size() != 2 || !IsString(args[0])) return InvalidInput(parser);
    const tstring s = TextOf(args[0]);
    if (IsNumber(args[1])) return RemoveCount(s, ToInt(*args[1]), parser);
    if (!IsString(args[1])) return InvalidInput(parser);
    const tstring suffix = TextOf(args[1]);
    if (!NHelper::strContainsStrAtEnd(s, suffix)) return InvalidInput(parser);
    return TextValue(s.substr(0, s.size() - suffix.size()));
}

// Past six decimals only zeros follow; more than this many is taken as a mistake rather
// than a text as long as the count.
constexpr std::int32_t kMaxDecimals = 100;

// The number in six-decimal form, then cut (not rounded again) or padded to the decimals.
TokenPtr tdNumberToString(const Args& args, VarParser& parser) {
    if (args.empty() || args.size() > 2 || !AllNumbers(args)) return InvalidInput(parser);
    const tstring text = fmt::format(L"{:f}", args[0]->number);
    if (args.size() == 1) return Token::MakeString(text);
    const std::int32_t decimals = ToInt(*args[1]);
    if (decimals < 0) return InvalidInput(parser);
    if (decimals > kMaxDecimals) {
        return Failure(parser, fmt::format(L"decimals: '{}' over the limit: {}", decimals, kMaxDecimals));
    }
    const std::size_t point = text.find(L'.');
    tstring result = text.substr(0, point);
    if (decimals > 0 && point != tstring::npos) {
        const tstring digits = text.substr(point + 1, static_cast<std::size_t>(decimals));
        result += L'.' + digits + tstring(static_cast<std::size_t>(decimals) - digits.size(), L'0');
    }
    return Token::MakeString(result);
}

// Read in single precision like a number written in an expression; a fraction too small
// for a float gives the nearest float instead of an error.
TokenPtr tdStringToNumber(const Args& args, VarParser& parser) {
    if (args.size() != 1 || !IsString(args[0])) return InvalidInput(parser);
    const tstring s = TextOf(args[0]);
    if (!NHelper::checkStringIsNumber(s)) return InvalidInput(parser);
    return std::make_shared<Token>(Token::SingleFromNumberText(s));
}

// Overlapping occurrences count separately: "aa" is found 3 times in "aaaa".
TokenPtr tdSubstringCount(const Args& args, VarParser& parser) {
    if (args.size() != 2 || !IsString(args[0]) || !IsString(args[1])) return InvalidInput(parser);
    const tstring s = TextOf(args[0]);
    const auto answer = [](std::size_t n) {
        return std::make_shared<Token>(TokenType::INTEGER, static_cast<double>(n));
    };
    if (s.empty()) return answer(0);
    const tstring pattern = TextOf(args[1]);
    if (pattern.empty()) return InvalidInput(parser);
    std::size_t found = 0;
    for (std::size_t i = s.find(pattern); i != tstring::npos; i = s.find(pattern, i + 1)) ++found;
    return answer(found);
}

// Without its <...> tags: a "<" opens a tag even inside one, a lone ">" stays, and a tag
// never closed drops the rest.
TokenPtr tdStringRemoveFormat(const Args& args, VarParser& parser) {
    if (args.size() != 1 || !IsString(args[0])) return InvalidInput(parser);
    tstring result;
    bool inTag = false;
    for (const wchar_t c : TextOf(args[0])) {
        if (c == L'<') {
            inTag = true;
        } else if (inTag) {
            inTag = c != L'>';
        } else {
            result += c;
        }
    }
    return TextValue(result);
}

}  // namespace

void CVarParserMgr::RegisterStringFunctions() {
    RegisterFunction(L"tdSubstring", tdSubstring);
    RegisterFunction(L"tdRemoveSuffix", tdRemoveSuffix);
    RegisterFunction(L"tdNumberToString", tdNumberToString);
    RegisterFunction(L"tdStringToNumber", tdStringToNumber);
    RegisterFunction(L"tdSubstringCount", tdSubstringCount);
    RegisterFunction(L"tdStringRemoveFormat", tdStringRemoveFormat);
}

}  // namespace tdl
