/*
 * Plays short scripts to check where the jump commands take a parser, which script variables
 * survive the move, what is logged, and what the `lua` command hands to the Lua state. The
 * parameterized tests take scripts and expectations from a table; the others start a ScriptRunner,
 * advance it by frames or until idle, and then look at the notes, the recorded results, the log
 * and the main parser. Notes and runner belong to the fixture, so a test that loops over cases
 * resets the runner before each start, and clears the notes where it compares them.
 */
#include <algorithm>
#include <chrono>
#include <string>

#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/ScriptCommandTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// WithParamInterface adds the parameter to a fixture that already is a test, without bringing in a
// second testing::Test base.
class JumpTest : public ScriptCommandTest, public testing::WithParamInterface<ScriptCase> {};

// A jump moves the parser it aims at, which need not be the one that reads the line.
// FailedIndexJumpIsAFailure aims at index 1, the parallel script, so the main script reads on,
// records 12 and notes `after`; a missing bookmark in the main script's own `jump` ends the main
// script instead.
TEST_P(JumpTest, MovesTheParser) { RunCase(GetParam()); }

// Fields in order: name, main script, other files, expected notes, results, log messages, and the
// path of the script the parser ends in. Each `prev` that is read adds one number to the results,
// so an empty list beside a script with a `prev` shows that the line was not reached. In
// SecondPushOfAVariableFailsAfterTheMove the first jump makes a = 1 and b = 2; `jump again 5`
// moves to `again`, finds `a` taken and fails, and the `prev` below that bookmark records 12.
const ScriptCase kJumps[] = {
    {"BookmarkWithValues",
     "jump start 1 \"x\"\nnote never\nbookmark start a b\nnote {{a}} {{b}}",
     {},
     {L"1 x"},
     {},
     {},
     L"/scripts/main.txt"},
    {"OtherScriptAtABookmark",
     "jump other.txt there 5\nnote never",
     {{"other.txt", "note o0\nbookmark there v\nnote o {{v}}"}},
     {L"o 5"},
     {},
     {L"[warp_to_script] script jump complete. current_script:'/scripts/other.txt', bookmark:'there'"},
     L"/scripts/other.txt"},
    {"OtherScriptFromItsTop",
     "jump other.txt\nnote never",
     {{"other.txt", "note o0"}},
     {L"o0"},
     {},
     {},
     L"/scripts/other.txt"},
    {"CurrentReentersTheOwnFile",
     "jump current start 1 2\nnote never\nbookmark start a b\nnote {{a}} {{b}}",
     {},
     {L"1 2"},
     {},
     {},
     L"/scripts/main.txt"},
    {"TxtInsideANameMakesAScriptJump",
     "jump notes.txt.start\nprev\nnote after",
     {},
     {L"after"},
     {12},
     {L"failed to load: '/scripts/notes.txt.start': the file is missing ('/scripts/main.txt' line 1)"},
     L"/scripts/main.txt"},
    {"SecondPushOfAVariableFailsAfterTheMove",
     "jump start 1 2\nbookmark start a b\nnote {{a}} {{b}}\njump again 5\nbookmark again a\nprev",
     {},
     {L"1 2"},
     {12},
     {L"script var: 'a' already exists! cannot overwrite. likely due to jump with var + same name script var."},
     L"/scripts/main.txt"},
    // The search for a missing bookmark reads the script to its end, and the script ends
    // there: nothing after the jump runs.
    {"MissingBookmarkEndsTheScript",
     "note a\njump nowhere\nprev\nnote never",
     {},
     {L"a"},
     {},
     {L"[warp_to_bookmark] bookmark: 'nowhere' does not exist. \nscript will be in invalid state.",
      L"[Parser::ReadScriptBreak] end of file"},
     L"/scripts/main.txt"},
    {"MissingBookmarkInAnotherScriptEndsThatScript",
     "note a\njump other.txt nowhere\nprev\nnote never",
     {{"other.txt", "note never in other\nbookmark elsewhere\nnote never after"}},
     {L"a"},
     {},
     {L"[warp_to_bookmark] bookmark: 'nowhere' does not exist. \nscript will be in invalid state.",
      L"[Parser::ReadScriptBreak] end of file"},
     L"/scripts/other.txt"},
    {"IndexJumpToABookmark",
     "srcScriptJump 0 there\nnote never\nbookmark there\nnote t",
     {},
     {L"t"},
     {},
     {},
     L"/scripts/main.txt"},
    {"IndexJumpUsesTheBookmarkOfAFourTokenLine",
     "srcScriptJump 0 other.txt there\nnote never",
     {{"other.txt", "note o0\nbookmark there\nnote o1"}},
     {L"o1"},
     {},
     {},
     L"/scripts/other.txt"},
    {"IndexJumpIgnoresTheBookmarkOfALongerLine",
     "srcScriptJump 0 other.txt there x\nnote never",
     {{"other.txt", "note o0\nbookmark there\nnote o1"}},
     {L"o0", L"o1"},
     {},
     {},
     L"/scripts/other.txt"},
    {"FailedIndexJumpIsAFailure",
     "parallel_script p.txt\nsrcScriptJump 1 nowhere\nprev\nnote after",
     {{"p.txt", "delay 1000\nnote never"}},
     {L"after"},
     {12},
     {L"[warp_to_bookmark] bookmark: 'nowhere' does not exist. \nscript will be in invalid state."},
     L"/scripts/main.txt"},
    {"IndexMustExist",
     "srcScriptJump 5 x\nprev\nsrcScriptJump x y\nprev",
     {},
     {},
     {12, 15},
     {L"script with source idx: 5 doesn't exist."},
     L"/scripts/main.txt"},
    {"NoJumpOfAScriptWaitingForAStateUpdate",
     "parallel_script p.txt\nwait stateUpdate\nnote never",
     {{"p.txt", "delay 20\nsrcScriptJump 0 x\nprev"}},
     {},
     {12},
     {L"cannot execute jump on a script waiting for stateUpdate"},
     L"/scripts/main.txt"},
};

