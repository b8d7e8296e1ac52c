#include <pugixml.hpp>

#include <optional>
#include <sstream>
#include <string>

#include "ParserTestBase.h"
#include "support/SteeredServices.h"

namespace tdl::test {
namespace {

using testing::Contains;
using Ranges = Parser::ReadlineRanges;

// The main parser's tracker with a global document of the test's own, put in place of the
// game-state manager's once the engine has started.
class ReadlineTrackerTest : public ParserTestBase {
protected:
    void TearDown() override { services.reset(); }

    Parser& Start(const std::string& text, ScriptRunner::Options options = {}) {
        services.reset();
        StartMain(text, std::move(options));
        services.emplace().globalDocument = [this] { return &global; };
        return *Mgr().MainParser();
    }
    Parser& Main(ScriptRunner::Options options = {}) { return Start("note 1\n", std::move(options)); }

    // Visits each line in turn as the reading loop does; answers whether each counted as read.
    std::vector<bool> Visit(Parser& parser, const std::vector<int>& lines) {
        std::vector<bool> read;
        for (const int line : lines) {
            parser.run_info.readlineno = line;
            read.push_back(parser.GetCurReadlineRange().second);
            parser.UpdateCurReadlineTracker();
        }
        return read;
    }

    void SetSysVar(const wchar_t* name, const VNVar& value) { Sys().userVars.pushCurVal()[name] = value; }
    bool SkipOn() { return Sys().userVars.getCurVal(true).at(L"vn_sysTextSkipOn").GetBool(); }

    std::string GlobalText() {
        std::ostringstream out;
        global.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    }

