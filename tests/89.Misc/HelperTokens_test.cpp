/*
 * Checks the helpers that look at chosen positions in a token list: five yes-or-no checks that
 * take a list of indexes, and the reading of a colour that starts at one index. An index outside
 * the list is an ordinary failure in both, so callers need not compare it with the length first.
 * The colour result also tells which notation was found and whether reading it failed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "89.Misc/HelperTokens.h"

namespace tdl::NHelper {
namespace {

using Tokens = std::vector<std::wstring>;

TEST(HelperTokens, ChecksStopAtTheFirstBadOrMissingIndex) {
    // The rows below refer to these tokens by position, so inserting one anywhere but at the end
    // shifts their meaning.
    const Tokens tokens = {L"cmd", L"5", L"-3", L"+0", L"-0", L"50%", L"true", L"\"a\"", L"\"", L"x"};
    struct Case {
        const char* name;
        // The five checks share this signature, so one loop can run them all through a pointer.
        bool (*check)(TokenView, const std::vector<int>&);
        std::vector<int> indexes;
        bool expected;
    };
    // The unsigned check goes by the sign as written, not by the value: +0 passes and -0 fails. An
    // empty index list passes, since nothing in it can fail.
    const Case cases[] = {
        {"NumbersPass", checkTokensAreNumbers, {1, 2, 3, 4}, true},
        {"NumberFailsOnWord", checkTokensAreNumbers, {1, 9}, false},
        {"IndexAtTheEndFails", checkTokensAreNumbers, {1, 10}, false},
        {"NegativeIndexFails", checkTokensAreNumbers, {-1}, false},
        {"EmptyIndexListPasses", checkTokensAreNumbers, {}, true},
        {"UnsignedPlusPasses", checkTokensAreUnsignedNumbers, {1, 3}, true},
        {"UnsignedMinusFails", checkTokensAreUnsignedNumbers, {2}, false},
        {"UnsignedMinusZeroFails", checkTokensAreUnsignedNumbers, {4}, false},
        {"UnsignedWordFails", checkTokensAreUnsignedNumbers, {9}, false},
        {"Percent", checkTokensArePercents, {5}, true},
        {"PercentFailsOnNumber", checkTokensArePercents, {1}, false},
        {"Bool", checkTokensAreBools, {6}, true},
        {"BoolFailsOnNumber", checkTokensAreBools, {1}, false},
        {"Quoted", checkTokensAreQuoted, {7}, true},
        {"LoneQuoteIsNotQuoted", checkTokensAreQuoted, {8}, false},
        {"OrderMattersOnlyForTheAnswer", checkTokensAreQuoted, {20, 7}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.check(tokens, c.indexes), c.expected);
    }
    EXPECT_TRUE(checkTokensAreNumbers(Tokens{}, {}));
    // Index 0 is already past the end of an empty list.
    EXPECT_FALSE(checkTokensAreNumbers(Tokens{}, {0}));
}

TEST(HelperTokens, ColourFromTokens) {
    using CoreMath::Colour;
    struct Case {
        const char* name;
        Tokens tokens;
        int index;
        // This stays true when the digits are bad, because it tells which notation the token had,
        // not whether it could be read.
        bool fromHex;
        Colour colour;
        bool failed;
    };
    // A # with six or eight characters after it is read as hex: FF, 80 and 00 give 255, 128 and 0,
    // and alpha is 255 unless given. Other tokens are read as three decimal numbers with an
    // optional fourth for alpha, so #FFF fails as a number. Decimals are truncated but not limited
    // to 0 to 255: 12.7 gives 12 and 300 stays. A fourth token that is no number is ignored
    // without failing.
    const Case cases[] = {
        {"HexRgb", {L"color", L"#FF8000"}, 1, true, {255, 128, 0, 255}, false},
        {"HexRgba", {L"color", L"#FF800080"}, 1, true, {255, 128, 0, 128}, false},
        {"HexLowerCase", {L"color", L"#0a0b0c"}, 1, true, {10, 11, 12, 255}, false},
        {"HexInvalidDigit", {L"color", L"#12345G"}, 1, true, Colour::White, true},
        {"HexAllInvalid", {L"color", L"#GGGGGG"}, 1, true, Colour::White, true},
        {"HexWithSign", {L"color", L"#+12345"}, 1, true, Colour::White, true},
        {"ShortHexIsADecimalToken", {L"color", L"#FFF", L"1", L"2"}, 1, false, Colour::White, true},
        {"Decimal", {L"x", L"10", L"20", L"30"}, 1, false, {10, 20, 30, 255}, false},
        {"DecimalWithAlpha", {L"x", L"10", L"20", L"30", L"40"}, 1, false, {10, 20, 30, 40}, false},
        {"DecimalAlphaNotANumber", {L"x", L"10", L"20", L"30", L"abc"}, 1, false, {10, 20, 30, 255}, false},
        {"DecimalTruncatedAndUnlimited", {L"x", L"12.7", L"-5", L"300", L"+7"}, 1, false, {12, -5, 300, 7}, false},
        {"DecimalTooFew", {L"x", L"10", L"20"}, 1, false, Colour::White, true},
        {"DecimalNotANumber", {L"x", L"10", L"y", L"30"}, 1, false, Colour::White, true},
        {"IndexBeyondTheTokens", {L"x"}, 1, false, Colour::White, true},
        {"NoTokens", {}, 0, false, Colour::White, true},
        {"IndexZero", {L"#000000"}, 0, true, {0, 0, 0, 255}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TokenColour result = getColourFromTokens(c.tokens, c.index);
        EXPECT_EQ(result.fromHexToken, c.fromHex);
        // A failed read still gives a usable colour, white, so the flag below is what tells it
        // from a white that was asked for.
        EXPECT_EQ(result.colour, c.colour);
        EXPECT_EQ(result.failed, c.failed);
    }
}

}  // namespace
}  // namespace tdl::NHelper
