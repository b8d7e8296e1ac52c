/*
 * Cuts expression text into tokens, one per call, with `pos` as the only state carried from one
 * call to the next. A placeholder character is answered first with a copy of the value it stands
 * for, then operators, then a quoted literal, a number, and last a word, which is a keyword or an
 * identifier. A quoted literal goes back to the owning manager, which evaluates the groups inside
 * it, so reading a token can itself run an evaluation.
 */
#include <charconv>
#include <string>
#include <unordered_map>

#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperText.h"

namespace tdl::Calc {

namespace {

// The characters that end a word, so `a-b` reads as three tokens. Keep this list in step with the
// operator cases in NextToken: one missing here would be swallowed by a word before it.
bool IsOperatorChar(wchar_t c) {
    switch (c) {
        case L'!':
        case L'%':
        case L'&':
        case L'(':
        case L')':
        case L'*':
        case L'+':
        case L',':
        case L'-':
        case L'/':
        case L'<':
        case L'=':
        case L'>':
        case L'[':
        case L']':
        case L'|': return true;
        default: return false;
    }
}

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// The match is exact and case-sensitive: `true` is a keyword, `True` an identifier.
TokenType KeywordType(const tstring& word) {
    static const std::unordered_map<tstring, TokenType> keywords = {
        {L"let", TokenType::LET},
        {L"true", TokenType::BTRUE},
        {L"false", TokenType::BFALSE},
        {L"undefined", TokenType::UNDEFINED},
    };
    const auto found = keywords.find(word);
    return found == keywords.end() ? TokenType::IDENTIFIER : found->second;
}

std::unique_ptr<Token> Op(TokenType type, const wchar_t* text) { return std::make_unique<Token>(type, tstring(text)); }

}  // namespace

// `pos` must lie inside the text and on a character that is not a space: spaces are not skipped
// here, and one would become the start of a word. On return `pos` is just past the token.
std::unique_ptr<Token> VarParser::NextToken(const tstring& text, int& pos, const Splices* splices) {
    const auto size = static_cast<int>(text.size());
    const wchar_t c = text[static_cast<std::size_t>(pos)];
    // At the end of the text the null matches no operator's second character, so a last `<` is
    // read alone.
    const wchar_t n = pos + 1 < size ? text[static_cast<std::size_t>(pos) + 1] : L'\0';
    ++pos;
    const auto two = [&](TokenType type, const wchar_t* op) {
        ++pos;
        return Op(type, op);
    };

    if (splices) {
        if (const Token* value = splices->Find(c)) return value->Clone();
    }
    switch (c) {
        case L'!': return n == L'=' ? two(TokenType::NOT_EQUAL, L"!=") : Op(TokenType::NOT, L"!");
        case L'<':
            // The longer operators are tried first, and three in a row split from the left: `<<=`
            // gives `<<`, then `=`.
            if (n == L'=') return two(TokenType::LESS_EQUAL, L"<=");
            if (n == L'<') return two(TokenType::SHIFT_LEFT, L"<<");
            return Op(TokenType::LESS, L"<");
        case L'>':
            if (n == L'=') return two(TokenType::GREATER_EQUAL, L">=");
            if (n == L'>') return two(TokenType::SHIFT_RIGHT, L">>");
            return Op(TokenType::GREATER, L">");
        case L'=': return n == L'=' ? two(TokenType::EQUAL, L"==") : Op(TokenType::ASSIGN, L"=");
        case L'&': return n == L'&' ? two(TokenType::AND, L"&&") : Op(TokenType::BIT_AND, L"&");
        case L'|': return n == L'|' ? two(TokenType::OR, L"||") : Op(TokenType::BIT_OR, L"|");
        case L'*': return n == L'*' ? two(TokenType::POWER, L"**") : Op(TokenType::MULTIPLY, L"*");
        case L'%': return Op(TokenType::MODULO, L"%");
        case L'+': return Op(TokenType::PLUS, L"+");
        case L',': return Op(TokenType::COMMA, L",");
        case L'-': return Op(TokenType::MINUS, L"-");
        case L'/': return Op(TokenType::DIVIDE, L"/");
        case L'(': return Op(TokenType::LPAREN, L"(");
        case L')': return Op(TokenType::RPAREN, L")");
        case L'[': return Op(TokenType::LBRACKET, L"[");
        case L']': return Op(TokenType::RBRACKET, L"]");
        case L'"': return NextStringLiteral(text, pos, splices);
        default: break;
    }

    const int start = pos - 1;
    // A sign, an exponent or a leading point is not part of a number: `1e5` gives 1, then the word
    // `e5`.
    if (IsDigit(c)) {
        while (pos < size && IsDigit(text[static_cast<std::size_t>(pos)])) ++pos;
        bool point = false;
        if (pos < size && text[static_cast<std::size_t>(pos)] == L'.') {
            point = true;
            ++pos;
            while (pos < size && IsDigit(text[static_cast<std::size_t>(pos)])) ++pos;
        }
        const std::string digits(text.begin() + start, text.begin() + pos);
        double value = 0.0;
        const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // Tells too small from too large. In `0.00...01` the first character other than 0 is the
        // point, both at index 1; a huge whole number has its first such digit but no point, so
        // the two differ.
        if (parsed.ec == std::errc::result_out_of_range && digits.find_first_not_of('0') == digits.find('.')) {
            // A fraction below the smallest double reads as its nearest double, zero.
            value = 0.0;
        } else if (parsed.ec != std::errc()) {
            // A literal beyond the range of a double has no value to give.
            return Token::MakeInvalid()->Clone();
        }
        // The point decides the type, not the value: `3.` and `3.0` are FLOAT, `3` is INTEGER.
        return std::make_unique<Token>(point ? TokenType::FLOAT : TokenType::INTEGER, value);
    }

    while (pos < size) {
        const wchar_t d = text[static_cast<std::size_t>(pos)];
        // The first character was taken unchecked, so each call moves forward even on a character
        // no case knows.
        if (NHelper::isSpaceChar(d) || IsOperatorChar(d) || (splices && splices->Find(d))) break;
        ++pos;
    }
    tstring word = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(pos - start));
    const TokenType type = KeywordType(word);
    return std::make_unique<Token>(type, std::move(word));
}

// The literal's text, with its {{...}} groups replaced by their values, becomes the string.
std::unique_ptr<Token> VarParser::NextStringLiteral(const tstring& text, int& pos, const Splices* splices) {
    const std::size_t open = static_cast<std::size_t>(pos) - 1;
    const std::size_t close = Token::FindClosingQuote(text, open);
    if (close == tstring::npos) {
        // Without a closing quote the rest of the text is used up, so no tokens are read from
        // inside the broken literal.
        pos = static_cast<int>(text.size());
        return Token::MakeInvalid()->Clone();
    }
    pos = static_cast<int>(close) + 1;
    tstring content = _owner.ExpandBraces(text.substr(open + 1, close - open - 1), true, splices, nullptr);
    // Placeholders outside the groups become text only after the expansion; done earlier, braces
    // within a string value would be evaluated as a group.
    if (splices) content = splices->Restore(content);
    return std::make_unique<Token>(TokenType::STRING, L"\"" + content + L"\"");
}

}  // namespace tdl::Calc