    pugi::xml_document global;
    std::optional<SteeredServices> services;
};

struct RangeCase {
    const char* name;
    Ranges start;
    std::vector<int> lines;
    std::vector<bool> read;
    Ranges end;
};

class ReadRangesTest : public ReadlineTrackerTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(ReadRangesTest, RecordsHowFarTheReaderGot) {
    const RangeCase& c = GetParam();
    Parser& main = Main();
    main.run_info._readline_tracker = c.start;
    EXPECT_EQ(Visit(main, c.lines), c.read);
    EXPECT_EQ(main.run_info._readline_tracker, c.end);
}

const RangeCase kRanges[] = {
    {"FreshScriptStartsUnread", {}, {1, 2}, {false, false}, {{1, 2}}},
    {"ReadingOnExtendsTheRange", {}, {1, 2, 3, 4}, {false, false, false, false}, {{1, 4}}},
    {"JumpBackFindsReadLines", {{1, 10}}, {3, 4, 9, 10}, {true, true, true, false}, {{1, 10}}},
    {"JumpForwardStartsANewRange", {{1, 10}}, {50, 51}, {false, false}, {{1, 10}, {50, 51}}},
    {"TouchingRangesMergeAtTheEndLine", {{1, 11}, {12, 20}}, {11}, {true}, {{1, 20}}},
};

INSTANTIATE_TEST_SUITE_P(Parser, ReadRangesTest, testing::ValuesIn(kRanges),
                         [](const auto& test) { return std::string(test.param.name); });

// The reading loop takes the update's answer for the line instead of looking the line up
// again: the answer must be that look-up's, with the ranges already as it leaves them.
TEST_F(ReadlineTrackerTest, UpdateAnswersAsALookUpAfterIt) {
    struct Case {
        const char* name;
        Ranges start;
        int line;
        bool read;
        Ranges end;
    };
    const Case cases[] = {
        {"InsideARange", {{1, 10}}, 5, true, {{1, 10}}},
        {"AtTheEndOfARange", {{1, 5}}, 5, false, {{1, 5}}},
        {"ExtendsARange", {{1, 4}}, 5, false, {{1, 5}}},
        {"ExtendsARangeIntoTheNext", {{1, 4}, {6, 9}}, 5, true, {{1, 9}}},
        {"StartsARange", {{1, 4}}, 8, false, {{1, 4}, {8, 8}}},
        {"StartsARangeJoiningTheNext", {{1, 4}, {9, 12}}, 8, true, {{1, 4}, {8, 12}}},
        {"StartsARangeBeforeTheFirst", {{10, 12}}, 5, false, {{5, 5}, {10, 12}}},
        {"StartsARangeJoiningTheFirst", {{6, 9}}, 5, true, {{5, 9}}},
    };
    Parser& main = Main();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main.run_info._readline_tracker = c.start;
        main.run_info.readlineno = c.line;
        EXPECT_EQ(main.UpdateCurReadlineTracker(), std::optional<bool>(c.read));
        EXPECT_EQ(main.run_info._readline_tracker, c.end);
        EXPECT_EQ(main.GetCurReadlineRange().second, c.read);
        EXPECT_EQ(main.run_info._readline_tracker, c.end);
    }
}

struct SkipCase {
    const char* name;
    TextReadMethod before;
    std::uint8_t skipMethod;
    bool skipOn;
    bool autoOn;
    bool normalForce;
    float version;
    int line;  // with the ranges {1, 10}: below 10 read, above unread
    TextReadMethod after;
    bool skipOnAfter;
    bool skipFinLogged;
};

class TextReadDecisionTest : public ReadlineTrackerTest, public testing::WithParamInterface<SkipCase> {};

TEST_P(TextReadDecisionTest, DecidesTheTextReadMethod) {
    const SkipCase& c = GetParam();
    Parser& main = Main();
    main.run_info._readline_tracker = {{1, 10}};
    SetSysVar(L"vn_sysTextSkipOn", VNVar(c.skipOn, VNVarRange::SYSTEM));
    SetSysVar(L"vn_sysTextAutoOn", VNVar(c.autoOn, VNVarRange::SYSTEM));
    SetSysVar(L"vn_sysTextNormalForce", VNVar(c.normalForce, VNVarRange::SYSTEM));
    SetSysVar(L"vn_sysTextReadVersion", VNVar(c.version, VNVarRange::SYSTEM));
    Sys().sysTextReadMethod = c.before;
    Sys().sysTextSkipMethod = c.skipMethod;
    runner->Log();
    main.run_info.readlineno = c.line;
    main.UpdateCurReadlineTracker();
    EXPECT_EQ(Sys().sysTextReadMethod, c.after);
    EXPECT_EQ(SkipOn(), c.skipOnAfter);
    const std::wstring fin = L"\n...skip fin. out of range (skipmode:1, s:/scripts/main.txt, l:" +
                             std::to_wstring(c.line) + L") (skiprange:1~10)";
    EXPECT_EQ(testing::Matches(Contains(fin))(runner->Log()), c.skipFinLogged);
    EXPECT_THAT(runner->FailedChecks(), testing::IsEmpty());
}

using M = TextReadMethod;
const SkipCase kSkips[] = {
    {"ReadLineKeepsSkipping", M::skip, 1, true, false, false, 0, 5, M::skip, true, false},
    {"ReadLineReadsAutomatically", M::normal, 1, false, true, false, 0, 5, M::automatic, false, false},
    {"SkipReadOnlyStopsAtUnreadLine", M::skip, 1, true, true, false, 0, 30, M::automatic, false, true},
    {"VersionOneKeepsTheSkipSwitch", M::skip, 1, true, false, false, 1, 30, M::normal, true, true},
    {"SkipAllRunsThroughUnreadText", M::skip, 0, true, false, false, 0, 30, M::skip, true, false},
    {"NormalForceWins", M::skip, 1, true, true, true, 0, 5, M::normal, true, false},
};

INSTANTIATE_TEST_SUITE_P(Parser, TextReadDecisionTest, testing::ValuesIn(kSkips),
                         [](const auto& test) { return std::string(test.param.name); });

// The tracker keeps what it looked up in the user table from line to line: a table changed
// between two lines is read as it now stands, whether an entry went and came back, the
// table was assigned over or a value changed in place.
TEST_F(ReadlineTrackerTest, KeptLookupsFollowTheTableBetweenLines) {
    struct Step {
        const char* name;
        void (*change)(SysVars::UserVars& vars);
        TextReadMethod after;
    };
    const Step steps[] = {
        {"EntryErasedAndMadeAgain",
         [](SysVars::UserVars& vars) {
             vars.erase(L"vn_sysTextSkipOn");
             vars[L"vn_sysTextSkipOn"] = VNVar(false, VNVarRange::SYSTEM);
         },
         TextReadMethod::normal},
        {"TableAssignedOver",
         [](SysVars::UserVars& vars) {
             SysVars::UserVars copy = vars;
             copy[L"vn_sysTextSkipOn"] = VNVar(true, VNVarRange::SYSTEM);
             vars = copy;
         },
         TextReadMethod::skip},
        {"ValuesChangedInPlace",
         [](SysVars::UserVars& vars) {
             vars.find(L"vn_sysTextSkipOn")->second.SetFromBool(false);
             vars.find(L"vn_sysTextAutoOn")->second.SetFromBool(true);
         },
         TextReadMethod::automatic},
        {"EntryErased",
         [](SysVars::UserVars& vars) {
             vars.erase(L"vn_sysTextSkipOn");
             vars.erase(L"vn_sysTextAutoOn");
         },
         TextReadMethod::normal},
    };
    Parser& main = Main();
    main.run_info._readline_tracker = {{1, 10}};
    SetSysVar(L"vn_sysTextSkipOn", VNVar(true, VNVarRange::SYSTEM));
    Visit(main, {5});
    ASSERT_EQ(Sys().sysTextReadMethod, TextReadMethod::skip);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(Sys().userVars.getCurVal(true));
        Visit(main, {5});
        EXPECT_EQ(Sys().sysTextReadMethod, step.after);
    }
    // The erased names came back at their first use.
    EXPECT_TRUE(Sys().userVars.getCurVal(true).contains(L"vn_sysTextSkipOn"));
}

TEST_F(ReadlineTrackerTest, NormalForceStillExtendsTheRanges) {
    Parser& main = Main();
    SetSysVar(L"vn_sysTextNormalForce", VNVar(true, VNVarRange::SYSTEM));
    Visit(main, {1, 2, 3});
    EXPECT_EQ(main.run_info._readline_tracker, (Ranges{{1, 3}}));
}

