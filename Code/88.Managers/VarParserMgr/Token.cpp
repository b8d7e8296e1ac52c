#include "88.Managers/VarParserMgr/Token.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl::Calc {

tstring GetTypeName(TokenType type) {
    switch (type) {
        case TokenType::UNDEFINED: return L"UNDEFINED";
        case TokenType::INVALID: return L"INVALID";
        case TokenType::BLANK: return L"BLANK";
        case TokenType::OBJECT: return L"OBJECT";
        case TokenType::INTEGER: return L"NUMBER (INTEGER)";
        case TokenType::FLOAT: return L"NUMBER (FLOAT)";
        case TokenType::STRING: return L"STRING";
        case TokenType::IDENTIFIER: return L"IDENTIFIER";
        case TokenType::LIST: return L"LIST";
        case TokenType::HASH_MAP: return L"HASH_MAP";
        case TokenType::BTRUE: return L"BTRUE";
        case TokenType::BFALSE: return L"BFALSE";
        default: return L"other";
    }
}

Token::Token(bool b) : type(b ? TokenType::BTRUE : TokenType::BFALSE), literal(BoolText(b)) {}

namespace {
// Whether fmod(x, 1.0) is zero, without the library call: every value that a built-in
// function or a saved number makes passes here.
bool IsWhole(double x) {
    // Every double of this size or more is whole; below it, the conversion is exact.
    constexpr double kAllWhole = 4503599627370496.0;  // 2 to the 52nd
    if (!(std::abs(x) < kAllWhole)) return std::isfinite(x);
    return static_cast<double>(static_cast<std::int64_t>(x)) == x;
}
}  // namespace

Token::Token(double x) : type(TokenType::FLOAT), number(x) {
    if (IsWhole(x)) {
        type = TokenType::INTEGER;
        number = NHelper::doubleToInt32(x);
    }
}

Token::Token(TokenType t, double x) : type(t), number(t == TokenType::INTEGER ? NHelper::doubleToInt32(x) : x) {}

Token::Token(tstring s) : type(TokenType::STRING), literal(L"\"" + std::move(s) + L"\"") {}

Token::Token(TokenType t, tstring s) : type(t), literal(std::move(s)) {}

std::unique_ptr<Token> Token::Clone() const { return std::make_unique<Token>(*this); }

bool Token::Equals(const Token& other) const {
    // Variables share their plain values: a long text is not compared with itself.
    if (this == &other) return true;
    if (type != other.type) return false;
    if (IsNumber()) return number == other.number;
    return literal == other.literal;
}

std::shared_ptr<Token> Token::MakeTrue() { return std::make_shared<Token>(true); }
std::shared_ptr<Token> Token::MakeFalse() { return std::make_shared<Token>(false); }
std::shared_ptr<Token> Token::MakeBlank() { return std::make_shared<Token>(TokenType::BLANK, tstring()); }
std::shared_ptr<Token> Token::MakeInvalid() { return std::make_shared<Token>(TokenType::INVALID, tstring(L"invalid")); }
std::shared_ptr<Token> Token::MakeUndefined() {
    return std::make_shared<Token>(TokenType::UNDEFINED, tstring(L"undefined"));
}
std::shared_ptr<Token> Token::MakeString(const tstring& unquoted) { return std::make_shared<Token>(unquoted); }

std::size_t Token::FindClosingQuote(const tstring& text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == L'"' && text[i - 1] != L'\\') return i;
    }
    return tstring::npos;
}

// A cut can leave a text whose closing quote is escaped, or whose inner quote ends the
// literal early. Such a result is refused by reading it the way the tokeniser reads a
// literal; it is not evaluated, since it may be typed input or file text.
std::shared_ptr<Token> Token::MakeValidString(const Token& quoted) {
    const tstring& text = quoted.literal;
    const bool valid = quoted.type == TokenType::STRING && text.size() >= 2 && text.front() == L'"' &&
                       FindClosingQuote(text, 0) == text.size() - 1;
    if (valid) return std::make_shared<Token>(quoted);
    LogOrPrint(fmt::format(L"{} is an invalid string. returning empty string.", text), LOG_INFO);
    return MakeString(tstring());
}

std::shared_ptr<Token> Token::Str2Token(const tstring& s) {
    const tstring trimmed = NHelper::trim(s);
    if (trimmed.empty()) return MakeBlank();
    if (NHelper::checkStringIsNumber(trimmed)) return std::make_shared<Token>(SingleFromNumberText(trimmed));
    if (trimmed.front() != L'"') {
        if (trimmed == L"true") return MakeTrue();
        if (trimmed == L"false") return MakeFalse();
        if (trimmed == L"undefined") return MakeUndefined();
        LogOrPrint(fmt::format(L"Calc::Token::Str2Token failed for: '{}'", s), LOG_ERROR);
        return MakeInvalid();
    }
    if (trimmed.size() > 1 && trimmed.back() == L'"') return std::make_shared<Token>(TokenType::STRING, trimmed);
    return MakeInvalid();
}

double Token::SingleFromNumberText(const tstring& numberText) {
    std::string narrow;
    narrow.reserve(numberText.size());
    for (const wchar_t c : numberText) narrow.push_back(c >= 0 && c < 0x80 ? static_cast<char>(c) : '?');
    const bool negative = !narrow.empty() && narrow.front() == '-';
    if (!narrow.empty() && (narrow.front() == '+' || negative)) narrow.erase(0, 1);
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        // Only a tiny fraction gets here (the number text has at most eight integer
        // digits): its nearest float is a subnormal or zero.
        double wide = 0.0;
        const auto wideResult = std::from_chars(first, last, wide);
        value = wideResult.ec == std::errc() ? static_cast<float>(wide) : 0.0f;
    } else if (ec != std::errc() || end != last) {
        value = 0.0f;
    }
    return negative ? -static_cast<double>(value) : static_cast<double>(value);
}

bool Token::IsSameType(const Token& other) const { return type == other.type || (IsBool() && other.IsBool()); }

double Token::GetNumber() const {
    const bool ok = TDL_CHECK_INFO((type == TokenType::INTEGER || type == TokenType::FLOAT),
                                   fmt::format(L"type: {}", GetTypeName()));
    return ok ? number : 0.0;
}

std::int32_t Token::GetInteger() const {
    const bool ok = TDL_CHECK_INFO(type == TokenType::INTEGER, fmt::format(L"type: {}", GetTypeName()));
    return ok ? NHelper::doubleToInt32(number) : 0;
}

tstring Token::GetText() const {
    switch (type) {
        case TokenType::STRING: return NHelper::removeQuotes(literal);
        case TokenType::INTEGER: {
            // The digits std::to_wstring gives, without the C library's wide printf behind it.
            tstring digits;
            NHelper::appendInt32(digits, NHelper::doubleToInt32(number));
            return digits;
        }
        case TokenType::FLOAT: return fmt::format(L"{:f}", number);
        default: return literal;
    }
}

tstring Token::GetTextQuoted() const { return type == TokenType::STRING ? L"\"" + GetText() + L"\"" : GetText(); }

}  // namespace tdl::Calc

namespace tdl::NHelper {
bool checkStringIsTrue(const tstring& s) { return s == L"true"; }
}  // namespace tdl::NHelper
