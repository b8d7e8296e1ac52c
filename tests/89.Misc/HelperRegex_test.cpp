/*
 * Checks the regex helpers together with what they log, since a bad pattern or a match that gives
 * up is answered by a failure value and a log line. The fixture runs a log manager, and Logged()
 * hands over the text written since it was last read, so the order of calls and readings matters.
 * Compiled patterns are kept between calls, and repeated searches must not repeat their report.
 * Two suites at the end work without the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "89.Misc/HelperRegex.h"
#include "HelperLogFixture.h"

namespace tdl::NHelper {
namespace {

using HelperRegex = test::HelperLogTest;

// An empty optional is kept for failure, so a pattern that matches nothing gives the text back
// unchanged. The destination follows the usual replacement syntax: $1 for a group, $$ for a dollar
// sign, $& for the match, and $` and $' for the text before and after it.
TEST_F(HelperRegex, ApplyMacro) {
    struct Case {
        const char* name;
        std::wstring text, source, destination;
        std::optional<std::wstring> expected;
    };
    const Case cases[] = {
        {"EveryMatch", L"hello world", L"o", L"0", L"hell0 w0rld"},
        {"Group", L"abc", L"(b)", L"[$1]", L"a[b]c"},
        {"DollarDollar", L"abc", L"(b)", L"$$", L"a$c"},
        {"WholeMatchAndSurroundings", L"abc", L"b", L"<$&|$`|$'>", L"a<b|a|c>c"},
        {"NoMatchIsAValue", L"abc", L"z", L"y", L"abc"},
        {"EmptyTextIsAValue", L"", L"x", L"y", L""},
        {"EmptyMatchOnEmptyText", L"", L"^", L"start", L"start"},
        {"CaseSensitive", L"BG bg", L"bg", L"x", L"BG x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(applyMacro(c.text, c.source, c.destination), c.expected);
    }
    EXPECT_EQ(Logged(), L"");
}

TEST_F(HelperRegex, InvalidMacroIsLoggedAndGivesNothing) {
    // The braces in the destination must reach the log as they are, not be taken for a format
    // placeholder.
    EXPECT_EQ(applyMacro(L"text", L"(", L"x{}"), std::nullopt);
    EXPECT_EQ(Logged(), L"invalid macro expression. src:(, dest:x{}\n");
}

TEST_F(HelperRegex, SearchAndValidate) {
    EXPECT_TRUE(regexSearch(L"title_bg", L"bg"));
    EXPECT_FALSE(regexSearch(L"title", L"^bg"));
    EXPECT_FALSE(regexSearch(L"bg", L"BG"));
    // The wide character counts as one, so a single dot covers it.
    EXPECT_TRUE(regexSearch(L"\u3042bg", L"^.bg$"));
    EXPECT_TRUE(isValidRegex(L""));
    EXPECT_TRUE(isValidRegex(L"^obj_[0-9]+$"));
    EXPECT_EQ(Logged(), L"");
    EXPECT_FALSE(isValidRegex(L"[a-"));
    EXPECT_EQ(Logged(), L"invalid regex: '[a-'\n");
}

TEST_F(HelperRegex, InvalidSearchPatternMatchesNothingAndIsReportedOncePerPattern) {
    EXPECT_FALSE(regexSearch(L"((", L"(("));
    EXPECT_FALSE(regexSearch(L"other", L"(("));
    EXPECT_EQ(Logged(), L"invalid regex: '(('\n");
    EXPECT_FALSE(regexSearch(L"x", L"[z-a]"));
    // Repeating the same bad pattern is silent, but here "((" is reported again, because "[z-a]"
    // failed in between.
    EXPECT_FALSE(regexSearch(L"x", L"(("));
    EXPECT_EQ(Logged(), L"invalid regex: '[z-a]'\ninvalid regex: '(('\n");
}

TEST_F(HelperRegex, PatternsSeenBeforeGiveTheSameAnswersAndReports) {
    // The second round finds each pattern compiled, or refused, before.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(applyMacro(L"abc", L"(b)", L"[$1]"), L"a[b]c");
        EXPECT_EQ(applyMacro(L"text", L"(", L"x"), std::nullopt);
        EXPECT_FALSE(isValidRegex(L"[a-"));
    }
    // Unlike regexSearch, these two functions report on each call, so the second round writes the
    // same lines again.
    const std::wstring reports = L"invalid macro expression. src:(, dest:x\ninvalid regex: '[a-'\n";
    EXPECT_EQ(Logged(), reports + reports);
    // More patterns than are kept: the first one still matches what it matched.
    for (int k = 0; k < 300; ++k) {
        const std::wstring name = L"n" + std::to_wstring(k);
        EXPECT_TRUE(regexSearch(name, L"^" + name + L"$"));
    }
    EXPECT_TRUE(regexSearch(L"n0", L"^n0$"));
    // A kept pattern handed out under the wrong text would show here as a match.
    EXPECT_FALSE(regexSearch(L"n1", L"^n0$"));
}

TEST_F(HelperRegex, PatternReadOtherwiseByTheMatcherIsRefusedWithItsReason) {
    // Two lines are logged for one call: the first gives the reason and position of the refusal,
    // the second is the plain message of isValidRegex.
    EXPECT_FALSE(isValidRegex(L"[[.a.]]"));
    EXPECT_EQ(Logged(),
              L"regex refused: '[[.a.]]': collating elements and equivalence classes (\"[[.x.]]\", \"[[=x=]]\") "
              L"are not supported (at character 1)\ninvalid regex: '[[.a.]]'\n");
}

// A match past the matcher's bounds gives each function's failure answer, with the pattern
// and the text in the log; a megabyte text is quoted in part.
TEST_F(HelperRegex, MatchPastTheBoundsIsLoggedAndFails) {
    // The b defeats the end anchor, and the nested repeats can divide 40 letters in 2 to the power
    // 39 ways, which a backtracking matcher would try one by one.
    const std::wstring pattern = L"(a+)+$";
    const std::wstring text = std::wstring(40, L'a') + L"b";
    const std::wstring report = L"regex gave up past its limits: '(a+)+$' on '" + text + L"'\n";
    EXPECT_EQ(applyMacro(text, pattern, L"x"), std::nullopt);
    EXPECT_EQ(Logged(), report);
    // The render filter asks again every frame: the answer stays, the report is not repeated.
    EXPECT_FALSE(regexSearch(text, pattern));
    EXPECT_FALSE(regexSearch(text, pattern));
    EXPECT_EQ(Logged(), report);
    const auto compiled = compiledRegex(L"(a|aa)+");
    // The result is dereferenced next, so a missing pattern has to end the test here.
    ASSERT_TRUE(compiled);
    // An empty optional means the matcher gave up, which is a different answer from false for no
    // match.
    EXPECT_EQ(regexMatchesWhole(text, *compiled), std::nullopt);
    EXPECT_EQ(Logged(), L"regex gave up past its limits: '(a|aa)+' on '" + text + L"'\n");

    // 1 << 20 is 1048576 characters; the log quotes the first 200 and then states the full length.
    const std::wstring line(1 << 20, L'x');
    EXPECT_FALSE(regexSearch(line, L"(.)*"));
    EXPECT_EQ(Logged(),
              L"regex gave up past its limits: '(.)*' on '" + line.substr(0, 200) + L"...' (1048576 characters)\n");
}

// This needs a suite of its own, because gtest does not allow TEST and TEST_F under one suite
// name. Without the fixture no log manager is created here, and the message goes to the error
// channel instead.
TEST(HelperRegexWithoutLog, ErrorsGoToTheDebugStream) {
    test::LogCapture capture;
    EXPECT_FALSE(isValidRegex(L"("));
    EXPECT_EQ(capture.ErrorChannel(), "invalid regex: '('\n");
}

// A run of blanks and commas acts as one separator, and separators at either end leave no empty
// part. A line feed counts as a blank here.
TEST(HelperRegexSplit, SplitsAtBlanksAndCommas) {
    struct Case {
        const char* name;
        std::wstring text;
        std::vector<std::wstring> parts;
    };
    const Case cases[] = {
        {"CommasAndBlanks", L"a, b,,c", {L"a", L"b", L"c"}},
        {"SeparatorsAtBothEnds", L", a ,b  ", {L"a", L"b"}},
        {"Tabs", L"a\tb\nc", {L"a", L"b", L"c"}},
        {"Empty", L"", {}},
        {"OnlySeparators", L" , ,", {}},
        {"NoSeparator", L"word", {L"word"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitBySpacesAndCommas(c.text), c.parts);
    }
    EXPECT_EQ(regexSplit(L"a1b22c", *platform::Regex::Compile(L"[0-9]+")),
              (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

}  // namespace
}  // namespace tdl::NHelper