TEST_F(ReadlineTrackerTest, OnlyTheMainParserInPlayModeIsTracked) {
    Script("sub.txt", "note s");
    Parser& main = Main(Editor());
    Visit(main, {1, 2});
    EXPECT_TRUE(main.run_info._readline_tracker.empty());
    EXPECT_TRUE(main.SaveCurReadlineTracker());
    EXPECT_EQ(GlobalText(), "");
}

TEST_F(ReadlineTrackerTest, OtherParsersAreNotTracked) {
    Script("sub.txt", "note s");
    Main();
    Parser* sub = Push(L"sub.txt", ScriptType::branch);
    ASSERT_NE(sub, nullptr);
    Visit(*sub, {1, 2});
    EXPECT_TRUE(sub->run_info._readline_tracker.empty());
    EXPECT_FALSE(sub->SaveCurReadlineTracker());
    EXPECT_EQ(GlobalText(), "");
}

TEST_F(ReadlineTrackerTest, RangesRoundTripThroughTheGlobalDocument) {
    Parser& main = Main();
    main.run_info._readline_tracker = {{1, 10}, {50, 51}};
    ASSERT_TRUE(main.SaveCurReadlineTracker());
    main.run_info._readline_tracker = {{3, 4}};
    ASSERT_TRUE(main.SaveCurReadlineTracker());
    EXPECT_EQ(GlobalText(),
              "<ReadTracker><Script name=\"/scripts/main.txt\"><start-end start=\"3\" end=\"4\"/>"
              "</Script></ReadTracker>");
    main.run_info._readline_tracker = {{1, 10}, {50, 51}};
    ASSERT_TRUE(main.SaveCurReadlineTracker());
    EXPECT_THAT(runner->Log(), Contains(L"\n\n[Parser::SaveCurReadlineTracker] saved. filename: /scripts/main.txt\n"));

    main.run_info._readline_tracker.clear();
    ASSERT_TRUE(main.LoadCurReadlineTracker());
    EXPECT_EQ(main.run_info._readline_tracker, (Ranges{{1, 10}, {50, 51}}));
    EXPECT_THAT(runner->Log(), Contains(L"\n\n[Parser::LoadCurReadlineTracker] loaded. filename: /scripts/main.txt\n"));
}

TEST_F(ReadlineTrackerTest, FirstLookupLoadsTheStoredRecord) {
    ASSERT_TRUE(
        global.load_string("<ReadTracker><Script name=\"/scripts/other.txt\"><start-end start=\"1\" end=\"2\"/>"
                           "</Script><Script name=\"/scripts/main.txt\"><start-end start=\"4\" end=\"9\"/>"
                           "<start-end start=\"4\" end=\"5\"/><x end=\"30\" start=\"20\"/></Script></ReadTracker>"));
    Parser& main = Main();
    main.run_info.readlineno = 5;
    EXPECT_TRUE(main.GetCurReadlineRange().second);
    EXPECT_EQ(main.run_info._readline_tracker, (Ranges{{4, 9}, {20, 30}}));
}

TEST_F(ReadlineTrackerTest, LinesReadByTheLoopCountAsReadTheSecondTime) {
    Parser& main = Start("note a\nnote b\nnote c\njump top2\nbookmark top2\nnote d");
    runner->RunUntilIdle();
    // The frame's text reading counts the line the parser stands on before it reads on:
    // line 0 at the first frame.
    EXPECT_EQ(main.run_info._readline_tracker, (Ranges{{0, 6}}));
    ASSERT_TRUE(main.SaveCurReadlineTracker());
    EXPECT_EQ(GlobalText(),
              "<ReadTracker><Script name=\"/scripts/main.txt\"><start-end start=\"0\" end=\"6\"/>"
              "</Script></ReadTracker>");
}

// A jump into another script whose bookmark is missing leaves the parser in the new script:
// the lines it then holds as read are the new script's own, so that the record saved under
// that script's name is never the old script's.
TEST_F(ReadlineTrackerTest, AJumpToAMissingBookmarkOfAnotherScriptKeepsThatScriptsRecord) {
    ASSERT_TRUE(global.load_string(
        "<ReadTracker><Script name=\"/scripts/other.txt\"><start-end start=\"1\" end=\"2\"/></Script></ReadTracker>"));
    Script("other.txt", "note o1\nnote o2");
    Parser& main = Start("note a\nnote b\nnote c\njump other.txt nowhere\nnote never");
    runner->RunUntilIdle();
    ASSERT_EQ(main._filepath_from_tdl_top.GetText(), L"/scripts/other.txt");
    ASSERT_TRUE(main.SaveCurReadlineTracker());
    EXPECT_EQ(GlobalText(),
              "<ReadTracker><Script name=\"/scripts/main.txt\"><start-end start=\"0\" end=\"4\"/></Script>"
              "<Script name=\"/scripts/other.txt\"><start-end start=\"0\" end=\"2\"/></Script></ReadTracker>");
}

}  // namespace
}  // namespace tdl::test
