#include <string>

#include "87.CmdHandlers/ScriptCommandTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

struct FlowCase {
    const char* name;
    std::string main;
    std::vector<std::pair<std::string, std::string>> others;
    std::vector<std::wstring> notes;
    std::vector<int> results;  // what `prev` saw
    std::vector<std::wstring> messages;
};

class ScriptFlowTest : public ScriptCommandTest, public testing::WithParamInterface<FlowCase> {};

TEST_P(ScriptFlowTest, RunsTheScripts) {
    const FlowCase& c = GetParam();
    ScriptRunner& run = Start(c.main, c.others);
    for (int i = 0; i < 3; ++i) run.RunUntilIdle();
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(results, c.results);
    EXPECT_THAT(Messages(), IsSupersetOf(c.messages));
    EXPECT_THAT(run.FailedChecks(), IsEmpty());
}

const FlowCase kFlows[] = {
    {"BranchScriptRunsWhileItsSourceWaits",
     "note m1\nscript sub.txt\nnote m2",
     {{"sub.txt", "note s1\ndelay 50\nnote s2"}},
     {L"m1", L"s1", L"s2", L"m2"},
     {},
     {L"[Execute_Script] loading new script:/scripts/sub.txt"}},
    {"CurrentStartsTheOwnFileAtABookmarkWithValues",
     "note start\nscript current part 7 \"x\"\njump end\nbookmark part a b\nnote part {{a}} {{b}}\nscript_fin\n"
     "bookmark end\nnote end",
     {},
     {L"start", L"part 7 x", L"end"},
     {},
     {}},
    {"CustomIdRefusesASecondStart",
     "parallel_script boss sub.txt\nscript boss other.txt\nprev\nnote m",
     {{"sub.txt", "delay 100\nnote s"}, {"other.txt", "note never"}},
     {L"m", L"s"},
     {7},
     {L"(warning) script id: 'boss' already exists + running. prevent load"}},
    {"SameScriptTwiceIsRefusedWhileItRuns",
     "parallel_script sub.txt\nparallel_script sub.txt\nprev",
     {{"sub.txt", "delay 100\nnote s"}},
     {L"s"},
     {7},
     {L"(warning) script id: '/scripts/sub.txt' already exists + running. prevent load"}},
    {"MissingBookmarkRemovesTheNewParser",
     "script sub.txt nowhere\nprev\nnote after",
     {{"sub.txt", "note never"}},
     {L"after"},
     {12},
     {L"[warp_to_bookmark] bookmark: 'nowhere' does not exist. \nscript will be in invalid state."}},
    {"MissingScriptFails", "script gone.txt\nprev", {}, {}, {12}, {L"failed to load: '/scripts/gone.txt'"}},
    {"UniqueScriptRefusesARunningFile",
     "parallel_script sub.txt\nunique_script Scripts/sub.txt\nprev",
     {{"sub.txt", "delay 100\nnote s"}},
     {L"s"},
     {7},
     {L"Execute_unique_script. preventing load of already existing script: Scripts/sub.txt"}},
    {"UniqueScriptPassesOnAFailedStart", "unique_script gone.txt\nprev", {}, {}, {12}, {}},
    {"UniqueScriptStartsANewFile", "unique_script sub.txt\nprev", {{"sub.txt", "note s"}}, {L"s"}, {0}, {}},
    {"ParallelScriptIsNotWaitedFor",
     "parallel_script sub.txt\nnote m1\nnote m2",
     {{"sub.txt", "note s1\nnote s2"}},
     {L"s1", L"m1", L"m2", L"s2"},
     {},
     {}},
    {"ScriptFinClosesTheScreenSpaceItOpened",
     "script sub.txt\nnote back",
     {{"sub.txt", "screenSpaceStart menu\nscript_fin\nnote never"}},
     {L"back"},
     {},
     {L"attempting to script_fin screenspace: 'menu' base script. \nshall auto release screenspace to prevent fatal "
      L"error....."}},
    {"PreventedPathsAreRefusedUntilAllowed",
     "scriptPrevent Scripts/Sub/\nscript sub/a.txt\nprev\nscriptAllow scripts/sub/\nscript sub/a.txt\nprev\n"
     "scriptAllow other/\nprev",
     {{"sub/a.txt", "note a"}},
     {L"a"},
     {7, 0, 12},
     {L"(warning) script path: '/scripts/sub/a.txt' prevented by pattern: '/scripts/sub/'",
      L"prefix did not previously exist. '/other/'"}},
    {"PauseCannotBeSetTwice",
     "pauseLowerScripts true\npauseLowerScripts true\nprev\npauseLowerScripts false\nprev\npauseLowerScripts false\n"
     "prev\npauseLowerScripts maybe\nprev",
     {},
     {},
     {12, 0, 0, 15},
     {L"pauseLowerScripts currently active. cannot redo."}},
    {"CheckScriptIndexComparesTheIntegerPart",
     "checkScriptIndex 0\nprev\ncheckScriptIndex 1.9\nprev\ncheckScriptIndex x\nprev",
     {},
     {},
     {0, 12, 15},
     {L"[Execute_CheckParserIndex] cur parser idx:0 (wanted idx:1)"}},
    {"ScriptReadTypeTakesZeroOrOne", "scriptReadType 1\nprev\nscriptReadType 2\nprev", {}, {}, {0, 15}, {}},
    {"BlockMarkersAnswerForTheirParser", "{\nprev\n}\nprev", {}, {}, {0, 0}, {}},
};

INSTANTIATE_TEST_SUITE_P(Script, ScriptFlowTest, testing::ValuesIn(kFlows),
                         [](const auto& info) { return std::string(info.param.name); });

class ScriptStackTest : public ScriptCommandTest {};

TEST_F(ScriptStackTest, ReturnToMainEndsEveryOtherScriptAndItsFreeScreenSpaces) {
    ScriptRunner& run = Start("screenSpaceStart kept\nparallel_script a.txt\nnote m",
                              {{"a.txt", "screenSpaceStart free freeOnReturnToMain\nnote a\nscript_fin_return_to_main\n"
                                         "note never"}});
    run.RunUntilIdle();
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"m", L"a"));
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    const auto& spaces = Sys().screenSpaceStack.getCurVal(true);
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_EQ(spaces.back().name, L"kept");
}

TEST_F(ScriptStackTest, OutsidePlayModeAStartedScriptRunsInline) {
    Start("note m1\nscript sub.txt\nnote m2\nscript_fin_return_to_main\nprev",
                              {{"sub.txt", "note s1\nnote s2"}}, Editor());
    // Outside play mode the editor reads the script, not the frame.
    Mgr().MainParser()->ReadScript(-1);
    EXPECT_THAT(notes, ElementsAre(L"m1", L"s1", L"s2", L"m2"));
    EXPECT_EQ(results, std::vector<int>{8});
    EXPECT_EQ(Mgr().GetParserCount(), 1);
}

TEST_F(ScriptStackTest, ScriptFinOfTheMainParserOutsideTheApplicationPausesIt) {
    ScriptRunner& run = Start("note m1\nscript_fin\nnote m2", {}, Mode(true, 2));
    run.StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"m1"));
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::PARSE_FIN);
}

}  // namespace
}  // namespace tdl::test
