/*
 * Runs the script-control commands inside a started engine and through direct handler calls. The
 * table cases let their scripts run and compare what note and prev recorded with the expected
 * order, results and log. Several other tests build a ParseInfo by hand, with the id of a present
 * or absent source parser, and look at the handler's result, the parser count and the screen-space
 * stack. Each test starts its main script first, because prev and the steerable services are
 * installed only after that start.
 */
#include <string>

#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/ScriptCommandTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

// Carries one ScriptCase per test, so each table entry gets a fresh fixture and its own engine.
class ScriptFlowTest : public ScriptCommandTest, public testing::WithParamInterface<ScriptCase> {};

TEST_P(ScriptFlowTest, RunsTheScripts) {
    ScriptRunner& run = RunCase(GetParam());
    // Holds for the refused starts too: a missing file, a missing bookmark or a duplicate id is
    // reported by the result and the log, not by a failed check.
    EXPECT_THAT(run.FailedChecks(), IsEmpty());
}

// RunCase compares notes and results exactly but messages only as a subset of the log, so an empty
// messages list checks nothing, while an empty results list means that no prev ran. The integers
// are the CommandResult values of the command before each prev. For example, pauseLowerScripts
// gives 12 when set a second time, 0 when lifted, 0 again when lifted once more, and 15 for the
// word maybe. checkScriptIndex 1.9 is compared as 1 with the running index 0 and gives 12.
const ScriptCase kFlows[] = {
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
    {"MissingScriptFails", "script gone.txt\nprev", {}, {}, {12}, {L"failed to load: '/scripts/gone.txt': the file is missing ('/scripts/main.txt' line 1)"}},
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
    {"CustomIdNeedsAPathAfterIt", "script myid\nprev", {}, {}, {15}, {}},
    {"ScriptReadTypeNeedsANumber", "scriptReadType x\nprev", {}, {}, {15}, {}},
};

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Script, ScriptFlowTest, testing::ValuesIn(kFlows),
                         [](const auto& test) { return std::string(test.param.name); });

class ScriptStackTest : public ScriptCommandTest {};

// The main script opens a space without the option word and the parallel script opens one with it.
// Returning to main from the parallel script must end that script and release only the second
// space.
TEST_F(ScriptStackTest, ReturnToMainEndsEveryOtherScriptAndItsFreeScreenSpaces) {
    ScriptRunner& run = Start("screenSpaceStart kept\nparallel_script a.txt\nnote m",
                              {{"a.txt",
                                "screenSpaceStart free freeOnReturnToMain\nnote a\nscript_fin_return_to_main\n"
                                "note never"}});
    run.RunUntilIdle();
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"m", L"a"));
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    const auto& spaces = Sys().screenSpaceStack.getCurVal(true);
    // Two are left: the space that is there from the start and the one named kept.
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_EQ(spaces.back().name, L"kept");
}

TEST_F(ScriptStackTest, OutsidePlayModeAStartedScriptRunsInline) {
    // In play mode the main script would wait for sub.txt over several frames. Here the script
    // command reads sub.txt to its end before it returns, so s1 and s2 come before m2 within the
    // single ReadScript call.
    Start("note m1\nscript sub.txt\nnote m2\nscript_fin_return_to_main\nprev", {{"sub.txt", "note s1\nnote s2"}},
          Editor());
    // Outside play mode the editor reads the script, not the frame.
    Mgr().MainParser()->ReadScript(-1);
    EXPECT_THAT(notes, ElementsAre(L"m1", L"s1", L"s2", L"m2"));
    // The one recorded result belongs to script_fin_return_to_main. That prev ran after it shows
    // that the command left the main script reading on in this mode.
    EXPECT_EQ(results, std::vector<int>{8});
    EXPECT_EQ(Mgr().GetParserCount(), 1);
}

