/*
 * Checks the small text helpers that need no log or other state: blank tests, trimming, quoting,
 * joining, replacing and simple word tests. Several build on a shared idea of a blank that leaves
 * out line breaks, so trimming treats carriage returns and line feeds apart from blanks. The
 * tables concentrate on empty text, lone quotes and other inputs where a rule is easily broken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "89.Misc/HelperText.h"

namespace tdl::NHelper {
namespace {

// Wide blanks such as the ideographic space count, but no-break and zero-width characters do not.
// The null character must not count either, since firstNonSpaceChar returns it when there is
// nothing but blanks.
TEST(HelperText, SpaceCharsLeaveLineBreaksAlone) {
    for (const wchar_t c : {L' ', L'\t', L'\v', L'\u3000', L'\u2003', L'\u1680', L'\u2028', L'\u205F'}) {
        // The cast makes a failure print the character's code, as many of these characters would
        // be invisible.
        EXPECT_TRUE(isSpaceChar(c)) << static_cast<int>(c);
    }
    for (const wchar_t c : {L'\n', L'\r', L'\f', L'a', L'\0', L'\u00A0', L'\u2007', L'\u202F', L'\uFEFF', L'\u200B'}) {
        EXPECT_FALSE(isSpaceChar(c)) << static_cast<int>(c);
    }
    EXPECT_EQ(firstNonSpaceChar(L" \t\u3000~text"), L'~');
    EXPECT_EQ(firstNonSpaceChar(L"  \n"), L'\n');
    EXPECT_EQ(firstNonSpaceChar(L" \t "), L'\0');
    EXPECT_EQ(firstNonSpaceChar(L""), L'\0');
}

TEST(HelperText, Trim) {
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring start;  // trimStart
        std::wstring both;   // trim
    };
    // trimStart drops a byte order mark only as the very first character, then the blanks. trim
    // also takes one carriage return from the end before the blanks there: "abc\r \r" loses the
    // last one and the blank, then stops at the other and gives "abc\r".
    const Case cases[] = {
        {"Empty", L"", L"", L""},
        {"OnlyBlanks", L" \t\u3000 ", L"", L""},
        {"BothEnds", L"  abc \t", L"abc \t", L"abc"},
        {"ByteOrderMarkFirst", L"\uFEFF  abc", L"abc", L"abc"},
        {"ByteOrderMarkAfterBlankStays", L" \uFEFFabc", L"\uFEFFabc", L"\uFEFFabc"},
        {"LineEndCarriageReturn", L"abc \r", L"abc \r", L"abc"},
        {"CarriageReturnBeforeBlanksStays", L"abc\r \r", L"abc\r \r", L"abc\r"},
        {"LineFeedStays", L"abc\n", L"abc\n", L"abc\n"},
        {"InnerBlanksStay", L" a  b ", L"a  b ", L"a  b"},
        {"OnlyCarriageReturn", L"\r", L"\r", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(trimStart(c.text), c.start);
        EXPECT_EQ(trim(c.text), c.both);
        EXPECT_EQ(trimView(c.text), c.both);
    }
}

TEST(HelperText, RemoveQuotes) {
    struct Case {
        const char* name;
        std::wstring token;
        std::wstring text;
    };
    // Text changes only if it has a quote at both ends and is at least two characters long. The
    // results fit turning each \" into a quote first and cutting the outer pair afterwards: "abc\"
    // becomes "abc" and then abc, so the backslash before the last quote disappears as well.
    const Case cases[] = {
        {"Plain", L"\"abc\"", L"abc"},
        {"EscapedQuoteInside", L"\"a\\\"b\"", L"a\"b"},
        {"EmptyQuoted", L"\"\"", L""},
        {"EscapedQuoteAtTheEnd", L"\"abc\\\"", L"abc"},
        {"OtherBackslashesStay", L"\"a\\nb\\\\c\"", L"a\\nb\\\\c"},
        {"BackslashBeforeTheClosingQuoteEscapesIt", L"\"a\\\\\"", L"a\\"},
        {"LoneQuoteUnchanged", L"\"", L"\""},
        {"OpenOnlyUnchanged", L"\"abc", L"\"abc"},
        {"CloseOnlyUnchanged", L"abc\"", L"abc\""},
        {"UnquotedUnchanged", L"abc", L"abc"},
        {"EmptyUnchanged", L"", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removeQuotes(c.token), c.text);
    }
    // Quotes inside are not escaped, so a text that already holds \" does not survive addQuotes
    // followed by removeQuotes: its backslash is lost.
    EXPECT_EQ(addQuotes(L"a\"b"), L"\"a\"b\"");
    EXPECT_EQ(addQuotes(L""), L"\"\"");
}

TEST(HelperText, QuotedLists) {
    EXPECT_TRUE(checkStringsAreQuoted({}));
    EXPECT_TRUE(checkStringsAreQuoted({L"\"a\"", L"\"\""}));
    // A lone quote both starts and ends the text, so it passes here, whereas checkTokensAreQuoted
    // refuses it.
    EXPECT_TRUE(checkStringsAreQuoted({L"\""}));
    EXPECT_FALSE(checkStringsAreQuoted({L"\"a\"", L""}));
    EXPECT_FALSE(checkStringsAreQuoted({L"\"a"}));
}

TEST(HelperText, JoinTokens) {
    EXPECT_EQ(joinTokens({}), L"");
    // The blank goes in only once the result holds some text, so a leading empty token leaves no
    // trace while one in the middle leaves two blanks.
    EXPECT_EQ(joinTokens({L"", L"a"}), L"a");
    EXPECT_EQ(joinTokens({L"a", L"", L"b"}), L"a  b");
    EXPECT_EQ(joinTokens({L"a", L"b", L""}), L"a b ");
}

TEST(HelperText, ReplaceAll) {
    struct Case {
        const char* name;
        std::wstring text, from, to, expected;
    };
    // An empty search text would match at every position, so it leaves the text alone. The search
    // goes on behind the inserted text: with a replaced by aa, aXa gives aaXaa and does not grow
    // further.
    const Case cases[] = {
        {"EmptyFromUnchanged", L"abc", L"", L"x", L"abc"},
        {"NonOverlapping", L"aaa", L"aa", L"b", L"ba"},
        {"InsertedTextNotSearchedAgain", L"aXa", L"a", L"aa", L"aaXaa"},
        {"Removal", L"a,b,,c", L",", L"", L"abc"},
        {"NoMatch", L"abc", L"z", L"y", L"abc"},
        {"Wide", L"\u3042\u3044\u3042", L"\u3042", L"[]", L"[]\u3044[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.expected);
    }
}

// An empty prefix or suffix fits every text, and one longer than the text never does. The suffix
// tests must cope with empty text, which has no last character to look at.
TEST(HelperText, PrefixSuffixAndWordTests) {
    EXPECT_TRUE(strContainsStrAtStart(L"bgImage", L"bg"));
    EXPECT_TRUE(strContainsStrAtStart(L"bg", L""));
    EXPECT_FALSE(strContainsStrAtStart(L"b", L"bg"));
    EXPECT_TRUE(strContainsStrAtEnd(L"file.txt", L".txt"));
    EXPECT_TRUE(strContainsStrAtEnd(L"", L""));
    EXPECT_FALSE(strContainsStrAtEnd(L"xt", L".txt"));
    EXPECT_TRUE(strContainsDot(L"1.5"));
    EXPECT_FALSE(strContainsDot(L"15"));
    EXPECT_TRUE(endsWithSuffix0(L"bg0"));
    EXPECT_FALSE(endsWithSuffix0(L""));
    EXPECT_FALSE(endsWithSuffix0(L"bg2"));
    EXPECT_TRUE(endsWithSuffix2(L"move2"));
    EXPECT_FALSE(endsWithSuffix2(L""));
    // Only the exact lower-case words count, with no blanks around them.
    EXPECT_TRUE(checkStringIsBool(L"true"));
    EXPECT_TRUE(checkStringIsBool(L"false"));
    EXPECT_FALSE(checkStringIsBool(L"True"));
    EXPECT_FALSE(checkStringIsBool(L"1"));
    EXPECT_FALSE(checkStringIsBool(L" true"));
}

}  // namespace
}  // namespace tdl::NHelper
