#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "Platform/Debug/RepeatedWarnings.h"

namespace tdl::platform {
namespace {

TEST(RepeatedWarnings, AWarningAtAnotherFrameIsTheSameAndAnotherTextIsNot) {
    RepeatedWarnings warnings;
    EXPECT_TRUE(warnings.FirstTime("[frame 3] (warning) refused\n"));
    EXPECT_FALSE(warnings.FirstTime("[frame 9] (warning) refused\n"));
    EXPECT_FALSE(warnings.FirstTime("\n[frame 12] (warning) refused"));
    EXPECT_TRUE(warnings.FirstTime("[frame 12] (warning) refused at line 4"));
    EXPECT_EQ(warnings.Summary(),
              "warnings printed the first time only (debug.txt has every one):\n"
              "  2 more times: (warning) refused\n");
}

// The log cuts a very long warning short; the fingerprint of its whole text tells two that
// differ past the cut apart, and the summary shows the text as it was printed.
TEST(RepeatedWarnings, AWarningCutShortIsTheSameAsAnotherOnlyByItsWholeText) {
    RepeatedWarnings warnings;
    const std::string cut = "[frame 3] (warning) unmatched line: 'xx... (9 of 70000 characters left out)\n";
    EXPECT_TRUE(warnings.FirstTime(cut, 11));
    EXPECT_TRUE(warnings.FirstTime(cut, 12));
    EXPECT_FALSE(warnings.FirstTime(cut, 12));
    EXPECT_TRUE(warnings.FirstTime(cut));
    EXPECT_EQ(warnings.Summary(),
              "warnings printed the first time only (debug.txt has every one):\n"
              "  1 more time: (warning) unmatched line: 'xx... (9 of 70000 characters left out)\n");
}

// A game that gives ever new warnings must not make the console grow without end: past
// the bound a new text is printed each time, and what was remembered is still held back.
TEST(RepeatedWarnings, PastItsBoundANewTextIsPrintedEveryTime) {
    struct Case {
        const char* name;
        std::size_t texts;
        std::size_t length;
    };
    const Case cases[] = {
        {"many short texts", RepeatedWarnings::kMostTexts, 8},
        {"a few long texts", 4, RepeatedWarnings::kMostBytes / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatedWarnings warnings;
        const auto text = [&](std::size_t i) {
            std::string t = fmt::format("{:08}", i);
            t.resize(c.length, 'x');
            return t;
        };
        for (std::size_t i = 0; i < c.texts; ++i) ASSERT_TRUE(warnings.FirstTime(text(i)));
        EXPECT_FALSE(warnings.FirstTime(text(0)));
        EXPECT_TRUE(warnings.FirstTime(text(c.texts)));
        EXPECT_TRUE(warnings.FirstTime(text(c.texts)));
    }
}

}  // namespace
}  // namespace tdl::platform
