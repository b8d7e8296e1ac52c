#include <fmt/format.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Debug/RepeatedWarnings.h"
#include "support/BytesInUse.h"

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
// The bound counts warnings, whatever their length.
TEST(RepeatedWarnings, PastItsBoundANewTextIsPrintedEveryTime) {
    struct Case {
        const char* name;
        std::size_t length;
    };
    const Case cases[] = {
        {"short texts", 8},
        {"long texts", 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RepeatedWarnings warnings;
        const auto text = [&](std::size_t i) {
            std::string t = fmt::format("{:08}", i);
            t.resize(c.length, 'x');
            return t;
        };
        for (std::size_t i = 0; i < RepeatedWarnings::kMostWarnings; ++i) ASSERT_TRUE(warnings.FirstTime(text(i)));
        for (std::size_t i = 0; i < RepeatedWarnings::kMostWarnings; ++i) ASSERT_FALSE(warnings.FirstTime(text(i)));
        EXPECT_TRUE(warnings.FirstTime(text(RepeatedWarnings::kMostWarnings)));
        EXPECT_TRUE(warnings.FirstTime(text(RepeatedWarnings::kMostWarnings)));
    }
}

// Fifty warnings of 64 KiB, each given twice: each is printed once, and what is kept of them
// is their hashes and the start of each for the summary, not their texts.
TEST(RepeatedWarnings, LongWarningsAreEachPrintedOnceAndKeptByTheirHash) {
    constexpr std::size_t kLength = std::size_t{64} << 10;
    const auto text = [](std::size_t i) {
        std::string t = fmt::format("[frame {}] (warning) {:02} ", i, i);
        t.resize(kLength, 'x');
        return t;
    };
    const std::optional<std::size_t> before = test::BytesInUse();
    RepeatedWarnings warnings;
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        for (std::size_t i = 0; i < 50; ++i) EXPECT_EQ(warnings.FirstTime(text(i)), round == 1) << i;
    }
    if (const std::optional<std::size_t> after = test::BytesInUse()) {
        EXPECT_LT(*after, *before + 50 * 2 * RepeatedWarnings::kMostShownBytes);
    }
    const std::string summary = warnings.Summary();
    const std::string shown = text(7).substr(std::string_view("[frame 7] ").size(), RepeatedWarnings::kMostShownBytes);
    EXPECT_NE(summary.find("\n  1 more time: " + shown + "…\n"), std::string::npos) << summary.substr(0, 2000);
    EXPECT_EQ(summary.size(),
              std::string_view("warnings printed the first time only (debug.txt has every one):\n").size() +
                  50 * (std::string_view("  1 more time: …\n").size() + RepeatedWarnings::kMostShownBytes));
}

}  // namespace
}  // namespace tdl::platform