// Outside play mode a started script must end while it is read; one that stops on a wait
// or never ends fails its start and is removed again.
TEST_F(ScriptStackTest, InlineScriptThatDoesNotEndFails) {
    // An empty message means that the log is not looked at; an empty check means that no failed
    // check may be reported.
    struct Case {
        const char* name;
        std::string sub;
        std::wstring message;
        std::string check;
    };
    // The first script jumps between two lines until the reader's limit of 5000 lines stops it.
    // The second leaves its parser in a waiting state, which is no valid end for a script read
    // inline.
    const Case cases[] = {
        {"EndlessLoop", "bookmark l\njump l",
         L"Parser::ReadScript_Parse breaking. potential infinite loop: read more than limited line count: 5000", ""},
        {"StopsOnAWait", "hold\nnote never", L"", "invalid script end state: 'WAIT_BTNSEL'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's engine has to go before the next one starts, so that no parser or
        // recorded check carries over.
        runner.reset();
        ScriptRunner& run = Start("note m", {{"sub.txt", c.sub}}, Mode(false, RunMode::application));
        run.AddCommand(L"hold", [](const ParseInfo& info) {
            // The parser changed is the one reading the hold line, which is that of sub.txt and
            // not the main one.
            ParseHandler::GetParserOfParseInfo(info)->_ParserState = ParserState::WAIT_BTNSEL;
            return CommandResult::success;
        });
        // The handler is called directly so that its own result can be compared; id 0 names the
        // main parser as the source.
        ParseInfo info(L"script sub.txt");
        info.source_parser_unique_id = 0;
        EXPECT_EQ(NCommands::Execute_script(info), CommandResult::failed);
        // Only the main parser is left, so the failed start took its new parser away again.
        EXPECT_EQ(Mgr().GetParserCount(), 1);
        EXPECT_THAT(notes, IsEmpty());
        if (!c.message.empty()) {
            EXPECT_THAT(Messages(), Contains(c.message));
        }
        const std::vector<std::string> checks = runner->FailedChecks();
        if (c.check.empty()) {
            EXPECT_THAT(checks, IsEmpty());
        } else {
            EXPECT_THAT(checks, ElementsAre(testing::HasSubstr(c.check)));
        }
    }
}

// In the editor's play mode the main parser stays in place after script_fin, in the state
// PARSE_FIN, and reads no further line: m2 is not noted.
TEST_F(ScriptStackTest, ScriptFinOfTheMainParserOutsideTheApplicationPausesIt) {
    ScriptRunner& run = Start("note m1\nscript_fin\nnote m2", {}, Mode(true, RunMode::editor));
    run.StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"m1"));
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::PARSE_FIN);
}

// Lines whose source parser is missing, as stored command lines or events may bring them.
TEST_F(ScriptStackTest, LinesWithoutTheirParser) {
    // The handler is held as a function pointer, so a line reaches it without a parser reading it.
    // Messages must match exactly and in order, while checks are matched by substring.
    struct Case {
        const char* name;
        CommandResult (*handler)(const ParseInfo&);
        const wchar_t* line;
        std::int32_t source;
        CommandResult result;
        std::vector<std::wstring> messages;
        std::vector<std::string> checks;
    };
    const std::wstring noScript = L"source script with unique id: '42' does not exist";
    // A source of -1 stands for a line with no source parser, and 42 for an id that no running
    // parser has. Handlers may answer the two differently: jump gives invalid_source_parser for
    // -1, but failed with a warning for 42.
    const Case cases[] = {
        {"ScriptWithoutSource", NCommands::Execute_script, L"script sub.txt", -1, R::invalid_source_parser, {}, {}},
        {"BlockOpenOfNoParser", NCommands::Execute_blockOpen, L"{", 42, R::invalid_tokens, {}, {}},
        {"BlockCloseWithoutSource", NCommands::Execute_blockClose, L"}", -1, R::invalid_tokens, {}, {}},
        {"ScriptFinOfNoParser", NCommands::Execute_script_fin, L"script_fin", 42, R::failed, {noScript}, {}},
        {"ReturnToMainOfNoParser",
         NCommands::Execute_script_fin_return_to_main,
         L"script_fin_return_to_main",
         42,
         R::failed,
         {noScript},
         {}},
        {"JumpWithoutSource", NCommands::Execute_jump, L"jump b", -1, R::invalid_source_parser, {}, {}},
        {"FinalJumpWithoutSource", NCommands::Execute_finaljump, L"finaljump b", -1, R::invalid_source_parser, {}, {}},
        {"JumpOfNoParser",
         NCommands::Execute_jump,
         L"jump b",
         42,
         R::failed,
         {L"(warning) jump wanted for parser id: 42. parser doesn't exist."},
         {}},
        {"WaitOfNoParser", NCommands::Execute_wait, L"wait 5", 42, R::failed, {}, {"target_parser_p"}},
        {"ScreenSpaceStartOfNoParser",
         NCommands::Execute_screenSpaceStart,
         L"screenSpaceStart s",
         42,
         R::script_only,
         {},
         {}},
        {"ScreenSpaceOverwriteOfNoParser",
         NCommands::Execute_screenSpaceOverwrite,
         L"screenSpaceOverwrite s",
         42,
         R::script_only,
         {},
         {}},
    };
    // One engine serves all the cases, so a case that left a parser or a screen space behind would
    // show in the counts after the loop.
    Start("note m", {{"sub.txt", "note s"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParseInfo info(c.line);
        WithoutSource(info, c.source);
        EXPECT_EQ(c.handler(info), c.result);
        std::vector<std::wstring> messages = Messages();
        // Failed checks also appear in the log. They are dropped here because they are compared on
        // their own below.
        std::erase_if(messages, [](const std::wstring& m) { return m.starts_with(L"FAILED CHECK: "); });
        EXPECT_EQ(messages, c.messages);
        const std::vector<std::string> checks = runner->FailedChecks();
        // Stops the test on a differing count, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(checks.size(), c.checks.size());
        for (std::size_t i = 0; i < checks.size(); ++i) EXPECT_THAT(checks[i], testing::HasSubstr(c.checks[i]));
    }
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Sys().screenSpaceStack.getCurVal(true).size(), 1u);
}

TEST_F(ScriptStackTest, ScriptOfAGoneParserBranchesOffTheBaseParser) {
    ScriptRunner& run = Start("delay 100\nnote m", {{"sub.txt", "note s\ndelay 50\nnote s2"}});
    // One frame brings the main script into its delay, so it is still running when the new script
    // branches off it.
    run.StepFrames(1);
    ParseInfo info(L"script sub.txt");
    WithoutSource(info, 42);
    EXPECT_EQ(NCommands::Execute_script(info), CommandResult::success);
    EXPECT_THAT(Messages(),
                Contains(L"(warning) parser with unique_id: '42' does not exist. using baseparser instead"));
    // The main parser has id 0 and the new one id 1, so the main script now waits for the new
    // script although the line named 42 as its source.
    EXPECT_THAT(Mgr().MainParser()->run_info.waiting_for_branch_script_ids, ElementsAre(1));
    for (int i = 0; i < 3; ++i) run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"s", L"s2", L"m"));
}

