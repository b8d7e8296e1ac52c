/*
 * Runs one table of lines through both forms of tokenizeLine: the one that returns a new list and
 * the one that fills a list passed in. Each row holds a line, the two options and the exact tokens
 * expected, and both parameterised tests run once per row, so a new row needs no further code. The
 * rows pin down what separates tokens, how far a quoted run reaches and where a comment begins.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl {
namespace {

// The name becomes the last part of the generated test's name, so it must be unique in the table
// and use only characters gtest accepts there, such as letters and digits.
struct TokenizeCase {
    const char* name;
    std::wstring line;
    // When set, everything from a token-opening // to the end of the line becomes one last token
    // with its inner spacing kept; otherwise that part is dropped.
    bool keep_comment;
    // When set, a quoted run glued to words becomes a token of its own: w"a b"c gives three tokens
    // instead of one.
    bool split_quotes;
    std::vector<std::wstring> expected;
};

const TokenizeCase kCases[] = {
    {"EmptyLine", L"", false, false, {}},
    {"OnlyBlanks", L" \t\v ", false, false, {}},
    {"SingleBlanksBetweenTokens", L"{ 13 \"a b\" x", false, false, {L"{", L"13", L"\"a b\"", L"x"}},
    {"BlanksProduceNoEmptyTokens", L"  bg \t name\v\vx  ", false, false, {L"bg", L"name", L"x"}},
    {"CarriageReturnStaysInLastToken", L"bg name\r", false, false, {L"bg", L"name\r"}},
    {"CarriageReturnInsideIsOrdinary", L"a\rb c", false, false, {L"a\rb", L"c"}},
    {"FormFeedIsNoBlank", L"a\fb", false, false, {L"a\fb"}},
    {"EmptyQuotesKeepTogether", L"\"\"", false, false, {L"\"\""}},
    {"EmptyQuotesKeepTogetherSplit", L"\"\"", false, true, {L"\"\""}},
    {"QuotedRunWithEscapes", L"text \"say \\\"hi\\\" now\"", false, false, {L"text", L"\"say \\\"hi\\\" now\""}},
    {"QuotedRunGluedToWordsStaysOne", L"w\"a b\"c last", false, false, {L"w\"a b\"c", L"last"}},
    {"QuotedRunGluedToWordsSplit", L"w\"a b\"c last", false, true, {L"w", L"\"a b\"", L"c", L"last"}},
    {"CommentDropped", L"bg name // a   remark here", false, false, {L"bg", L"name"}},
    {"CommentKeptWithItsSpacing", L"bg name // a   remark here", true, false, {L"bg", L"name", L"// a   remark here"}},
    {"CommentGluedToText", L"bg //remark  x", true, false, {L"bg", L"//remark  x"}},
    {"TwoSlashesAtEndDropped", L"bg name //", false, false, {L"bg", L"name"}},
    {"TwoSlashesAtEndKept", L"bg name //", true, false, {L"bg", L"name", L"//"}},
    {"SlashesInsideTokenAreNoComment", L"open http://x.y z", false, false, {L"open", L"http://x.y", L"z"}},
    {"SingleSlashIsNoComment", L"a / b", false, false, {L"a", L"/", L"b"}},
    {"SlashesInsideQuotesAreNoComment", L"text \"a // b\" c", false, false, {L"text", L"\"a // b\"", L"c"}},
    {"CutOutQuoteIsNeverComment", L"x\"//a\"", false, true, {L"x", L"\"//a\""}},
    {"UnclosedQuoteRunsToTheEnd", L"text \"open  run  ", false, false, {L"text", L"\"open  run  "}},
    {"UnclosedQuoteSplitRunsToTheEnd", L"text ab\"open  run", false, true, {L"text", L"ab", L"\"open  run"}},
    {"BackslashOutsideQuoteOrdinary", L"a\\ \\\"b c\"", false, false, {L"a\\", L"\\\"b c\""}},
    {"EscapedQuoteDoesNotClose", L"\"a\\\" b\" c", false, false, {L"\"a\\\" b\"", L"c"}},
};

class TokenizeTest : public testing::TestWithParam<TokenizeCase> {};

TEST_P(TokenizeTest, SplitsAsExpected) {
    const TokenizeCase& c = GetParam();
    EXPECT_EQ(NHelper::tokenizeLine(c.line, {.keep_comment = c.keep_comment, .split_quotes = c.split_quotes}),
              c.expected);
}

// The form that fills a list in use: the list's earlier tokens, more or fewer, leave no
// trace, and its answer tells whether the tokens joined give the line back.
TEST_P(TokenizeTest, FillsAListInUseAndTellsWhetherTheTokensRejoin) {
    const TokenizeCase& c = GetParam();
    const NHelper::TokenizeOptions options{.keep_comment = c.keep_comment, .split_quotes = c.split_quotes};
    // No row expects more than four tokens, so the six earlier ones must be cut back, while the
    // empty list must grow.
    for (std::vector<std::wstring> tokens :
         {std::vector<std::wstring>{}, std::vector<std::wstring>{L"a long earlier token", L"x"},
          std::vector<std::wstring>(6, L"earlier")}) {
        const bool rejoins = NHelper::tokenizeLine(std::wstring_view(c.line), options, tokens);
        EXPECT_EQ(tokens, c.expected);
        // Joining puts one blank between tokens, so a line of single blanks rejoins, while doubled
        // blanks outside quotes, a dropped comment or a split quoted run give false.
        EXPECT_EQ(rejoins, NHelper::joinTokens(c.expected) == c.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TokenizeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TokenizeCase>& test) { return test.param.name; });

}  // namespace
}  // namespace tdl
