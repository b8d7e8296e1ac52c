#include <memory>
#include <string>
#include <vector>

#include "88.Managers/VarParserMgr/ListToken.h"
#include "ExprFixture.h"

namespace tdl {
namespace {

using Calc::Token;
using test::Show;

struct TextCase {
    const char* name;
    const wchar_t* text;
    const wchar_t* result;
    const wchar_t* logged = L"";
};

// Variables: n = 5, f = 1.5, s = "ab", q = a text holding a quote, code = a text that
// reads as a call of tdCount, braces = a text holding a {{...}} group; tdCount counts its
// calls.
class VarParserMgrTest : public test::ExprTest {
protected:
    void SetUp() override {
        ExprTest::SetUp();
        SetUser(L"n", std::make_shared<Token>(5.0));
        SetUser(L"f", std::make_shared<Token>(1.5));
        SetUser(L"s", Token::MakeString(L"ab"));
        SetUser(L"q", Token::MakeString(L"say \"hi\""));
        SetUser(L"code", Token::MakeString(L"tdCount()"));
        SetUser(L"braces", Token::MakeString(L"{{tdCount()}}"));
        mgr().RegisterFunction(L"tdCount", [this](const CVarParserMgr::Args&, Calc::VarParser&) {
            ++calls;
            return std::make_shared<Token>(static_cast<double>(calls));
        });
    }
    template <class F>
    void Run(const TextCase* cases, std::size_t count, F expand) {
        for (std::size_t i = 0; i < count; ++i) {
            const TextCase& c = cases[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(expand(c.text), c.result);
            EXPECT_EQ(Logged(), c.logged);
        }
    }
    int calls = 0;
};

TEST_F(VarParserMgrTest, BracesInText) {
    const TextCase cases[] = {
        {"NoBraces", L"plain text (1 + 2)", L"plain text (1 + 2)"},
        {"Sum", L"a {{1 + 2}} b", L"a 3 b"},
        {"TwoGroups", L"{{n}}-{{s}}", L"5-ab"},
        {"FloatWithSixDecimals", L"{{f}}", L"1.500000"},
        {"NegativeInteger", L"[{{n - 12}}]", L"[-7]"},
        {"InsideQuotesUnchanged", L"\"{{n}}\" {{n}}", L"\"{{n}}\" 5"},
        {"EscapedQuoteDoesNotOpenQuotes", L"\\\"{{n}}", L"\\\"5"},
        {"FailedGroupGivesInvalid", L"x{{1 +}}y", L"xinvalidy",
         L"invalid expression: lack of values\ninvalid calc expression: 1 + \nerror info: \noperator '+' lacks a value on one side\n"},
        {"EmptyGroup", L"a{{}}b", L"ab"},
        {"CloseWithoutOpenLeavesOneBrace", L"a}}b", L"a}b"},
        {"ThirdClosingBraceDropped", L"{{n}}}x{{s}}", L"5xab"},
        {"UnclosedGroupDropped", L"a {{n", L"a "},
        // The literal's own "}}" is a closing pair without a group: one brace stays.
        {"QuotedBracesInsideGroup", L"{{\"}}\" + s}}", L"}ab"},
        {"BracketInsideBracket", L"{{ {{n}} }}", L"{{ {{n}} }}", L"found bracket inside bracket. invalid.\n"},
        {"ValueIsNotExpandedAgain", L"{{braces}}", L"{{tdCount()}}"},
    };
    Run(cases, std::size(cases), [](const std::wstring& t) { return mgr().EvalBracesInText(t, true); });
    EXPECT_EQ(calls, 0);
}

TEST_F(VarParserMgrTest, ParenthesesInText) {
    const TextCase cases[] = {
        {"Sum", L"a (1 + 2) b", L"a 3 b"},
        {"StringRequoted", L"(s + \"c\")", L"\"abc\""},
        {"False", L"(1 == 2)", L"false"},
        {"Empty", L"x()y", L"xy"},
        {"Nested", L"((1 + 2) * 2)", L"6"},
        {"QuotedAtDepthZero", L"\"(1 + 2)\" (n)", L"\"(1 + 2)\" 5"},
        // The group is ( and an unterminated literal, whose INVALID value is no failure.
        {"QuotedCloseEndsGroupEarly", L"(\")\")", L"invalid\")"},
        {"UnclosedDropped", L"a (1 + 2", L"a "},
        {"StrayCloseKept", L"a) (n)", L"a) 5"},
        {"BracesAreNotExpandedHere", L"{{n}}", L"{{n}}"},
    };
    Run(cases, std::size(cases), [](const std::wstring& t) { return mgr().EvalParenthesesInText(t, true); });
}

TEST_F(VarParserMgrTest, ArgumentForms) {
    EXPECT_EQ(mgr().EvalText(L"\"name_{{n}}\""), L"name_5");
    EXPECT_EQ(mgr().EvalText(L"{{s}} (n)"), L"ab (n)");
    EXPECT_EQ(mgr().EvalTextWithParentheses(L"\"{{n}} (n + 1)\""), L"5 6");
    EXPECT_EQ(mgr().EvalTextWithParentheses(L"{{s}} ({{s}} == \"ab\")"), L"ab true");
    EXPECT_EQ(Logged(), L"");

    const TextCase strings[] = {
        {"Integer", L"n - 2", L"3.000000"},
        {"Float", L"f", L"1.500000"},
        {"String", L"s", L"ab"},
        {"QuotedArgument", L"\"\\\"abc\\\"\"", L"abc"},
        {"Bool", L"{{n}} == 5", L"true"},
        {"Blank", L"", L""},
        {"List", L"tdDevTestFunction(tdDevTestFunction())", L"3.000000"},
        {"Failed", L"1 +", L"invalid",
         L"invalid expression: lack of values\ninvalid calc expression: 1 + \nerror info: \noperator '+' lacks a value on one side\n"},
    };
    Run(strings, std::size(strings), [](const std::wstring& t) { return mgr().EvalToString(t); });

    EXPECT_EQ(mgr().EvalToNumber(L"\"{{n}} * 2\""), std::make_pair(10.0, false));
    EXPECT_EQ(mgr().EvalToNumber(L"f"), std::make_pair(1.5, false));
    EXPECT_EQ(Logged(), L"");
    EXPECT_EQ(mgr().EvalToNumber(L"\"s\""), std::make_pair(0.0, true));
    EXPECT_EQ(Logged(), L"\"s\" does not evaluate to a number. result: '\"ab\"'\n");
}

// A text a variable holds (typed by the player, read from a file or a save) is spliced into
// an expression as a string value; what it contains is never run.
TEST_F(VarParserMgrTest, StringValuesOfGroupsStayData) {
    EXPECT_EQ(mgr().EvalToString(L"{{code}}"), L"tdCount()");
    EXPECT_EQ(mgr().EvalToString(L"{{braces}}"), L"{{tdCount()}}");
    EXPECT_EQ(mgr().EvalToString(L"{{q}}"), L"say \"hi\"");
    EXPECT_EQ(mgr().EvalToString(L"{{q}} == q"), L"true");
    EXPECT_EQ(mgr().EvalToString(L"{{s}} + \"c\""), L"abc");
    EXPECT_EQ(mgr().EvalTextWithParentheses(L"({{code}}) {{code}}"), L"\"tdCount()\" tdCount()");
    EXPECT_EQ(mgr().EvalToNumber(L"{{code}}"), std::make_pair(0.0, true));
    EXPECT_EQ(Logged(), L"{{code}} does not evaluate to a number. result: '\"tdCount()\"'\n");
    // A string literal's group takes the value as text inside the literal, once.
    EXPECT_EQ(Show(*parser().Evaluate(L"\"<{{braces}}>\"", true)), L"STRING \"<{{tdCount()}}>\"");
    // Numbers still read as numbers, so they keep building names and sums.
    EXPECT_EQ(mgr().EvalToString(L"{{n}}{{n}} + 1"), L"56.000000");
    EXPECT_EQ(calls, 0);
    // Failure messages show the text as written out, not the placeholders.
    EXPECT_EQ(mgr().EvalToString(L"{{s}} 1"), L"invalid");
    EXPECT_EQ(Logged(), L"invalid expression: no ops, but 2+ values\ninvalid calc expression: ab 1 \nerror info: "
                        L"\ntwo values with no operator between them\n");
    EXPECT_EQ(calls, 0);
}

TEST_F(VarParserMgrTest, VariableLookupRules) {
    locals[L"both"].value = Token::MakeString(L"local");
    SetUser(L"both", Token::MakeString(L"user"));
    backlog = 1.0;
    struct Case {
        const char* name;
        const wchar_t* text;
        const wchar_t* shown;
        const wchar_t* logged;
    } const cases[] = {
        {"QuotedName", L"\"a\\\"b\"", L"STRING \"a\"b\"", L""},
        {"NumberInSinglePrecision", L"0.1", L"FLOAT 0.10000000149011612", L""},
        {"RoundsToWhole", L"12345678.9", L"INTEGER 12345679", L""},
        {"NineDigitsAreAName", L"123456789", L"UNDEFINED undefined",
         L"(warning) [getVariableValue] value:'123456789' DOES NOT EXIST\n"},
        {"BacklogIsFloat", L"vn_backlog_pos", L"FLOAT 1", L""},
        {"LocalFirst", L"both", L"STRING \"local\"", L""},
        {"Empty", L"", L"UNDEFINED undefined", L"(warning) [getVariableValue] var name is empty\n"},
        {"Missing", L"nope", L"UNDEFINED undefined", L"(warning) [getVariableValue] value:'nope' DOES NOT EXIST\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Show(*mgr().getVariableValue(c.text, false)), c.shown);
        EXPECT_EQ(Logged(), c.logged);
    }
    backlog.reset();
    EXPECT_EQ(Show(*mgr().getVariableValue(L"vn_backlog_pos", false)), L"FLOAT 0");

    User(L"broken").value.reset();
    EXPECT_EQ(Show(*mgr().getVariableValue(L"broken", false)), L"UNDEFINED undefined");
    const std::wstring broken = Logged();
    EXPECT_NE(broken.find(L"FAILED CHECK: var.value \n"), std::wstring::npos);
    EXPECT_NE(broken.find(L"FUNCTION:getVariableValue\n"), std::wstring::npos) << broken;

    // Fetched for writing, the variable gets an entry for the current line (a copy of the
    // latest), and that entry's token is handed out.
    const Calc::Token* before = User(L"n").value.get();
    const auto written = mgr().getVariableValue(L"n", true);
    EXPECT_NE(written.get(), before);
    EXPECT_EQ(written.get(), User(L"n").value.get());
    EXPECT_EQ(User(L"n").created_at, L"test.txt:7");
    EXPECT_EQ(mgr().getVariableValue(L"n", true).get(), written.get());
}

// A small user table is walked and a large one hashed; at every size in between a name
// finds its own variable among names of its length and first letter, and a missing one
// finds none.
TEST_F(VarParserMgrTest, UserNamesAreToldApartAtEveryTableSize) {
    const auto name = [](int k) { return L"v" + std::to_wstring(100 + k); };
    std::vector<std::shared_ptr<Token>> values;
    for (int k = 0; k < 24; ++k) {
        values.push_back(std::make_shared<Token>(static_cast<double>(k)));
        SetUser(name(k), values.back());
        for (int j = 0; j <= k; ++j) {
            EXPECT_EQ(mgr().getVariableValue(name(j), false).get(), values[j].get()) << k << ' ' << j;
        }
        EXPECT_EQ(Show(*mgr().getVariableValue(name(99), false)), L"UNDEFINED undefined") << k;
        EXPECT_EQ(Logged(), L"(warning) [getVariableValue] value:'v199' DOES NOT EXIST\n") << k;
    }
}

// A name handed to a function is taken for writing, so it is stamped with the location of
// the moment, the names after the first one of a call too, whatever the reads kept.
TEST_F(VarParserMgrTest, NamesHandedToAFunctionAreStampedWherever) {
    RegisterProbeFunctions();
    SetUser(L"p", std::make_shared<Token>(1.0));
    SetUser(L"q", std::make_shared<Token>(2.0));
    for (const bool locals : {true, false}) {
        if (!locals) mgr().SetScriptLocalsSource(nullptr);
        for (const wchar_t* where : {L"a.txt:1", L"a.txt:2"}) {
            SCOPED_TRACE(testing::Message() << locals << ' ' << testing::PrintToString(std::wstring(where)));
            location = where;
            EXPECT_EQ(Eval(L"tdArgs(p, q)"), L"STRING \"[INTEGER 1][INTEGER 2]\"");
            EXPECT_EQ(User(L"p").created_at, where);
            EXPECT_EQ(User(L"q").created_at, where);
        }
    }
}

TEST_F(VarParserMgrTest, WithoutACoreNothingIsLookedUp) {
    CoreMgr::Destroy();
    EXPECT_EQ(Show(*mgr().getVariableValue(L"n", false)), L"UNDEFINED undefined");
    EXPECT_EQ(Logged(), L"coremgr doesn't exist!\n");
    CoreMgr::Create(&app);
}

TEST_F(VarParserMgrTest, FunctionTableKeepsTheFirstRegistration) {
    mgr().RegisterFunction(L"tdCount", [](const CVarParserMgr::Args&, Calc::VarParser&) { return Token::MakeTrue(); });
    EXPECT_EQ(Show(*parser().Evaluate(L"tdCount()", true)), L"INTEGER 1");
    CVarParserMgr::Args args{nullptr};
    EXPECT_EQ(mgr().getFunctionEval(L"tdCount", std::move(args)), nullptr);
    EXPECT_NE(Logged().find(L"FAILED CHECK: val \n"), std::wstring::npos);
    EXPECT_NE(mgr().GetVarParser(), nullptr);
}

}  // namespace
}  // namespace tdl
