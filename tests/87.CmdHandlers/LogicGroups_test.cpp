#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// Groupings of "&&" and "||" played as script lines give what the same groupings give in
// C++: a false left side of "&&" makes its own group false, and the expression around the
// group reads on. Every place a script writes an expression, with the evaluator's caches
// on and off.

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

class LogicGroupsTest : public ParserTestBase {};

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
            runner.reset();
            notes.clear();
            Runner();
            CVarParserMgr::GetInstance().GetVarParser()->SetCaching(caching);
            StartMain(script);
            runner->RunUntilIdle();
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

}  // namespace
}  // namespace tdl::test
