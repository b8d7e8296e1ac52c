#include <gtest/gtest.h>

#include "Platform/Text/Utf8.h"

namespace tdl::platform {
namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::optional<std::wstring> expected;
    std::size_t errorOffset = 0;
    // The decode that replaces each bad byte; the whole decode where it has none.
    std::wstring replaced = {};
    // The decode that escapes each bad byte; the whole decode where it has none.
    std::wstring escaped = {};
};

const DecodeCase kDecodeCases[] = {
    {"Ascii", "abc", L"abc"},
    {"Empty", "", L""},
    {"TwoByte", "\xC3\xA4", L"\u00E4"},
    {"ThreeByte", "\xE3\x81\x82", L"\u3042"},
    {"FourByte", "\xF0\x9F\x98\x80", L"\U0001F600"},
    {"ByteOrderMarkIsKept", "\xEF\xBB\xBFx", L"\uFEFFx"},
    {"StrayContinuation", "a\x80", std::nullopt, 1, L"a\uFFFD", L"a\\x80"},
    {"CutByEnd", "ab\xE3\x81", std::nullopt, 2, L"ab\uFFFD\uFFFD", L"ab\\xE3\\x81"},
    {"CutByNonContinuation", "\xE3\x41\x42", std::nullopt, 0, L"\uFFFDAB", L"\\xE3AB"},
    {"Overlong", "\xC0\xAF", std::nullopt, 0, L"\uFFFD\uFFFD", L"\\xC0\\xAF"},
    {"OverlongThreeByte", "a\xE0\x80\xAF", std::nullopt, 1, L"a\uFFFD\uFFFD\uFFFD", L"a\\xE0\\x80\\xAF"},
    {"ThreeByteCutAtItsLastByte", "\xE3\x81\x41", std::nullopt, 0, L"\uFFFD\uFFFDA", L"\\xE3\\x81A"},
    {"ThreeByteRunsThenSurrogate", "\xE3\x81\x82\xE3\x81\x84\xED\xBF\xBF", std::nullopt, 6,
     L"\u3042\u3044\uFFFD\uFFFD\uFFFD", L"\u3042\u3044\\xED\\xBF\\xBF"},
    {"Surrogate", "\xED\xA0\x80", std::nullopt, 0, L"\uFFFD\uFFFD\uFFFD", L"\\xED\\xA0\\x80"},
    {"AboveMax", "\xF4\x90\x80\x80", std::nullopt, 0, L"\uFFFD\uFFFD\uFFFD\uFFFD", L"\\xF4\\x90\\x80\\x80"},
    {"InvalidLead", "\xFF", std::nullopt, 0, L"\uFFFD", L"\\xFF"},
    // Long ASCII runs are read in blocks; what follows a block must still be read right.
    {"AsciiBlocksThenTwoByte", "abcdefghijklmnop\xC3\xA4q", L"abcdefghijklmnop\u00E4q"},
    {"AsciiBlockThenTail", "abcdefghij", L"abcdefghij"},
    {"ErrorAfterAsciiBlocks", "abcdefghijklmnopqrs\x80tuvwxyz", std::nullopt, 19, L"abcdefghijklmnopqrs\uFFFDtuvwxyz",
     L"abcdefghijklmnopqrs\\x80tuvwxyz"},
    {"CutAfterAsciiBlock", "abcdefgh\xE3\x81", std::nullopt, 8, L"abcdefgh\uFFFD\uFFFD", L"abcdefgh\\xE3\\x81"},
};

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesOrReportsWhere) {
    const auto& c = GetParam();
    Utf8Error error;
    const auto decoded = DecodeUtf8(c.bytes, &error);
    EXPECT_EQ(decoded, c.expected);
    if (!c.expected) {
        EXPECT_EQ(error.offset, c.errorOffset);
    }
}

// The decode a line reader appends after what its text holds, and the check that keeps
// nothing, agree with the whole decode; a failed append leaves the text as it was.
TEST_P(DecodeTest, AppendAndCheckAgreeWithTheDecode) {
    const auto& c = GetParam();
    std::wstring text = L"kept ";
    Utf8Error appendError;
    EXPECT_EQ(DecodeUtf8Append(c.bytes, text, &appendError), c.expected.has_value());
    EXPECT_EQ(text, L"kept " + c.expected.value_or(L""));
    Utf8Error checkError;
    EXPECT_EQ(IsUtf8(c.bytes, &checkError), c.expected.has_value());
    if (!c.expected) {
        EXPECT_EQ(appendError.offset, c.errorOffset);
        EXPECT_EQ(checkError.offset, c.errorOffset);
    }
}

// Each bad byte reads as U+FFFD and the decode goes on with the next; the first is named.
TEST_P(DecodeTest, TheReplacingDecodeKeepsEveryGoodByte) {
    const auto& c = GetParam();
    std::wstring text = L"kept ";
    Utf8Error first;
    EXPECT_EQ(DecodeUtf8ReplacingAppend(c.bytes, text, &first), c.expected.has_value());
    EXPECT_EQ(text, L"kept " + c.expected.value_or(c.replaced));
    if (!c.expected) EXPECT_EQ(first.offset, c.errorOffset);
}

// A name from the disk keeps every byte it holds: each bad one is shown as "\xNN".
TEST_P(DecodeTest, TheEscapingDecodeShowsEveryBadByte) {
    const auto& c = GetParam();
    EXPECT_EQ(DecodeUtf8Escaping(c.bytes), c.expected.value_or(c.escaped));
}

INSTANTIATE_TEST_SUITE_P(Utf8, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Utf8, EncodeRoundTripsEveryPlane) {
    const std::wstring text = L"a\u00E4\u3042\U0001F600\uFEFF";
    const auto bytes = EncodeUtf8(text);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(DecodeUtf8(*bytes), text);
}

TEST(Utf8, EncodeRefusesSurrogateAndLossyReplacesIt) {
    const std::wstring text = {L'a', static_cast<wchar_t>(0xD800), L'b'};
    Utf8Error error;
    EXPECT_FALSE(EncodeUtf8(text, &error));
    EXPECT_EQ(error.offset, 1u);
    EXPECT_EQ(EncodeUtf8Lossy(text),
              "a\xEF\xBF\xBD"
              "b");
}

}  // namespace
}  // namespace tdl::platform
