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

TEST(HelperUtf8, InvalidInputIsReportedAndBecomesInvalidString) {
    const char* const cases[] = {"\x80", "a\xC3", "\xE3\x81x", "\xF4\x90\x80\x80"};
    for (const char* bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
        test::LogCapture capture;
        EXPECT_EQ(utf8ToWide(bytes), L"invalid_string");
        EXPECT_EQ(capture.ErrorChannel(), std::string("failed to convert: ") + bytes + "\n");
    }
}

}  // namespace
}  // namespace tdl::NHelper
