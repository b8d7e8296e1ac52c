/*
 * Checks Regex, which is built on PCRE2, against std::wregex and against limits of its own. Two
 * tables drive the comparison: a row is first tried on std::wregex, where that applies, so that a
 * wrong expectation shows up before Regex is judged by it. The remaining tests cover whole
 * matches, searches, splitting, the start anchor, and the points where matching or replacing gives
 * up. Most of them go through the same path: compile, assert that a Regex came back, then compare
 * the result of a call.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <locale>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "Platform/Text/Regex.h"

namespace tdl::platform {
namespace {

// std::wregex as the engine used to compile every pattern; what scripts were written for.
std::optional<std::wstring> StdReplace(const std::wstring& pattern, const std::wstring& text,
                                       const std::wstring& format) {
    try {
        std::wregex re;
        // The locale has to be set before the pattern is assigned: imbue drops whatever pattern
        // the object holds, and the constructor that takes a pattern would compile it under the
        // global locale.
        re.imbue(std::locale::classic());
        re.assign(pattern, std::regex_constants::ECMAScript);
        // The replacing stays inside the try as well, because std::regex_replace can throw
        // regex_error while matching, not only while compiling. An empty optional therefore stands
        // for either failure.
        return std::regex_replace(text, re, format);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
}

std::wstring Repeated(std::wstring_view piece, std::size_t times) {
    std::wstring text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// What Replace gives with no bound on the result's length; nothing past the matcher's bounds.
std::optional<std::wstring> Replaced(const Regex& re, std::wstring_view text, std::wstring_view format) {
    std::wstring out;
    // Both over_limit and too_long would end up as an empty optional here, so a test that must
    // tell them apart has to call Replace itself. Whatever was written to out on a failure is
    // dropped.
    if (re.Replace(text, format, std::wstring::npos, out) != ReplaceResult::replaced) return std::nullopt;
    return out;
}

// Each case is a place where PCRE2 left to itself reads a pattern, a text or a
// replacement otherwise than std::wregex did; the matcher must answer as std::wregex.
struct ReadingCase {
    const char* name;
    std::wstring pattern, text, format;
    // The whole resulting text, including the parts between matches that are copied unchanged.
    std::wstring replaced;
};

// With the format "<$&>" the angle brackets show where each match begins and ends: "<aaa><>" is
// one match of three letters and then an empty one at the end. A group number in a format takes at
// most two digits. "$001" is thus group 00, the whole match, followed by a plain 1, which gives
// "a1". With eleven groups "$111" is group 11 and a 1, while "$12" names no group and gives
// nothing, so "$10$11$111$12" becomes "jkk1".
const ReadingCase kReadingCases[] = {
    {"DigitIsAsciiOnly", L"\\d", L"7\u0663", L"<$&>", L"<7>\u0663"},
    {"NotDigitTakesOtherDigits", L"\\D", L"\u0663", L"<$&>", L"<\u0663>"},
    {"WordIsAsciiOnly", L"\\w+", L"_a1\u00e9\u00b2", L"<$&>", L"<_a1>\u00e9\u00b2"},
    {"WordIsAsciiOnlyBelow256", L"\\w", L"\u00ff\u00aa\u00b5", L"<$&>", L"\u00ff\u00aa\u00b5"},
    {"SpaceIsAsciiOnly", L"\\s", L"\t\v\f\u00a0\u3000", L"<$&>", L"<\t><\v><\f>\u00a0\u3000"},
    {"WordBoundaryAfterNonAscii", L"\\bx", L"\u00e9x", L"<$&>", L"\u00e9<x>"},
    {"PosixAlphaIsAscii", L"[[:alpha:]]", L"\u00e9x", L"<$&>", L"\u00e9<x>"},
    {"PosixNameInAnyCase", L"[[:ALPHA:]]", L"a", L"<$&>", L"<a>"},
    {"PosixShortNames", L"[[:w:]][[:d:]][[:s:]]", L"_5 ", L"<$&>", L"<_5 >"},
    {"DollarIsTheEndOnly", L"a$", L"a\n", L"<$&>", L"a\n"},
    {"DollarAfterLastNewline", L"$", L"ab\n", L"|", L"ab\n|"},
    {"CaretIsTheStartOnly", L"^", L"ab\ncd", L"|", L"|ab\ncd"},
    {"DotLeavesOutLineEnds", L".", L"\n\r\u2028\u2029\u0085x", L"<$&>", L"\n\r\u2028\u2029<\u0085><x>"},
    {"BackReference", L"(a)\\1", L"aab", L"<$&>", L"<aa>b"},
    {"BackReferenceToUnsetGroupFails", L"(a)?\\1b", L"b", L"<$&>", L"b"},
    {"GroupKeepsItsLastValue", L"(?:(a)|b)+", L"ab", L"<$&|$1>", L"<ab|a>"},
    {"QuoteEscapeIsALetter", L"\\Qa", L"Qa", L"<$&>", L"<Qa>"},
    {"UnknownEscapesAreLetters", L"\\k<x>\\z", L"k<x>z", L"<$&>", L"<k<x>z>"},
    {"ControlEscapeTakesItsLetter", L"\\cA", L"cAA", L"<$&>", L"c<A><A>"},
    {"HexEscapes", L"\\x41\\u0042", L"AB", L"<$&>", L"<AB>"},
    {"BackspaceInBrackets", L"[\\b]", L"\b", L"<$&>", L"<\b>"},
    {"PossessiveIsRepeatedTwice", L"a*+", L"aaa", L"<$&>", L"<aaa><>"},
    {"CountThenCount", L"a{2}{2}", L"aaaaa", L"<$&>", L"<aaaa>a"},
    {"LazyCount", L"a{1}?", L"aa", L"<$&>", L"<a><a>"},
    {"HashAndBlankAreLetters", L"#a b", L"#a b", L"<$&>", L"<#a b>"},
    {"EmptyAlternativeLast", L"a|", L"ba", L"<$&>", L"<>b<a><>"},
    {"EmptyAlternativeFirst", L"|a", L"ba", L"<$&>", L"<>b<><a><>"},
    {"EmptyGroup", L"()", L"ab", L"<$&>", L"<>a<>b<>"},
    {"EmptyMatchesBetweenCharacters", L"x*", L"abc", L"<$&>", L"<>a<>b<>c<>"},
    {"WordBoundaries", L"\\b", L"ab cd", L"|", L"|ab| |cd|"},
    {"LookaheadWithGroup", L"(?=(a))", L"a", L"<$1>", L"<a>a"},
    {"EmptyBrackets", L"[]", L"]a", L"<$&>", L"]a"},
    {"NegatedEmptyBrackets", L"[^]", L"\na", L"<$&>", L"<\n><a>"},
    {"BracketCloseFirstEndsIt", L"[]a]", L"]a", L"<$&>", L"]a"},
    {"DashAfterRange", L"[a-z-0]", L"-0q", L"<$&>", L"<-><0><q>"},
    {"DashRange", L"[--/]", L".", L"<$&>", L"<.>"},
    {"NonAsciiRange", L"[\\u00e9-\\u00ff]", L"\u00f0", L"<$&>", L"<\u00f0>"},
    {"AboveTheBasicPlane", L"[^a]", L"\U0010FFFF", L"<$&>", L"<\U0010FFFF>"},
    {"ReplacementSpecials", L"b", L"abc", L"$&|$`|$'|$$|$", L"ab|a|c|$|$c"},
    {"ReplacementGroups", L"(a)", L"a", L"$2|$01|$001|$0", L"|a|a1|a"},
    {"ReplacementTwoDigitGroups", L"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", L"abcdefghijk", L"$10$11$111$12", L"jkk1"},
    {"ReplacementNoPcre2Syntax", L"(a)", L"a", L"${1}\\1$+", L"${1}\\1$+"},
    {"UnmatchedGroupIsEmpty", L"(z)|(a)", L"a", L"<$1|$2>", L"<|a>"},
};

TEST(Regex, ReadsPatternsAndReplacementsAsStdRegex) {
    for (const ReadingCase& c : kReadingCases) {
        SCOPED_TRACE(c.name);
        // Being an assertion, a row that std::wregex itself contradicts ends the test at once, and
        // the rows after it are not run.
        ASSERT_EQ(StdReplace(c.pattern, c.text, c.format), c.replaced) << "std::wregex itself";
        RegexError error;
        const std::optional<Regex> re = Regex::Compile(c.pattern, &error);
        // Has to be fatal, since the optional is dereferenced just below.
        ASSERT_TRUE(re) << error.reason;
        EXPECT_EQ(Replaced(*re, c.text, c.format), c.replaced);
    }
}

// Patterns that are no regular expression to std::wregex either (not refused), and the
// ones the matcher refuses, for it would read them otherwise.
struct RejectedCase {
    const char* name;
    std::wstring pattern;
    // True where the matcher turns the pattern down on its own account; the row then claims
    // nothing about std::wregex.
    bool refused;
};

const RejectedCase kRejectedCases[] = {
    {"Lookbehind", L"(?<=a)b", false},
    {"NamedGroup", L"(?<n>a)", false},
    {"InlineOption", L"(?i)a", false},
    {"UnicodeProperty", L"\\p{L}", false},
    {"BracedHex", L"[\\x{41}]", false},
    {"BackReferenceInsideItsGroup", L"(a\\1)", false},
    {"BackReferenceBeforeItsGroup", L"\\1(a)", false},
    {"BackReferenceToNoGroup", L"(a)\\2", false},
    {"ClassStartsRange", L"[\\d-z]", false},
    {"ClassEndsRange", L"[a-\\d]", false},
    {"RangeDownwards", L"[z-a]", false},
    {"RepeatedAssertion", L"^*", false},
    {"RepeatedLookahead", L"(?=a)*", false},
    {"CountWithoutMinimum", L"a{,2}", false},
    {"CountDownwards", L"a{3,2}", false},
    {"TrailingBackslash", L"\\", false},
    {"CollatingElement", L"[[.a.]]", true},
    {"EquivalenceClass", L"[[=a=]]", true},
    {"CountAboveTheMatchersLargest", L"a{70000}", true},
};

TEST(Regex, RejectsWhatStdRegexRejectsAndRefusesWhatItWouldReadOtherwise) {
    for (const RejectedCase& c : kRejectedCases) {
        SCOPED_TRACE(c.name);
        if (!c.refused) EXPECT_EQ(StdReplace(c.pattern, L"", L""), std::nullopt) << "std::wregex itself";
        // A new error for every row, so that neither a reason nor a refused flag left by the row
        // before can satisfy the checks.
        RegexError error;
        EXPECT_FALSE(Regex::Compile(c.pattern, &error));
        EXPECT_EQ(error.refused, c.refused);
        EXPECT_FALSE(error.reason.empty());
    }
}

TEST(Regex, MatchWholeAndSearch) {
    const std::optional<Regex> re = Regex::Compile(L"ui_[0-9]+");
    ASSERT_TRUE(re);
    EXPECT_EQ(re->MatchWhole(L"ui_12"), RegexResult::match);
    EXPECT_EQ(re->MatchWhole(L"ui_12x"), RegexResult::no_match);
    // The same kind of tail that spoils the whole match above does no harm here: the search finds
    // "ui_12" inside the text. "ui_" alone fails because the plus needs at least one digit.
    EXPECT_EQ(re->Search(L"x_ui_12x"), RegexResult::match);
    EXPECT_EQ(re->Search(L"ui_"), RegexResult::no_match);
    EXPECT_EQ(re->Pattern(), L"ui_[0-9]+");
}

// A pattern is about the start of a text only where no match can start elsewhere.
TEST(Regex, KnowsAPatternAnchoredAtTheStart) {
    // Every alternative has to be tied to the start: "(^a)|^b" is, but in "^a|b" the b can match
    // further on. An escaped caret or one in brackets is a plain letter. "a^" can match nowhere
    // and still counts as not anchored.
    const struct {
        const wchar_t* pattern;
        bool anchored;
    } cases[] = {
        {L"^say (\\w+)", true}, {L"(^a)|^b", true}, {L"^(?:a|b)c", true},        {L"^a|b", false},
        {L"say", false},        {L"a^", false},     {L"(?=^a)a", true},          {L"\\bhp", false},
        {L"[\\^]say", false},   {L"\\^say", false}, {L"else if \\(x\\)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.pattern)));
        const std::optional<Regex> re = Regex::Compile(c.pattern);
        ASSERT_TRUE(re);
        EXPECT_EQ(re->AnchoredAtStart(), c.anchored);
        // A moved pattern keeps it.
        const Regex moved = std::move(*std::optional<Regex>(Regex::Compile(c.pattern)));
        // The optional moved from was a temporary and is gone by now, so the answer can rest only
        // on what the move carried over.
        EXPECT_EQ(moved.AnchoredAtStart(), c.anchored);
    }
}

TEST(Regex, SplitKeepsTheNonEmptyPieces) {
    const std::optional<Regex> re = Regex::Compile(L"[\\s,]+");
    ASSERT_TRUE(re);
    // The text begins with a separator, which would leave an empty piece before "a"; that piece is
    // dropped.
    EXPECT_EQ(re->Split(L", a ,b  c"), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    // An empty text gives an empty list, which differs from the empty optional that Split returns
    // when it gives up.
    EXPECT_EQ(re->Split(L""), std::vector<std::wstring>{});
}

// Patterns that backtracked for minutes or recursed past the stack under std::wregex
// give up within the bounds, quickly.
TEST(Regex, GivesUpPastItsBounds) {
    struct Case {
        const char* name;
        std::wstring pattern, text;
    };
    // In the first case the closing b defeats the "$", and 40 letters can be cut into runs in 2^39
    // ways, all of which plain backtracking would try. The last pattern does match its text, yet
    // it must give up too, because its group repeats once per character.
    const Case cases[] = {
        {"CatastrophicBacktracking", L"(a+)+$", std::wstring(40, L'a') + L"b"},
        {"NestedAlternatives", L"(a|aa)+$", std::wstring(40, L'a') + L"b"},
        {"GroupRepeatedOverAMegabyte", L"(.)*", std::wstring(1 << 20, L'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Regex> re = Regex::Compile(c.pattern);
        ASSERT_TRUE(re);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(re->Search(c.text), RegexResult::over_limit);
        EXPECT_EQ(Replaced(*re, c.text, L"x"), std::nullopt);
        EXPECT_EQ(re->Split(c.text), std::nullopt);
        // The ten seconds cover all three calls together.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

// A replacement that would grow past its bound stops there: each "$'" copies the rest of
// the text, so one short macro over a line of 60,000 characters asked for 1.8e9 of them.
TEST(Regex, AReplacementStopsAtTheLongestTextItMayGive) {
    struct Case {
        const char* name;
        std::wstring pattern, text, format;
        std::size_t longest;
        ReplaceResult result;
        std::wstring replaced;  // when replaced
    };
    // The bound is inclusive: "xyzb" has four characters and passes with 4, but not with 3. In the
    // third case the first match adds 59,999 characters and the second would already pass 65,536.
    // The fourth has a single match whose format asks for 1,000 copies of 1,000 characters, so the
    // length must be checked within one replacement and not just between matches.
    const Case cases[] = {
        {"JustFits", L"a", L"ab", L"xyz", 4, ReplaceResult::replaced, L"xyzb"},
        {"OneOver", L"a", L"ab", L"xyz", 3, ReplaceResult::too_long, L""},
        {"RestOfTheTextForEveryCharacter", L"a", std::wstring(60'000, L'a'), L"$'", 1 << 16, ReplaceResult::too_long,
         L""},
        {"OneMatchCopiedManyTimes", L"^", std::wstring(1'000, L'x'), Repeated(L"$'", 1'000), 1 << 16,
         ReplaceResult::too_long, L""},
        {"OverTheMatchersLimitFirst", L"(a+)+$", std::wstring(40, L'a') + L"b", L"x", 1 << 16,
         ReplaceResult::over_limit, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Regex> re = Regex::Compile(c.pattern);
        ASSERT_TRUE(re);
        const auto start = std::chrono::steady_clock::now();
        // The old content shows that a successful Replace overwrites rather than appends. It is
        // three characters long, so it also fits the smallest bound in the table should a failed
        // call leave it there.
        std::wstring out = L"old";
        EXPECT_EQ(re->Replace(c.text, c.format, c.longest, out), c.result);
        // After a failure only the length of out is checked, not what it holds.
        if (c.result == ReplaceResult::replaced) EXPECT_EQ(out, c.replaced);
        EXPECT_LE(out.size(), c.longest);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
}

TEST(Regex, LinearPatternsRunOverAMegabyteLine) {
    // The long run is taken by a single ".*" inside one group, unlike "(.)*" above, which repeats
    // the group itself; this one must finish within the limits.
    const std::wstring line = L"@alice " + std::wstring(1 << 20, L'w');
    const std::optional<Regex> re = Regex::Compile(L"^@(\\w+) (.*)$");
    ASSERT_TRUE(re);
    EXPECT_EQ(Replaced(*re, line, L"$1"), L"alice");
    EXPECT_EQ(re->MatchWhole(line), RegexResult::match);
}

}  // namespace
}  // namespace tdl::platform
