#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "support/ReferenceEntries.h"

// Groupings of "&&" and "||" played as script lines give what the same groupings give in
// C++, and expressions played at every place a script writes one give their values worked
// out by hand: a false left side of "&&" skips only its right operand, an operator inside a
// call's parentheses belongs to its argument, and the line's groups are worked out once
// whatever the command (a pop or a push in them happens once). With the evaluator's step
// reading and with its compiled forms.

namespace tdl::test {
namespace {

using testing::IsEmpty;

// The script's variables, as C++ reads them.
constexpr bool t = true;
constexpr bool f = false;
constexpr std::string_view a = "y";
constexpr std::string_view b = "x";
constexpr const char* kVariables = "datavar t = true\ndatavar f = false\ndatavar a = \"y\"\ndatavar b = \"x\"\n";

struct Grouping {
    const char* text;  // the expression as the script writes it, fully parenthesised
    bool value;        // the same expression worked out by C++
};

// Fully parenthesised, so that C++'s precedence and the engine's left-to-right reading agree.
#define TDL_GROUPING(expression) \
    Grouping { #expression, (expression) }

const Grouping kGroupings[] = {
    TDL_GROUPING((t || (f && t))),
    TDL_GROUPING(((f && t) || t)),
    TDL_GROUPING((t || ((1 == 2) && (1 == 1)))),
    TDL_GROUPING((((a == "x") && (b == "y")) || ((a == "y") && (b == "x")))),
    TDL_GROUPING((((a == "y") && (b == "y")) || ((a == "x") && (b == "x")))),
    TDL_GROUPING(((f && t) || (f && t))),
    TDL_GROUPING((!(f && t) && t)),
    TDL_GROUPING((((t && f) || t) && (f || (t && t)))),
    TDL_GROUPING(((t && (f || (t && f))) || f)),
    TDL_GROUPING((f && (t || t))),
    TDL_GROUPING(((t && t) && (t && f))),
    TDL_GROUPING((((f && t) || (t && f)) || ((t && t) && (t || f)))),
    TDL_GROUPING(((f && ((f && t) || t)) || (t && ((f && t) || t)))),
};

#undef TDL_GROUPING

// Where a script writes an expression: the line that runs `text` and makes the probe note
// its value as "true" or "false".
struct Place {
    const char* name;
    std::string (*line)(const std::string& text);
};

const Place kPlaces[] = {
    {"an assignment", [](const std::string& text) { return "datavar r = " + text + "\nnote {{r}}\n"; }},
    {"a condition", [](const std::string& text) { return "if " + text + " note true else note false\n"; }},
    {"braces", [](const std::string& text) { return "note {{" + text + "}}\n"; }},
    {"a command's argument", [](const std::string& text) { return "note " + text + "\n"; }},
};

// Before each expression: t and f, and a deck of two sevens that the expressions pop from
// and push to.
constexpr const char* kBefore = "datavar t = true\ndatavar f = false\ndatavar deck = tdCreateVarList(2, 7)\n";

struct Expression {
    const char* text;   // parenthesised, as a script writes a group
    const char* value;  // worked out by hand, as the log prints it
};

const Expression kExpressions[] = {
    // A pop leaves one card of two, a push three: popped or pushed twice, they would leave 0
    // or 4.
    {"(tdSize(tdListPopFront(deck)))", "1"},
    {"(tdSize(tdListPushBack(deck, 9)))", "3"},
    {"(f && t || t)", "true"},
    {"(f && nope || t)", "true"},
    {"(t && f || t)", "true"},
    {"((f && nope) || t)", "true"},
    {"(f && nope || f)", "false"},
    {"(f || t && f)", "false"},
    {"(f && !nope[0] || t && t)", "true"},
    {"(f && tdNope(nope) || (f && (nope)) || t)", "true"},
    {"(f && tdListPopFront(deck) || (tdSize(deck) == 2))", "true"},
    {"(tdSize(tdCreateVarList(2, t && t)))", "2"},
    {"(tdSize(tdCreateVarList(1 + 1, f && nope || t)))", "2"},
    {"(tdCreateVarList(2, f && nope)[1] || t && f)", "false"},
};

// Where a script writes one of those expressions: the line that works out expression `k` and
// makes the probe note its value.
struct ExpressionPlace {
    const char* name;
    std::string (*line)(const Expression& expression, const std::string& k);
};

const ExpressionPlace kExpressionPlaces[] = {
    {"var", [](const Expression& e,
               const std::string& k) { return "var r" + k + " = " + e.text + "\nnote {{r" + k + "}}\n"; }},
    {"datavar", [](const Expression& e,
                   const std::string& k) { return "datavar d" + k + " = " + e.text + "\nnote {{d" + k + "}}\n"; }},
    {"if",
     [](const Expression& e, const std::string&) {
         return "if (" + std::string(e.text) + " == " + e.value + ") note " + e.value + " else note other\n";
     }},
    {"a command's group", [](const Expression& e, const std::string&) { return "note " + std::string(e.text) + "\n"; }},
    {"braces in a text",
     [](const Expression& e, const std::string&) { return "note {{" + std::string(e.text) + "}}\n"; }},
};

class LogicGroupsTest : public ParserTestBase {
protected:
    // Plays `script` to its end with the evaluator's caches and compiled forms on or off.
    void Play(const std::string& script, bool caching) {
        runner.reset();
        notes.clear();
        Runner();
        CVarParserMgr::GetInstance().GetVarParser()->SetCaching(caching);
        StartMain(script);
        runner->RunUntilIdle();
    }
    // What the run logged, its jumps and waits left out.
    std::vector<std::wstring> Reported() {
        std::vector<std::wstring> reported = Messages();
        std::erase_if(reported, [](const std::wstring& entry) {
            return entry.starts_with(L"\n[warp_to_bookmark]") || entry.starts_with(L"setting parser idx");
        });
        return reported;
    }
};

TEST_F(LogicGroupsTest, EachGroupingGivesWhatCxxGivesAtEveryPlace) {
    for (const bool caching : {true, false}) {
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(std::string(place.name) + (caching ? ", cached" : ", not cached"));
            std::string script = kVariables;
            std::vector<std::wstring> expected;
            for (const Grouping& grouping : kGroupings) {
                script += place.line(grouping.text);
                expected.push_back(grouping.value ? L"true" : L"false");
            }
            Play(script, caching);
            EXPECT_EQ(notes, expected);
            EXPECT_THAT(Messages(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
        }
    }
}

// What is right of a false "&&" in its group is not read, so a name there need not exist;
// the rest of the expression is read as always.
TEST_F(LogicGroupsTest, AFalseAndLeavesTheRestOfItsGroupUnread) {
    StartMain(std::string(kVariables) +
              "datavar r = ((f && nope) || t)\n"
              "datavar s = ((f && tdNope(1)) || (t && (f && nope[2])))\n"
              "if ((f && nope) || (a == \"y\")) datavar u = 1\n");
    runner->RunUntilIdle();
    EXPECT_EQ(runner->Var(L"r"), L"true");
    EXPECT_EQ(runner->Var(L"s"), L"false");
    EXPECT_EQ(runner->Var(L"u"), L"1");
    EXPECT_THAT(Messages(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

TEST_F(LogicGroupsTest, EachExpressionGivesItsValueAtEveryPlace) {
    for (const bool caching : {false, true}) {
        for (const int runs : {1, 3}) {
            for (const ExpressionPlace& place : kExpressionPlaces) {
                SCOPED_TRACE(std::string(place.name) + (caching ? ", compiled" : ", step by step") + ", " +
                             std::to_string(runs) + " run(s)");
                std::string script = "datavar run = 0\nbookmark again\n";
                std::vector<std::wstring> expected;
                for (int k = 0; k < static_cast<int>(std::size(kExpressions)); ++k) {
                    script += kBefore + place.line(kExpressions[k], std::to_string(k));
                }
                script += "datavar run += 1\nif (run < " + std::to_string(runs) + ") jump again\n";
                for (int run = 0; run < runs; ++run) {
                    for (const Expression& e : kExpressions)
                        expected.emplace_back(e.value, e.value + std::strlen(e.value));
                }
                Play(script, caching);
                EXPECT_EQ(notes, expected);
                EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
            }
        }
    }
}

// A command that waits for a file runs again with the values its groups had: a line's groups
// are worked out once a run of the line, and again at each run of it in a loop.
TEST_F(LogicGroupsTest, ACommandRunAgainAfterAWaitForAFileKeepsItsValues) {
    ScriptRunner& run = StartMain(
        "datavar deck = tdCreateVarList(2, 7)\nbookmark again\nfetch (tdSize(tdListPopFront(deck))) | note "
        "{{tdSize(deck)}}\nif (tdSize(deck) > 0) jump again\n");
    std::vector<std::wstring> fetched;
    run.AddCommand(L"fetch", [&fetched](const ParseInfo& info) {
        fetched.push_back(info.tokens.at(1));
        return fetched.size() % 2 == 1 ? CommandResult::wait_threaded_fetch : CommandResult::success;
    });
    run.StepFrames(10);
    EXPECT_EQ(fetched, (std::vector<std::wstring>{L"1", L"1", L"0", L"0"}));
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"1", L"0"}));
    EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

// The if entry's example of a false "&&" and of a "&&" inside a call's parentheses runs both
// of its commands, with nothing logged.
TEST_F(LogicGroupsTest, TheReferencesConditionsRunTheirCommands) {
    const std::string entry = ReferenceEntry("if");
    const std::string label = "Both lines below run\ntheir command:\n\n```\n";
    const std::size_t block = entry.find(label);
    ASSERT_NE(block, std::string::npos) << "the entry shows no such conditions";
    const std::size_t start = block + label.size();
    StartMain(entry.substr(start, entry.find("```", start) - start));
    runner->RunUntilIdle();
    EXPECT_EQ(runner->Var(L"greet"), L"1");
    EXPECT_EQ(runner->Var(L"pair"), L"1");
    EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

}  // namespace
}  // namespace tdl::test