// The case name becomes part of the test name, so it must be unique in the table and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Script, JumpTest, testing::ValuesIn(kJumps),
                         [](const auto& test) { return std::string(test.param.name); });

// Kept apart from JumpTest because googletest wants one fixture class for a whole suite, and these
// tests take no parameter.
class JumpCommandTest : public ScriptCommandTest {};

// The parallel script gives the command, yet the main parser is the one that goes on in
// ending.txt: its `delay 1000` is dropped, its `note never` is not read, and the parallel parser
// is gone, which leaves a parser count of 1.
TEST_F(JumpCommandTest, FinalJumpFromAParallelScriptLeavesOnlyTheMainParser) {
    ScriptRunner& run = Start("parallel_script p.txt\nscreenSpaceStart s\ndelay 1000\nnote never",
                              {{"p.txt", "note p\nfinaljump ending.txt\nnote never2"}, {"ending.txt", "note end"}});
    run.RunUntilIdle();
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"p", L"end"));
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Sys().screenSpaceStack.getCurVal(true).size(), 1u);
    EXPECT_EQ(Mgr().MainParser()->_custom_id.getCurVal(true), L"/scripts/ending.txt");
}

// The first two jumps stay in the file and add to its variables: a = 1, then b = 2, noted together
// as `1 2`. `jump current` enters the same file as a script jump, so it starts with fresh
// variables and only `c` is left.
TEST_F(JumpCommandTest, BookmarkJumpKeepsTheScriptLocalsAndScriptJumpDropsThem) {
    ScriptRunner& run = Start(
        "jump one 1\nbookmark one a\njump two 2\nbookmark two b\nnote {{a}} {{b}}\njump current three 3\n"
        "bookmark three c\nnote {{c}}");
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"1 2", L"3"));
    const Parser::Vars& vars = Mgr().MainParser()->Variables.getCurVal(true);
    EXPECT_FALSE(vars.contains(L"a"));
    EXPECT_TRUE(vars.contains(L"c"));
}

