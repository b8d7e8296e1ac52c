/*
 * Checks the script functions that cut, convert, count and strip text. Most cases are rows of one
 * table, giving a call, its dumped answer and the error text. Two user variables supply texts that
 * are awkward to handle, one that looks like an embedded call and one with quotes inside. A
 * registered function counts how often it runs, and the count must stay 0, which shows that the
 * text was never evaluated.
 */
#include "BuiltinFixture.h"

namespace tdl {
namespace {

using Calc::Token;
using test::CallCase;
using test::Str;

// braces holds a text that reads as a {{...}} call of tdCount, quote holds say "hi".
class StringTest : public test::BuiltinTest {
protected:
    void SetVariables() override {
        SetUser(L"braces", Str(L"{{tdCount()}}"));
        SetUser(L"quote", Str(L"say \"hi\""));
    }
    void SetUp() override {
        BuiltinTest::SetUp();
        // The lambda keeps a pointer to this fixture, so the registration must not be called after
        // the test object is gone.
        mgr().RegisterFunction(L"tdCount", [this](const CVarParserMgr::Args&, Calc::VarParser&) {
            ++calls;
            return Str(L"called");
        });
    }
    // Starts at 0 for each test, because googletest builds a new fixture object every time.
    int calls = 0;
};

TEST_F(StringTest, FunctionsAnswerByTheirTable) {
    // These are 1e-45 and -1e-61 written out in full. The first is closest to the smallest single
    // precision value, about 1.4e-45, and the second is so small that it becomes a plain 0 without
    // a sign.
    const std::wstring tiny = L"\"0." + std::wstring(44, L'0') + L"1\"";
    const std::wstring tinier = L"\"-0." + std::wstring(60, L'0') + L"1\"";
    // The table takes c_str() of these calls, so the strings need names and must live until
    // RunCases is done.
    const std::wstring tinyCall = L"tdStringToNumber(" + tiny + L")";
    const std::wstring tinierCall = L"tdStringToNumber(" + tinier + L")";
    // Positions count characters of the text, not of its source: in "a\nb" the escape is one
    // character, so two characters from 0 are the a and the line break, and the first six of say
    // "hi" end with the h. A range must lie inside the text: 3 + 3 is past the five letters of
    // hello, while start 5 with count 0 is still allowed. Two values of 2147483647 would overflow
    // a 32-bit sum, and the range must be refused all the same. Matches may overlap, so "aa" is
    // found in "aaaa" at 0, 1 and 2.
    const CallCase cases[] = {
        {"Substring", L"tdSubstring(\"hello\", 1, 3)", L"\"ell\""},
        {"SubstringPastTheEnd", L"tdSubstring(\"hello\", 3, 3)", L"invalid", L"invalid input"},
        {"SubstringEmptyAtTheEnd", L"tdSubstring(\"hello\", 5, 0)", L"\"\""},
        {"SubstringOfEmpty", L"tdSubstring(\"\", 0, 0)", L"\"\""},
        {"SubstringNegativeStart", L"tdSubstring(\"hello\", -1, 2)", L"invalid", L"invalid input"},
        {"SubstringNegativeCount", L"tdSubstring(\"hello\", 1, -1)", L"invalid", L"invalid input"},
        {"SubstringRangeDoesNotWrap", L"tdSubstring(\"hello\", 2147483647, 2147483647)", L"invalid", L"invalid input"},
        {"SubstringOfNumber", L"tdSubstring(5, 0, 1)", L"invalid", L"invalid input"},
        {"SubstringEscapeIsOneCharacter", L"tdSubstring(\"a\\nb\", 0, 2)", L"\"a\\n\""},
        {"SubstringFromEscape", L"tdSubstring(\"a\\nb\", 1, 2)", L"\"\\nb\""},
        {"SubstringKeepsAQuote", L"tdSubstring(quote, 0, 6)", L"\"say \\\"h\""},
        {"SubstringWithQuotesEqualsTheLiteral", L"tdSubstring(\"say \\\"hi\\\"\", 0, 8) == \"say \\\"hi\\\"\"",
         L"true"},
        {"SubstringBracesStayText", L"tdSubstring(braces, 0, 13)", L"\"{{tdCount()}}\""},

        {"RemoveSuffixText", L"tdRemoveSuffix(\"file.txt\", \".txt\")", L"\"file\""},
        {"RemoveSuffixNotAtTheEnd", L"tdRemoveSuffix(\"file.txt\", \".png\")", L"invalid", L"invalid input"},
        {"RemoveSuffixLongerThanText", L"tdRemoveSuffix(\"txt\", \"a.txt\")", L"invalid", L"invalid input"},
        {"RemoveEmptySuffix", L"tdRemoveSuffix(\"abc\", \"\")", L"\"abc\""},
        {"RemoveCount", L"tdRemoveSuffix(\"abc\", 1)", L"\"ab\""},
        {"RemoveWholeText", L"tdRemoveSuffix(\"abc\", 3)", L"\"\""},
        {"RemoveMoreThanText", L"tdRemoveSuffix(\"abc\", 5)", L"invalid", L"invalid input"},
        {"RemoveNegativeCount", L"tdRemoveSuffix(\"abc\", -1)", L"invalid", L"invalid input"},
        {"RemoveCountKeepsEscapes", L"tdRemoveSuffix(\"a\\nb\", 1)", L"\"a\\n\""},
        {"RemoveSuffixWithQuote", L"tdRemoveSuffix(quote, \"hi\\\"\")", L"\"say \\\"\""},
        {"RemoveSuffixBool", L"tdRemoveSuffix(\"abc\", true)", L"invalid", L"invalid input"},
        {"RemoveSuffixOneArgument", L"tdRemoveSuffix(\"abc\")", L"invalid", L"invalid input"},
        {"RemoveSuffixLeavingLoneBackslash", L"tdRemoveSuffix(\"a\\n\", \"n\")", L"\"\""},

        {"NumberSixDecimals", L"tdNumberToString(3.14159)", L"\"3.141590\""},
        {"NumberTwoDecimals", L"tdNumberToString(3.14159, 2)", L"\"3.14\""},
        {"NumberNoDecimals", L"tdNumberToString(3.14159, 0)", L"\"3\""},
        {"NumberPadded", L"tdNumberToString(2.5, 8)", L"\"2.50000000\""},
        {"NumberRoundedOnceOnly", L"tdNumberToString(0.9999999, 2)", L"\"1.00\""},
        {"NumberNegative", L"tdNumberToString(-2.5, 1)", L"\"-2.5\""},
        {"NumberDecimalsOverTheLimit", L"tdNumberToString(1, 101)", L"invalid", L"decimals: '101' over the limit: 100"},
        {"NumberNegativeDecimals", L"tdNumberToString(1, -1)", L"invalid", L"invalid input"},
        {"NumberOfString", L"tdNumberToString(\"1\")", L"invalid", L"invalid input"},
        {"NumberThreeArguments", L"tdNumberToString(1, 2, 3)", L"invalid", L"invalid input"},

        {"ToInteger", L"tdStringToNumber(\"12\")", L"12"},
        {"ToFloat", L"tdStringToNumber(\"1.5\")", L"1.5f"},
        {"ToSinglePrecision", L"tdStringToNumber(\"0.1\")", L"0.10000000149011612f"},
        {"ToSigned", L"tdStringToNumber(\"+3.25\")", L"3.25f"},
        {"ToNumberUnderflowsToSubnormal", tinyCall.c_str(), L"1.401298464324817e-45f"},
        {"ToNumberUnderflowsToZero", tinierCall.c_str(), L"0"},
        {"ToNumberOfWord", L"tdStringToNumber(\"abc\")", L"invalid", L"invalid input"},
        {"ToNumberNineDigits", L"tdStringToNumber(\"123456789\")", L"invalid", L"invalid input"},
        {"ToNumberOfNumber", L"tdStringToNumber(5)", L"invalid", L"invalid input"},

        {"CountOverlapping", L"tdSubstringCount(\"aaaa\", \"aa\")", L"3"},
        {"CountSeparate", L"tdSubstringCount(\"abcabc\", \"bc\")", L"2"},
        {"CountInEmptyText", L"tdSubstringCount(\"\", \"\")", L"0"},
        {"CountEmptyPattern", L"tdSubstringCount(\"abc\", \"\")", L"invalid", L"invalid input"},
        {"CountPatternLongerThanText", L"tdSubstringCount(\"ab\", \"abc\")", L"0"},
        {"CountNumberPattern", L"tdSubstringCount(\"\", 5)", L"invalid", L"invalid input"},

        {"RemoveFormatTags", L"tdStringRemoveFormat(\"<b>bold</b> rest\")", L"\"bold rest\""},
        {"RemoveFormatKeepsLoneGreater", L"tdStringRemoveFormat(\"a > b\")", L"\"a > b\""},
        {"RemoveFormatUnclosedTag", L"tdStringRemoveFormat(\"a <b\")", L"\"a \""},
        {"RemoveFormatLessInsideTag", L"tdStringRemoveFormat(\"<<a>b>c\")", L"\"b>c\""},
        {"RemoveFormatKeepsQuotes", L"tdStringRemoveFormat(\"say <i>\\\"hi\\\"</i>\")", L"\"say \\\"hi\\\"\""},
        {"RemoveFormatBracesStayText", L"tdStringRemoveFormat(braces)", L"\"{{tdCount()}}\""},
        {"RemoveFormatOfNumber", L"tdStringRemoveFormat(5)", L"invalid", L"invalid input"},
    };
    RunCases(cases);
    // Several rows pass the braces variable, whose text would call tdCount if it were evaluated.
    EXPECT_EQ(calls, 0);
    // This one line comes from the row that removes the suffix n from "a\n". The cut splits the
    // escape and leaves a backslash that would escape the closing quote, so the answer is an empty
    // string. Comparing the whole log also proves that no other row logged anything.
    EXPECT_EQ(Logged(), L"\"a\\\" is an invalid string. returning empty string.\n");
}

// A cut result reads back as the text it holds, quotes included.
TEST_F(StringTest, CutTextsReadBackUnchanged) {
    // The calls below go to Evaluate directly and not through RunCases, so the test puts the two
    // variables in place itself.
    SetVariables();
    // The text is 8 characters long, so the cut covers all of it. The suffix call below likewise
    // removes 0 characters, and both must give back the full text.
    const auto cut = parser().Evaluate(L"tdSubstring(quote, 0, 8)", false);
    EXPECT_EQ(cut->GetText(), L"say \"hi\"");
    const auto braces = parser().Evaluate(L"tdRemoveSuffix(braces, 0)", false);
    EXPECT_EQ(braces->GetText(), L"{{tdCount()}}");
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace tdl