TEST_F(ScriptStackTest, DialogScriptIsNotStartedTwice) {
    ScriptRunner& run = Start("note m", {{"box.txt", "delay 100"}});
    // After the start, whose handler registration installs the dialog's own answer.
    bool active = false;
    // The flag is captured by reference, so changing it later changes the answer without
    // installing the function again.
    services->dialogActive = [&active] { return active; };
    run.RunUntilIdle();
    // Makes box.txt the dialog script. The same line is then refused while a dialog is active and
    // accepted once it is not.
    Sys().sysMsgboxScript.setCurVal(NFilepath::CreateFromScriptPath(L"Scripts/", L"box.txt"));
    active = true;
    ParseInfo info(L"script box.txt");
    info.source_parser_unique_id = 0;
    EXPECT_EQ(NCommands::Execute_script(info), CommandResult::failed);
    EXPECT_THAT(Messages(), Contains(L"dialog script attempting to be created when already active"));
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    active = false;
    EXPECT_EQ(NCommands::Execute_script(info), CommandResult::success);
    // The delay in box.txt keeps its parser alive, so it is counted beside the main one.
    EXPECT_EQ(Mgr().GetParserCount(), 2);
}

// Option words are those of the project's command file, in its language.
TEST_F(ScriptStackTest, OptionWordsOfTheCommandFileLanguage) {
    ScriptRunner::Options options;
    options.lang = L"jap";
    // Each option keeps its internal name and gets a word for the language jap, the one chosen
    // above. The script below uses only these words, for example ima where other tests write
    // current.
    options.commandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types><Type name="all"/><Type name="camera"/><Type name="backlog"/></Types>
    <CmdOptions>
      <Option name="current"><Text lang="jap" value="ima"/></Option>
      <Option name="freeOnReturnToMain"><Text lang="jap" value="jiyuu"/></Option>
      <Option name="preventContinueRead"><Text lang="jap" value="tomare"/></Option>
    </CmdOptions>
  </Keywords>
</ScriptStrings>)";
    // The first line starts this same file at the bookmark start, which notes s and ends. The main
    // script then notes m, jumps over the bookmarked part to end, opens the space and notes e. The
    // last wait stops it before the final note.
    ScriptRunner& run = Start(
        "script ima start\nnote m\njump ima end\nbookmark start\nnote s\nscript_fin\n"
        "bookmark end\nscreenSpaceStart menu jiyuu\nnote e\nwait tomare\nnote never",
        {}, options);
    for (int i = 0; i < 3; ++i) run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"s", L"m", L"e"));
    // Shows that jiyuu was taken as freeOnReturnToMain and not as an unknown word.
    EXPECT_TRUE(Sys().screenSpaceStack.getCurVal(true).back().can_ignore_on_return_to_main);
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_PREVENTCONTINUEREAD);
}

}  // namespace
}  // namespace tdl::test
