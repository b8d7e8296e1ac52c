#include <gtest/gtest.h>

#include <string>

#include "89.Misc/HelperUtf8.h"
#include "support/LogCapture.h"

namespace tdl::NHelper {
namespace {

TEST(HelperUtf8, RoundTripsEveryPlane) {
    const std::wstring text = L"a\u00E9\u3042\U0001F600\uFEFF";
    const std::string bytes = "a\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80\xEF\xBB\xBF";
    EXPECT_EQ(wideToUtf8(text), bytes);
    EXPECT_EQ(utf8ToWide(bytes), text);
    EXPECT_EQ(utf8ToWide(""), L"");
    EXPECT_EQ(wideToUtf8(L""), "");
    // A byte-order mark at the start is a character like any other: trimming drops it later.
    EXPECT_EQ(utf8ToWide("\xEF\xBB\xBF"
                         "abc"),
              L"\uFEFFabc");
}

// The report shows the bytes escaped: printed raw, they would be a text that is not UTF-8
// in the log, which the log could not take in its turn.
TEST(HelperUtf8, InvalidInputIsReportedAndBecomesInvalidString) {
    const struct {
        const char* bytes;
        const char* shown;
    } cases[] = {
        {"\x80", "\\x80"},
        {"a\xC3", "a\\xC3"},
        {"\xE3\x81x", "\\xE3\\x81x"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        test::LogCapture capture;
        EXPECT_EQ(utf8ToWide(c.bytes), L"invalid_string");
        EXPECT_EQ(capture.ErrorChannel(), std::string("failed to convert: ") + c.shown + "\n");
    }
}

}  // namespace
}  // namespace tdl::NHelper
