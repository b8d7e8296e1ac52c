#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "88.Managers/VarParserMgr/TokenType.h"
#include "90.Utility/tstring.h"

namespace tdl::Calc {

// The printed name of a kind ("NUMBER (INTEGER)", "STRING", ...; "other" for operators).
tstring GetTypeName(TokenType type);

// Every value of the script language, and every token the expression tokeniser cuts.
// Values are shared (std::shared_ptr) wherever they are stored: a variable read by an
// expression hands out its own token, so a list changed through it is the variable's list.
struct Token {
    TokenType type;
    // For a list or a hash map: how many lists and hash maps hold it inside a variable's
    // value (0 for the value itself), which bounds what may still go into it
    // (ValueBounds::Place). Copies keep it. It fills the room after the type.
    std::uint32_t level = 0;
    // The token's text: operator characters, an identifier's name, a string literal with
    // its surrounding quotes, "true", "LIST", ...; empty for numbers and BLANK.
    tstring literal;
    double number = 0.0;

    explicit Token(bool b);
    // INTEGER when x is a whole number (INT_MIN outside the 32-bit range), else FLOAT.
    explicit Token(double x);
    // INTEGER truncates x toward zero to 32 bits; other types keep x as it is.
    Token(TokenType t, double x);
    // A STRING holding s between two double quotes; inner quotes are not escaped.
    explicit Token(tstring s);
    Token(TokenType t, tstring s);
    // A character pointer would otherwise quietly pick the bool constructor.
    Token(const wchar_t*) = delete;
    Token(const Token&) = default;
    Token& operator=(const Token&) = default;
    virtual ~Token() = default;

    // A new token with the same value; lists and hash maps copy their contents deeply, save
    // the long texts among them, which nothing changes in place and the copy shares
    // (CopyOfValue).
    virtual std::unique_ptr<Token> Clone() const;
    // Same type and value: numbers by value (INTEGER 1 is not FLOAT 1.0 here), everything
    // else by text; lists element by element in order, hash maps key by key.
    virtual bool Equals(const Token& other) const;

    // A boolean token's text.
    static constexpr wchar_t kTrueText[] = L"true";
    static constexpr wchar_t kFalseText[] = L"false";
    static constexpr std::wstring_view BoolText(bool b) { return b ? kTrueText : kFalseText; }
    static std::shared_ptr<Token> MakeTrue();
    static std::shared_ptr<Token> MakeFalse();
    static std::shared_ptr<Token> MakeBlank();
    static std::shared_ptr<Token> MakeInvalid();
    static std::shared_ptr<Token> MakeUndefined();
    // A STRING from an unquoted text (a quote added at each end, nothing escaped).
    static std::shared_ptr<Token> MakeString(const tstring& unquoted);
    // The given quoted STRING when its text reads back as exactly one string literal, else
    // the empty string (logged). The text is data: it is checked, never evaluated.
    static std::shared_ptr<Token> MakeValidString(const Token& quoted);
    // The value a text denotes: blank, a number text, true/false/undefined or a quoted text.
    static std::shared_ptr<Token> Str2Token(const tstring& s);

    // The value of a text accepted by NHelper::checkStringIsNumber, read in single
    // precision and widened. A fraction too small for a float gives the nearest float.
    static double SingleFromNumberText(const tstring& numberText);
    // FLOAT when either operand is FLOAT, else INTEGER.
    static TokenType ResultNumberType(TokenType a, TokenType b) {
        return (a == TokenType::FLOAT || b == TokenType::FLOAT) ? TokenType::FLOAT : TokenType::INTEGER;
    }

    bool IsNumber() const { return IsNumberType(type); }
    bool IsBool() const { return IsBoolToken(type); }
    bool IsStringOrNumber() const { return Calc::IsStringOrNumber(type); }
    // Equal types, or both booleans.
    bool IsSameType(const Token& other) const;

    double GetNumber() const;
    std::int32_t GetInteger() const;
    // A string without its quotes (escaped quotes unescaped), an integer in decimal, a
    // float with six decimals, anything else its text.
    tstring GetText() const;
    // GetText() of a string between quotes again; otherwise GetText().
    tstring GetTextQuoted() const;
    tstring GetTypeName() const { return Calc::GetTypeName(type); }

    // Where a string literal that starts at `open` (a double quote) ends: the position of
    // its closing quote, the first one not preceded by a backslash, or npos.
    static std::size_t FindClosingQuote(const tstring& text, std::size_t open);
};

}  // namespace tdl::Calc

namespace tdl::NHelper {
// Whether a text is exactly the true token's text, "true".
bool checkStringIsTrue(const tstring& s);
}  // namespace tdl::NHelper
