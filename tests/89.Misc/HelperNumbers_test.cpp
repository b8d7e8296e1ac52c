/*
 * Checks the helpers that recognise, parse, convert, print and clamp numbers. Two degrees of
 * strictness stand side by side: checkStringIsNumber and checkStringIsPercent judge the whole text
 * by a narrow grammar, while parseFloat and parseInt read a number at the start and ignore what
 * follows. Most tests walk a local table, and SCOPED_TRACE puts the row's name into a failure
 * message.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "89.Misc/HelperNumbers.h"

namespace tdl::NHelper {
namespace {

// The accepted form is at most one sign, one to eight ASCII digits, then optionally a point with
// or without decimals. Leading zeros count towards the eight, so 00000001 passes and 000000001
// fails, whereas the decimals are not held to that limit.
TEST(HelperNumbers, NumberGrammar) {
    struct Case {
        const char* name;
        std::wstring text;
        bool number;
    };
    const Case cases[] = {
        {"Zero", L"0", true},
        {"Plus", L"+5", true},
        {"NegativeFraction", L"-12.25", true},
        {"TrailingPoint", L"5.", true},
        {"Fraction", L"0.125", true},
        {"EightDigits", L"12345678", true},
        {"EightDigitsManyDecimals", L"12345678.123456789012", true},
        {"SevenZerosAndOne", L"00000001", true},
        {"Empty", L"", false},
        {"PlusAlone", L"+", false},
        {"MinusAlone", L"-", false},
        {"PointFirst", L".5", false},
        {"MinusPoint", L"-.5", false},
        {"NineDigits", L"123456789", false},
        {"EightZerosAndOne", L"000000001", false},
        {"TwoPoints", L"1.2.3", false},
        {"TwoPointsTrailing", L"1.5.0", false},
        {"Exponent", L"1e5", false},
        {"LeadingBlank", L" 5", false},
        {"TrailingBlank", L"5 ", false},
        {"Hex", L"0x10", false},
        {"Percent", L"5%", false},
        {"DoubleSign", L"+-5", false},
        {"FullwidthDigit", L"\uFF15", false},
        {"ArabicIndicDigit", L"\u0665", false},
        {"Comma", L"1,5", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStringIsNumber(c.text), c.number);
    }
}

// The value is 0 for refused text as well as for a real 0%, so a caller that must tell them apart
// has to ask checkStringIsPercent too. The tiny fraction is 1e-61, far below the smallest float,
// and still counts as a percent that reads as zero.
TEST(HelperNumbers, PercentGrammarAndValue) {
    struct Case {
        const char* name;
        std::wstring text;
        bool percent;
        float value;
    };
    const Case cases[] = {
        {"Whole", L"50%", true, 50.f},
        {"Fraction", L"12.5%", true, 12.5f},
        {"Negative", L"-2.5%", true, -2.5f},
        {"TrailingPoint", L"5.%", true, 5.f},
        {"Zero", L"0%", true, 0.f},
        {"PercentAlone", L"%", false, 0.f},
        {"NoPercent", L"50", false, 0.f},
        {"DoublePercent", L"50%%", false, 0.f},
        {"Word", L"abc%", false, 0.f},
        {"TinyFractionReadsAsZero", L"0." + std::wstring(60, L'0') + L"1%", true, 0.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(checkStringIsPercent(c.text), c.percent);
        EXPECT_EQ(getPercentValue(c.text), c.value);
    }
}

// An empty list has no element that fails, so it passes as all numbers. The index counts from
// zero, and -1 stands for no number found.
TEST(HelperNumbers, NumberLists) {
    EXPECT_TRUE(checkStringsAreNumbers({}));
    EXPECT_TRUE(checkStringsAreNumbers({L"1", L"-2.5"}));
    EXPECT_FALSE(checkStringsAreNumbers({L"1", L"x"}));
    EXPECT_EQ(findFirstNumberIndex({L"bg", L"\"a\"", L"3", L"4"}), 2);
    EXPECT_EQ(findFirstNumberIndex({L"bg"}), -1);
    EXPECT_EQ(findFirstNumberIndex({}), -1);
}

TEST(HelperNumbers, ParseLikeTheCLibraryWithoutLocaleOrExceptions) {
    struct Case {
        const char* name;
        std::wstring text;
        // An empty optional marks a failed parse, which keeps it apart from a parsed zero.
        std::optional<float> asFloat;
        std::optional<int> asInt;
    };
    // The integer parse stops at the first character that is no digit: 12.7 gives 12, and 1e39
    // gives 1 although the same text is too large for a float. 2147483648 is one above INT_MAX but
    // is exactly 2 to the power 31, which a float holds.
    const Case cases[] = {
        {"Whole", L"42", 42.f, 42},
        {"FractionTruncatesForInt", L"12.7", 12.7f, 12},
        {"Negative", L"-5", -5.f, -5},
        {"Plus", L"+5", 5.f, 5},
        {"LeadingBlanks", L" \t7", 7.f, 7},
        {"TrailingText", L"3px", 3.f, 3},
        {"Empty", L"", std::nullopt, std::nullopt},
        {"Word", L"abc", std::nullopt, std::nullopt},
        {"DoubleSign", L"+-5", std::nullopt, std::nullopt},
        {"IntOutOfRange", L"2147483648", 2147483648.f, std::nullopt},
        {"IntMinimum", L"-2147483648", -2147483648.f, INT_MIN},
        {"FloatOutOfRange", L"1e39", std::nullopt, 1},
        {"WideCharacterEndsTheNumber", L"5\u3000", 5.f, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseFloat(c.text), c.asFloat);
        EXPECT_EQ(parseInt(c.text), c.asInt);
    }
}

// A plain cast of NaN or of a value that does not fit is undefined in C++, so the helper must
// settle these cases itself. The range applies after the fraction is cut: 2147483647.99 still
// gives INT_MAX. INT_MIN is also a proper result for -2147483648.0, so it does not prove an
// overflow.
TEST(HelperNumbers, DoubleToInt32TruncatesAndGivesIntMinOutOfRange) {
    struct Case {
        const char* name;
        double value;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"Truncates", 12.9, 12},
        {"TruncatesTowardZero", -12.9, -12},
        {"Largest", 2147483647.0, INT_MAX},
        {"JustBelowOverflow", 2147483647.99, INT_MAX},
        {"Overflow", 2147483648.0, INT_MIN},
        {"ThreeBillion", 3e9, INT_MIN},
        {"Smallest", -2147483648.0, INT_MIN},
        {"JustAboveUnderflow", -2147483648.99, INT_MIN},
        {"Underflow", -2147483649.0, INT_MIN},
        {"NotANumber", std::nan(""), INT_MIN},
        {"Infinity", std::numeric_limits<double>::infinity(), INT_MIN},
        {"MinusInfinity", -std::numeric_limits<double>::infinity(), INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(doubleToInt32(c.value), c.expected);
    }
    EXPECT_EQ(floatToInt32(-7.5f), -7);
    EXPECT_EQ(floatToInt32(3e9f), INT_MIN);
    EXPECT_EQ(floatToInt32(std::nanf("")), INT_MIN);
}

TEST(HelperNumbers, AppendInt32WritesTheTextToWstringGives) {
    // INT_MIN is the hard value here, since its magnitude does not fit in 32 signed bits and
    // cannot be reached by negating it.
    for (const std::int32_t value : {0, 7, -7, 10, -100, 123456789, INT_MAX, INT_MIN}) {
        // Starting from text that is not empty shows that the digits are appended and the earlier
        // text stays.
        tstring text = L"x=";
        appendInt32(text, value);
        EXPECT_EQ(text, L"x=" + std::to_wstring(value));
    }
}

// The smaller bound acts as the lower one wherever it is passed: 10.5 with bounds 10 and 0 gives
// 10, and -1 with bounds 10 and 0 gives 0.
TEST(HelperNumbers, ClampTakesBoundsInEitherOrder) {
    EXPECT_EQ(clamp(5.f, 10.f, 0.f), 5.f);
    EXPECT_EQ(clamp(-1.f, 0.f, 10.f), 0.f);
    EXPECT_EQ(clamp(10.5f, 10.f, 0.f), 10.f);
    EXPECT_EQ(clamp(-1, 10, 0), 0);
    EXPECT_EQ(clamp(11, 0, 10), 10);
    EXPECT_EQ(clamp(5, 5, 5), 5);
    EXPECT_EQ(clamp(INT_MIN, INT_MAX, 0), 0);
}

}  // namespace
}  // namespace tdl::NHelper
