/*
 * Tests the tokens at chosen positions and reads colours from them. The checks share one loop,
 * checkTokens, and each supplies its own test for a single token. getColourFromTokens tries a
 * single "#" token first, then three or four decimal tokens, which it checks as numbers before
 * reading. A colour that cannot be read is reported through the result's failed flag.
 */
#include "89.Misc/HelperTokens.h"

#include <cstdint>

#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperText.h"

namespace tdl::NHelper {

namespace {

// Stops at the first index that is out of range or whose token fails, so callers may ask past the
// end without checking the size. An empty index list passes.
template <class Test>
bool checkTokens(TokenView tokens, const std::vector<int>& indexes, Test test) {
    for (const int index : indexes) {
        if (index < 0 || static_cast<std::size_t>(index) >= tokens.size()) return false;
        if (!test(tokens[static_cast<std::size_t>(index)])) return false;
    }
    return true;
}

// A text made only of hexadecimal digits (at most 8 of them).
std::optional<std::uint32_t> parseHexDigits(const tstring& text) {
    std::uint32_t value = 0;
    for (const wchar_t c : text) {
        std::uint32_t digit = 0;
        if (c >= L'0' && c <= L'9') {
            digit = static_cast<std::uint32_t>(c - L'0');
        } else if (c >= L'a' && c <= L'f') {
            digit = static_cast<std::uint32_t>(c - L'a' + 10);
        } else if (c >= L'A' && c <= L'F') {
            digit = static_cast<std::uint32_t>(c - L'A' + 10);
        } else {
            return std::nullopt;
        }
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 | 15 = 31. A ninth
        // digit would push the first one out.
        value = value << 4 | digit;
    }
    return value;
}

// The shift binds tighter than the mask: 0xFF8000 with shift 8 gives 0xFF80, then 0x80, or 128.
float channel(std::uint32_t value, int shift) { return static_cast<float>(value >> shift & 0xFFu); }

// A fraction is cut off and nothing limits the value to 255: "300" stays 300.
float decimalChannel(const tstring& token) { return static_cast<float>(parseInt(token).value_or(0)); }

}  // namespace

bool checkTokensAreNumbers(TokenView tokens, const std::vector<int>& indexes) {
    return checkTokens(tokens, indexes, [](const tstring& t) { return checkStringIsNumber(t); });
}

bool checkTokensAreUnsignedNumbers(TokenView tokens, const std::vector<int>& indexes) {
    return checkTokens(tokens, indexes, [](const tstring& t) { return checkStringIsNumber(t) && t.front() != L'-'; });
}

bool checkTokensArePercents(TokenView tokens, const std::vector<int>& indexes) {
    return checkTokens(tokens, indexes, [](const tstring& t) { return checkStringIsPercent(t); });
}

bool checkTokensAreBools(TokenView tokens, const std::vector<int>& indexes) {
    return checkTokens(tokens, indexes, [](const tstring& t) { return checkStringIsBool(t); });
}

bool checkTokensAreQuoted(TokenView tokens, const std::vector<int>& indexes) {
    // The size test keeps out a lone double quote, which is both first and last character.
    return checkTokens(tokens, indexes,
                       [](const tstring& t) { return t.size() >= 2 && t.front() == L'"' && t.back() == L'"'; });
}

TokenColour getColourFromTokens(TokenView tokens, int index) {
    TokenColour result;
    if (index < 0 || tokens.size() < static_cast<std::size_t>(index) + 1) {
        result.failed = true;
        return result;
    }
    const tstring& token = tokens[static_cast<std::size_t>(index)];
    if ((token.size() == 7 || token.size() == 9) && token.front() == L'#') {
        result.fromHexToken = true;
        // Every character after "#" must be a hexadecimal digit: "#12345G" is no colour,
        // not the colour 0x12345.
        const auto value = parseHexDigits(token.substr(1));
        if (!value) {
            result.failed = true;
            return result;
        }
        if (token.size() == 7) {
            result.colour = CoreMath::Colour(channel(*value, 16), channel(*value, 8), channel(*value, 0), 255.f);
        } else {
            // Eight digits end with alpha: "#FF800040" gives 255, 128, 0 and 64.
            result.colour =
                CoreMath::Colour(channel(*value, 24), channel(*value, 16), channel(*value, 8), channel(*value, 0));
        }
        return result;
    }
    // A "#" token of another length also arrives here and fails as no number.
    if (!checkTokensAreNumbers(tokens, {index, index + 1, index + 2})) {
        result.failed = true;
        return result;
    }
    const auto at = [&](int i) -> const tstring& { return tokens[static_cast<std::size_t>(i)]; };
    result.colour = CoreMath::Colour(decimalChannel(at(index)), decimalChannel(at(index + 1)),
                                     decimalChannel(at(index + 2)), 255.f);
    // Alpha is optional: a missing or non-numeric fourth token leaves 255 and is no failure.
    if (checkTokensAreNumbers(tokens, {index + 3})) result.colour.a = decimalChannel(at(index + 3));
    return result;
}

}  // namespace tdl::NHelper