// A jump to a missing bookmark leaves the parser at the end of the script it stands in (the
// new one for a jump into another script), its line counter where the move left it.
TEST_F(JumpCommandTest, AJumpToAMissingBookmarkEndsTheScriptItStandsIn) {
    struct Case {
        const char* name;
        std::string main;
        // The jump is the second line read, so the counter stays 2 in SameScript. A jump into
        // another script starts the counter again, and the search for the bookmark does not
        // advance it, which gives 0.
        std::int32_t line;
        // After a jump into another script the id holds the bookmark too, even one that was not
        // found.
        std::wstring customId;
    };
    const Case cases[] = {
        {"SameScript", "note a\njump nowhere\nnote never", 2, L"/scripts/main.txt"},
        {"OtherScript", "note a\njump other.txt nowhere\nnote never", 0, L"/scripts/other.txt nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        ScriptRunner& run = Start(c.main, {{"other.txt", "note never in other"}});
        run.RunUntilIdle();
        // A parser that still had lines to read would go on here; the notes must hold nothing but
        // `a` after this run as well.
        run.RunUntilIdle();
        EXPECT_THAT(notes, ElementsAre(L"a"));
        Parser& main = *Mgr().MainParser();
        EXPECT_EQ(main.run_info.readlineno, c.line);
        EXPECT_EQ(main._custom_id.getCurVal(true), c.customId);
        EXPECT_TRUE(main.IsEndOfScript());
    }
}

// A bookmark that is not there (here its case is wrong) is reported at the jump, the line
// to mend: the error box's script stack names the jump's file and line, also for a jump into
// another script, which the parser has entered by then.
TEST_F(JumpCommandTest, AMissingBookmarkIsReportedAtTheJump) {
    struct Case {
        const char* name;
        std::string main;
        std::string at;
    };
    const Case cases[] = {
        {"SameScript", "note a\njump There\nbookmark there\n",
         "Script 0: /scripts/main.txt (id: 0, source id: -1) line: 2\ncmd: jump There\n"},
        {"OtherScript", "note a\njump other.txt There\n",
         "Script 0: /scripts/main.txt (id: 0, source id: -1) line: 2\ncmd: jump other.txt There\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        ScriptRunner& run = Start(c.main, {{"other.txt", "note in other\nbookmark there\n"}});
        run.RunUntilIdle();
        const std::vector<std::string>& boxes = run.Host().errorBoxes;
        // Stops the test when there is no box, since the next checks read the first element.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_THAT(boxes[0], testing::HasSubstr("bookmark: 'There' does not exist."));
        EXPECT_THAT(boxes[0], testing::HasSubstr(c.at));
    }
}

// A value passed to a bookmark is an expression: a bare word naming no variable is
// `undefined`, and the warning names the line that passed it, also once a jump has taken
// the script to the bookmark, in its own file or another. Any other line's lookup names its
// own line.
TEST_F(JumpCommandTest, AMissingVariableIsReportedAtTheLineThatReadIt) {
    const std::wstring missing = L"(warning) [getVariableValue] value:'clock' DOES NOT EXIST";
    const ScriptCase cases[] = {
        {"a jump to a bookmark",
         "note a\njump lab clock\nnote never\nbookmark lab t\nnote {{t}}",
         {},
         {L"a", L"undefined"},
         {},
         {missing + L" ('/scripts/main.txt' line 2)"}},
        {"a jump into another script",
         "note a\njump other.txt lab clock\n",
         {{"other.txt", "note o\nbookmark lab t\nnote {{t}}"}},
         {L"a", L"undefined"},
         {},
         {missing + L" ('/scripts/main.txt' line 2)"}},
        {"a script started at a bookmark",
         "note a\nscript other.txt lab clock\n",
         {{"other.txt", "note o\nbookmark lab t\nnote {{t}}"}},
         {L"a", L"undefined"},
         {},
         {missing + L" ('/scripts/main.txt' line 2)"}},
        {"a plain line", "note a\n\ndatavar r = clock", {}, {L"a"}, {}, {missing + L" ('/scripts/main.txt' line 3)"}},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        RunCase(c);
    }
}

TEST_F(JumpCommandTest, OutsidePlayModeTheMainParserCannotJump) {
    Start("jump there\nprev\nbookmark there", {}, Editor());
    // One direct read of the script instead of a frame. A jump that moved would skip `prev` and
    // leave the results empty; the recorded 7 shows that the script went on with the line below
    // the jump.
    Mgr().MainParser()->ReadScript(-1);
    EXPECT_EQ(results, std::vector<int>{7});
}

TEST_F(JumpCommandTest, OnlyParserChangingScriptReleasesUnusedMemory) {
    // Compared with whole log entries, so the leading line break belongs to it. Types 2 and 3 log
    // the same text.
    const std::wstring release = L"\nReleaseUnusedMemory: 2 (on jump).";
    struct Case {
        const char* name;
        std::uint8_t memoryType;
        std::string main;
        bool released;
    };
    // The release needs three things at once: type 2 or 3, a jump that really changes the file,
    // and no other parser. Each of the last three cases takes away one of them; SameScript names
    // its own file, which does not count as a change.
    const Case cases[] = {
        {"TypeTwo", 2, "jump other.txt", true},
        {"TypeThree", 3, "srcScriptJump 0 other.txt", true},
        {"TypeOne", 1, "jump other.txt", false},
        {"SameScript", 2, "jump main.txt there\nbookmark there", false},
        {"TwoParsers", 2, "parallel_script p.txt\njump other.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        Start(c.main, {{"other.txt", "note o"}, {"p.txt", "delay 1000"}});
        // Set after the start and before the first frame, because the jump runs in that frame and
        // reads the setting there.
        CoreHelper::CoreVars().sysMemoryManagementType = c.memoryType;
        runner->StepFrames(1);
        EXPECT_EQ(std::ranges::count(Messages(), release), c.released ? 1 : 0);
    }
}

TEST_F(JumpCommandTest, NoJumpWhileASaveLoads) {
    ScriptRunner& run = Start("delay 1000\nbookmark there", {{"other.txt", "note o"}});
    // Reads `delay 1000`, so the line counter stands at 1 and the parser waits. The commands below
    // are therefore called directly, not read from the script.
    run.StepFrames(1);
    CoreHelper::CoreVars().engineState = EngineState::loading_save;
    for (const wchar_t* line : {L"jump there", L"finaljump other.txt", L"srcScriptJump 0 other.txt"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(line)));
        ParseInfo info(line);
        // A ParseInfo built by hand comes from no parser, so it is told which one it acts for: 0
        // is the main parser's id.
        info.source_parser_unique_id = 0;
        const CommandResult result = info.tokens[0] == L"jump"        ? NCommands::Execute_jump(info)
                                     : info.tokens[0] == L"finaljump" ? NCommands::Execute_finaljump(info)
                                                                      : NCommands::Execute_srcScriptJump(info);
        EXPECT_EQ(result, CommandResult::failed_assumed_handled);
    }
    // The state is shared by the whole engine, so it is put back before the test ends.
    CoreHelper::CoreVars().engineState = EngineState::normal;
    EXPECT_EQ(Mgr().MainParser()->run_info.readlineno, 1);
    EXPECT_EQ(Mgr().MainParser()->_filepath_from_tdl_top.GetText(), L"/scripts/main.txt");
}

// A script not fetched yet is fetched in the background: the line changes nothing and is
// read again until the file is there.
TEST_F(JumpCommandTest, ScriptJumpAndStartWaitForTheirFile) {
    for (const char* line : {"jump other.txt there 5", "script other.txt there 5"}) {
        SCOPED_TRACE(line);
        runner.reset();
        notes.clear();
        ScriptRunner& run = Start(std::string(line) + "\nnote main");
        // Written only after the start, so the file is not among those handed to Start and the
        // first frame finds it not yet fetched.
        Script("other.txt", "note o0\nbookmark there v\nnote o {{v}}");
        run.StepFrames(1);
        EXPECT_THAT(notes, IsEmpty());
        // For the `script` line this shows that no second parser was started without its file.
        EXPECT_EQ(Mgr().GetParserCount(), 1);
        EXPECT_EQ(Mgr().MainParser()->_custom_id.getCurVal(true), L"/scripts/main.txt");
        // The fetch runs on real time, not on frames, so stepping alone would not be sure to
        // finish it.
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(std::chrono::seconds(60)));
        run.StepFrames(3);
        // Only the first note is compared, since a started script lets `note main` follow while a
        // jump does not. `at` throws on an empty list instead of reading past it.
        EXPECT_EQ(notes.at(0), L"o 5");
    }
}

// One line of script with what it should record, hand over and log. Code and files arrive through
// two different hooks, and the prefix `file ` in the expected code tells which of them was called.
struct LuaCase {
    const char* name;
    std::string line;
    std::vector<int> results;
    std::wstring code;  // what reached the Lua state; empty for nothing
    // -1 for a plain `lua` line, the reading parser's id for `.lua`, which makes that parser wait.
    // Not compared for files.
    int parserId;
    std::wstring logged;  // the information line of the lua command; empty for none
};

class LuaTest : public ScriptCommandTest, public testing::WithParamInterface<LuaCase> {};

TEST_P(LuaTest, HandsCodeToTheLuaState) {
    const LuaCase& c = GetParam();
    std::wstring code;
    // A value no case expects, so a hook that was never called cannot pass for one called with -1.
    int parserId = -2;
    ScriptRunner& run = Start(c.line + "\nprev");
    // In place of the engine's Lua state, which installed its own on start-up.
    services->luaLoad = [&](int id, const tstring& text, const tstring&) {
        code = text;
        parserId = id;
        // Stands in for Lua's own verdict: code that contains `fail` is reported as failed, which
        // the command turns into 12.
        return text.find(L"fail") == tstring::npos;
    };
    services->luaLoadFile = [&](const tstring& path, int) {
        code = L"file " + path;
        return true;
    };
    run.StepFrames(1);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(code, c.code);
    if (!c.code.empty() && !c.code.starts_with(L"file")) {
        EXPECT_EQ(parserId, c.parserId);
    }
    const std::vector<std::wstring> log = Messages();
    if (c.logged.empty()) {
        EXPECT_THAT(log, testing::Not(Contains(testing::StartsWith(L"Execute_lua: "))));
    } else {
        EXPECT_THAT(log, Contains(c.logged));
    }
}

// `{{1+1}}` becomes 2 inside the quotes, and the quoted piece is set off by spaces: `print( "a 2"
// )`. `lua x.lua.txt` is refused with 15 and reaches neither hook, but `script` hands a path with
// `.lua` anywhere in it to the file hook. In the last case `prev` records 12 only because the
// failed `.lua` line does not keep its parser waiting.
const LuaCase kLua[] = {
    {"QuotedPiecesAreExpanded",
     "lua print(\"a {{1+1}}\")",
     {0},
     L"print( \"a 2\" )",
     -1,
     L"Execute_lua: print( \"a 2\" )"},
    {"TxtFileIsRefused", "lua x.lua.txt", {15}, L"", -1, L""},
    {"LuaFile", "lua x.lua", {0}, L"file x.lua", -1, L"Execute_lua: x.lua"},
    {"ScriptStartOfALuaFile", "script a.lua", {0}, L"file a.lua", -1, L""},
    {"LuaAnywhereInTheScriptPath", "script Scripts/x.lua.txt", {0}, L"file Scripts/x.lua.txt", -1, L""},
    {"FailedCodeFails", "lua fail()", {12}, L"fail()", -1, L"Execute_lua: fail()"},
    {"FailedSyncRunReleasesTheParser", ".lua fail()", {12}, L"fail()", 0, L"Execute_lua: fail()"},
};

INSTANTIATE_TEST_SUITE_P(Script, LuaTest, testing::ValuesIn(kLua),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(JumpCommandTest, SyncLuaWaitsForItsSignal) {
    ScriptRunner& run = Start(".lua f()\nnote after");
    // Accepts the code but never signals that it has finished, so the parser must still be waiting
    // after two frames.
    services->luaLoad = [](int, const tstring&, const tstring&) { return true; };
    run.StepFrames(2);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_EXTERNAL_SCRIPT_FINISH);
}

TEST_F(JumpCommandTest, LuaWithoutALuaStateFails) {
    ScriptRunner& run = Start("lua f()\nprev");
    // An empty optional means that there is no Lua state, unlike `false`, which means that the
    // code failed. Both record 12; only the log tells them apart.
    services->luaLoad = [](int, const tstring&, const tstring&) { return std::optional<bool>(); };
    run.StepFrames(1);
    EXPECT_EQ(results, std::vector<int>{12});
    EXPECT_THAT(Messages(), Contains(L"no lua state to run: 'f()'"));
}

}  // namespace
}  // namespace tdl::test
