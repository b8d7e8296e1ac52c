#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "89.Misc/HelperRegex.h"
#include "HelperLogFixture.h"

namespace tdl::NHelper {
namespace {

using HelperRegex = test::HelperLogTest;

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
    EXPECT_EQ(applyMacro(L"text", L"(", L"x{}"), std::nullopt);
    EXPECT_EQ(Logged(), L"invalid macro expression. src:(, dest:x{}\n");
}

TEST_F(HelperRegex, SearchAndValidate) {
    EXPECT_TRUE(regexSearch(L"title_bg", L"bg"));
    EXPECT_FALSE(regexSearch(L"title", L"^bg"));
    EXPECT_FALSE(regexSearch(L"bg", L"BG"));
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
    const std::wstring reports = L"invalid macro expression. src:(, dest:x\ninvalid regex: '[a-'\n";
    EXPECT_EQ(Logged(), reports + reports);
    // More patterns than are kept: the first one still matches what it matched.
    for (int k = 0; k < 300; ++k) {
        const std::wstring name = L"n" + std::to_wstring(k);
        EXPECT_TRUE(regexSearch(name, L"^" + name + L"$"));
    }
    EXPECT_TRUE(regexSearch(L"n0", L"^n0$"));
    EXPECT_FALSE(regexSearch(L"n1", L"^n0$"));
}

TEST(HelperRegexWithoutLog, ErrorsGoToTheDebugStream) {
    test::LogCapture capture;
    EXPECT_FALSE(isValidRegex(L"("));
    EXPECT_EQ(capture.ErrorChannel(), "invalid regex: '('\n");
}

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
    EXPECT_EQ(regexSplit(L"a1b22c", std::wregex(L"[0-9]+")), (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

}  // namespace
}  // namespace tdl::NHelper
