/*
 * Splits short expression texts into tokens and compares the result, written out as one string,
 * with a table of expected strings. The fixture's helper drives the parser's NextToken from
 * position 0 to the end of the text, so a row checks where each token ends as well as what it is.
 * Each test walks its own table, and the string test first sets a user variable that one of its
 * rows reads.
 */
#include "89.Misc/HelperText.h"
#include "ExprFixture.h"

namespace tdl {
namespace {

using Calc::TokenType;
using test::Show;

class TokeniserTest : public test::ExprTest {
protected:
    // Every token of a text, as "TYPE text" lines joined by " | ", blanks skipped the way
    // Evaluate skips them.
    std::wstring Tokens(const std::wstring& text) {
        std::wstring out;
        int pos = 0;
        while (pos < static_cast<int>(text.size())) {
            // Blanks are stepped over here, so trailing blanks end the loop without adding a
            // token.
            if (NHelper::isSpaceChar(text[static_cast<std::size_t>(pos)])) {
                ++pos;
                continue;
            }
            // The loop moves past a token only through pos, which NextToken has to advance; a call
            // that left it unchanged would repeat forever.
            const auto token = parser().NextToken(text, pos);
            if (!out.empty()) out += L" | ";
            // The number after @ is the TokenType value. It tells apart operators that Show labels
            // alike as "other", and it ties the tables to the enum: renumbering TokenType breaks
            // the expected strings.
            out += Show(*token) + L"@" + std::to_wstring(static_cast<int>(token->type));
        }
        return out;
    }
};

// At most two characters join, so "<<=" gives "<<" then "=", and "***" gives "**" then "*".
TEST_F(TokeniserTest, OperatorsTakeTheLongestMatchOfTwoCharacters) {
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* tokens;
    } const cases[] = {
        {"LessEqual", L"a<=b", L"IDENTIFIER a@7 | other <=@27 | IDENTIFIER b@7"},
        {"ShiftThenAssign", L"a<<=b", L"IDENTIFIER a@7 | other <<@34 | other =@11 | IDENTIFIER b@7"},
        {"Comparisons", L"< >= >>", L"other <@25 | other >=@28 | other >>@35"},
        {"EqualAndAssign", L"== = !=!", L"other ==@36 | other =@11 | other !=@37 | other !@14"},
        {"Logic", L"&&&|||", L"other &&@33 | other &@31 | other ||@32 | other |@30"},
        {"PowerAndTimes", L"***", L"other **@29 | other *@15"},
        {"PlusNeverCombines", L"+=", L"other +@12 | other =@11"},
        {"Singles", L"%,-/()[]",
         L"other %@17 | other ,@38 | other -@13 | other /@16 | other (@39 | other )@40 | other [@43 | other ]@44"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST_F(TokeniserTest, NumberLiterals) {
    // 400 nines exceed the largest double, about 1.8e308, and yield an invalid token, while the
    // 1e-401 built below is too small for a double and reads as 0. Both strings must outlive the
    // table, which keeps only their c_str() pointers.
    const std::wstring huge(400, L'9');
    const std::wstring tiny = L"00." + std::wstring(400, L'0') + L"1";
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* tokens;
    } const cases[] = {
        {"Float", L"1.5", L"FLOAT 1.5@5"},
        {"Integer", L"7", L"INTEGER 7@4"},
        {"TrailingPointIsFloat", L"7.", L"FLOAT 7@5"},
        {"PointZeroIsFloat", L"2.0", L"FLOAT 2@5"},
        {"SecondPointStartsAnIdentifier", L"1.2.3", L"FLOAT 1.2@5 | IDENTIFIER .3@7"},
        {"PastInt32IsIntMin", L"3000000000", L"INTEGER -2147483648@4"},
        {"DoublePrecision", L"0.1", L"FLOAT 0.1@5"},
        {"SignIsAnOperator", L"-5", L"other -@13 | INTEGER 5@4"},
        {"DigitThenName", L"1x", L"INTEGER 1@4 | IDENTIFIER x@7"},
        {"NameWithDigit", L"x1", L"IDENTIFIER x1@7"},
        {"BeyondDoubleIsInvalid", huge.c_str(), L"INVALID invalid@1"},
        {"BelowDoubleIsZero", tiny.c_str(), L"FLOAT 0@5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
}

TEST_F(TokeniserTest, IdentifiersKeywordsAndStrings) {
    // Must precede the Tokens calls, because {{n}} is expanded while the string is being read; 5.0
    // appears there as "5".
    SetUser(L"n", std::make_shared<Calc::Token>(5.0));
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* tokens;
    } const cases[] = {
        {"Keywords", L"true false undefined let",
         L"BTRUE true@46 | BFALSE false@47 | UNDEFINED undefined@0 | other let@45"},
        {"KeywordsAreCaseSensitive", L"True", L"IDENTIFIER True@7"},
        {"GroupedName", L"tdMath::sin(x)", L"IDENTIFIER tdMath::sin@7 | other (@39 | IDENTIFIER x@7 | other )@40"},
        {"PointsAndQuotesInNames", L"a.b c\"d \u5909", L"IDENTIFIER a.b@7 | IDENTIFIER c\"d@7 | IDENTIFIER \u5909@7"},
        {"String", L"\"a b\"", L"STRING \"a b\"@6"},
        {"EscapedQuoteStays", L"\"a\\\"b\"", L"STRING \"a\\\"b\"@6"},
        {"BracesExpandInside", L"\"n={{n}}\"", L"STRING \"n=5\"@6"},
        {"Unterminated", L"\"abc", L"INVALID invalid@1"},
        {"UnterminatedByEscape", L"\"abc\\\" + 1", L"INVALID invalid@1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Tokens(c.text), c.tokens);
    }
    // Checked after the loop so that it covers every row: even the unterminated strings, which
    // give an invalid token, log nothing.
    EXPECT_EQ(Logged(), L"");
}

}  // namespace
}  // namespace tdl
