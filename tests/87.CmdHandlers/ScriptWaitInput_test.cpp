#include <set>
#include <string>

#include "00.Core/InputReport.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/ScriptCommandTestBase.h"
#include "88.Managers/CommandMgr/SystemStateReset.h"
#include "88.Managers/InputMgr/InputMgr.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using State = ParserState;

// One row of the wait table: the line is the first of a script and is judged after a single frame.
struct WaitCase {
    const char* name;
    std::string line;
    State state;                          // of the main parser after the first frame
    std::vector<int> results;             // what `prev` saw: empty when the wait held it
    std::vector<std::wstring> waitNames;  // the object names the wait watches
    // Lines that must be in the log. Further lines are allowed, so an empty list checks nothing.
    std::vector<std::wstring> messages;
};

class WaitTest : public ScriptCommandTest, public testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, SetsTheWaitOfItsParser) {
    const WaitCase& c = GetParam();
    // The appended `prev` tells a held script from one that went on. Both `wait` and `wait -5`
    // leave PARSE_FIN after the frame, but the first records nothing because `prev` is not
    // reached, while the second records 0.
    ScriptRunner& run = Start(c.line + "\nprev");
    run.StepFrames(1);
    Parser& main = *Mgr().MainParser();
    EXPECT_EQ(main.getParserState(), c.state);
    EXPECT_EQ(results, c.results);
    const auto& names = main._wait_obj_names.getCurVal(true);
    // Compared as sets, so neither the order of the names nor a duplicate matters.
    EXPECT_EQ(std::set<std::wstring>(names.begin(), names.end()),
              std::set<std::wstring>(c.waitNames.begin(), c.waitNames.end()));
    const std::vector<std::wstring> log = Messages();
    EXPECT_THAT(log, IsSupersetOf(c.messages));
    // A row can only demand that a line is present, so the absence of one needs this branch: a
    // bare `wait` is not announced the way `wait 500` is.
    if (c.line == "wait") {
        EXPECT_THAT(log, Not(Contains(L"wait for: wait")));
    }
    EXPECT_THAT(run.FailedChecks(), IsEmpty());
}

// Argument parsing differs by target. In `tween_finish a, b, c d` a name counts only after a
// comma, so a, b and c are watched and d is dropped. `animation_finish a b` is rejected with 15
// and watches nothing, whereas `obj_destroy a b` waits for a and ignores b. A missing thing to
// wait for is not treated alike either: without a text area the line gives 15, without a movie it
// gives 0, and in both cases the script reads on.
const WaitCase kWaits[] = {
    {"AloneEndsThePass", "wait", State::PARSE_FIN, {}, {}, {}},
    {"Milliseconds", "wait 500", State::WAIT_TIME, {}, {}, {L"wait for: wait 500"}},
    {"NegativeTimeGoesOn", "wait -5", State::PARSE_FIN, {0}, {}, {L"wait for: wait -5"}},
    {"TweenNamesFollowCommas", "wait tween_finish a, b, c d", State::WAIT_TWEEN_FINISH, {}, {L"a", L"b", L"c"}, {}},
    {"AnimationTakesOneName", "wait animation_finish a b", State::PARSE_FIN, {15}, {}, {}},
    {"DestructionIgnoresLaterNames", "wait obj_destroy a b", State::WAIT_OBJECT_DESTRUCTION, {}, {L"a"}, {}},
    {"MessageBox", "wait msgboxSelect", State::WAIT_MSGBOXSEL, {}, {}, {}},
    {"TextWithoutTextArea", "wait textDisplayFin", State::PARSE_FIN, {15}, {}, {L"no textbox exists"}},
    {"MovieWithoutMovieGoesOn", "wait movieFin", State::PARSE_FIN, {0}, {}, {L"wait for: wait movieFin"}},
    {"TextInput", "wait textInputFin", State::WAIT_TEXTINPUT, {}, {}, {L"wait for: wait textInputFin"}},
    {"PreventContinueRead", "wait preventContinueRead", State::WAIT_PREVENTCONTINUEREAD, {}, {}, {}},
    {"StateUpdate", "wait stateUpdate", State::WAIT_STATE_UPDATE, {}, {}, {}},
    // No button of the group exists yet: the wait holds, and says so.
    {"ButtonsOfTheScreenSpaceOpener",
     "wait buttonSelect btn_",
     State::WAIT_BTNSEL,
     {},
     {},
     {L"(warning) wait buttonSelect: no button's name begins with 'btn_' ('/scripts/main.txt' line 1): it waits "
      L"until one is clicked"}},
    {"UnknownTarget", "wait bogus", State::PARSE_FIN, {15}, {}, {}},
};

// The row's name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Script, WaitTest, testing::ValuesIn(kWaits),
                         [](const auto& test) { return std::string(test.param.name); });

// Fixture for tests that also issue commands from outside the running script.
class WaitInputTest : public ScriptCommandTest {
protected:
    // Runs a command line for the main parser as a key trigger would.
    void RunLine(const std::wstring& line) {
        // The line runs at once, inside the call, so a test can check the parser's state right
        // after it without stepping a frame.
        ParseHandler handler(line, ParseType::other_source);
        handler.ParseLine_Actual(0, true, CommandResult::success);
    }
};

TEST_F(WaitInputTest, TimeWaitTakesTheIntegerPart) {
    ScriptRunner& run = Start("wait 500.9\nnote done");
    run.StepFrames(1);
    // The fraction is cut off, not rounded: 500.9 would otherwise give 501.
    EXPECT_EQ(Mgr().MainParser()->_script_delay_ms_total, 500);
}

TEST_F(WaitInputTest, ButtonWaitOnlyForTheScreenSpaceOpener) {
    ScriptRunner& run = Start("parallel_script p.txt", {{"p.txt", "wait buttonSelect b\nprev"}});
    run.StepFrames(2);
    // The parallel script has opened no screen space, so its wait fails with 12 and does not hold;
    // that is why `prev` on the next line is reached at all.
    EXPECT_EQ(results, std::vector<int>{12});
    EXPECT_THAT(Messages(), Contains(L"button clicks only affect screenspace base stack script: (id: 0)"));
}

// The wait starts the host's text input. Nothing watches the input's end: what is typed or
// clicked, and the player's continue, leave the parser waiting until a line asks another
// state of it, here a jump from the held Enter key's trigger.
TEST_F(WaitInputTest, TextInputWaitsUntilAStateRequestEndsIt) {
    // The jump skips `note never`. Enter is never released in this test, so keyTriggerReset right
    // after the bookmark drops the trigger; a second jump from the held key would note `after`
    // twice.
    ScriptRunner& run =
        Start("keyPress enter jump typed\nwait textInputFin\nnote never\nbookmark typed\nkeyTriggerReset\nnote after");
    run.StepFrames(1);
    ASSERT_EQ(Mgr().MainParser()->getParserState(), State::WAIT_TEXTINPUT);
    EXPECT_EQ(run.Host().TextInputStarts(), 1);
    ScriptedInput& input = run.Host().Input();
    // A key and then a click are each pressed and released, spaced out by the second argument of
    // Queue. The six frames stepped below leave room for the last report, at 4.
    input.Queue(InputReport::PlatformKey('a', false));
    input.Queue(InputReport::PlatformKey('a', true), 2);
    input.Queue(InputReport::EngineKey(L"l.click", false), 3);
    input.Queue(InputReport::EngineKey(L"l.click", true), 4);
    run.StepFrames(6);
    RunLine(L"continueRead");
    run.StepFrames(2);
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::WAIT_TEXTINPUT);
    EXPECT_THAT(notes, IsEmpty());

    input.Queue(InputReport::PlatformKey(13, false));
    run.StepFrames(10);
    EXPECT_THAT(notes, ElementsAre(L"after"));
    // Still one start after all these frames: the wait starts the text input when it begins, not
    // again on each frame it holds.
    EXPECT_EQ(run.Host().TextInputStarts(), 1);
}

// A bare `wait` leaves the parser in PARSE_FIN. continueRead turns that into PARSE_CONT
// immediately, but `note b` is read only in the next frame.
TEST_F(WaitInputTest, ContinueReadLetsAPausedParserReadOnAndRunsItsLine) {
    ScriptRunner& run = Start("note a\nwait\nnote b");
    run.StepFrames(1);
    Messages();
    RunLine(L"continueRead note extra");
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::PARSE_CONT);
    EXPECT_THAT(Messages(), Contains(L"Execute_continueRead::TRIGGER READSCRIPT (parser idx: 0)"));
    run.StepFrames(1);
    // In play mode the extra line waits in the event queue until the pass is over.
    EXPECT_THAT(notes, ElementsAre(L"a", L"b", L"extra"));
}

// A continue has two obstacles here, tried in turn: text that is still being revealed, then a text
// area that cannot be seen. Neither lets the parser leave PARSE_FIN.
TEST_F(WaitInputTest, ContinueReadFirstCompletesTheText) {
    bool finished = false;
    // The service lambda holds this by reference, so assigning to it later changes what the next
    // continueRead sees.
    ScriptServices::TextArea area{L"box", true, 1.0f};
    ScriptRunner& run = Start("wait\nnote b");
    // In place of the text boxes the engine installs at its start.
    services->currentTextArea = [&area] { return std::optional(area); };
    services->finishTextDisplay = [&finished] { finished = true; };
    run.StepFrames(1);
    RunLine(L"continueRead note extra");
    // While text is still being revealed, the continue is spent on finishing it. Reading on would
    // take another one.
    EXPECT_TRUE(finished);
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::PARSE_FIN);

    // The text is now complete, but the area's opacity is zero, so the continue is refused with a
    // warning.
    area = {L"box", false, 0.0f};
    Messages();
    RunLine(L"continueRead note extra");
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::PARSE_FIN);
    EXPECT_THAT(Messages(), Contains(L"(warning) (Execute_ContinueGame) main-textbox:'box' currently transparent. "
                                     L"preventing continue"));
    run.StepFrames(1);
    // The extra line of both attempts is dropped, not kept for later: a further frame notes
    // nothing.
    EXPECT_THAT(notes, IsEmpty());
}

TEST_F(WaitInputTest, WaitDoesNothingOutsidePlayAndWhileASaveLoads) {
    ScriptRunner& run = Start("note m");
    run.RunUntilIdle();
    Messages();
    Parser& main = *Mgr().MainParser();
    const ParserState before = main.getParserState();
    ParseInfo info(L"wait 500");
    // A ParseInfo built by hand comes from no running script, so the test itself names the main
    // parser, id 0, as its source.
    info.source_parser_unique_id = 0;

    // The two conditions are tried one at a time, each restored before the next, and they answer
    // differently: a loading save gives failed_assumed_handled, leaving play mode gives success.
    // In both cases the state, the delay and the log stay untouched.
    CoreHelper::CoreVars().engineState = EngineState::loading_save;
    EXPECT_EQ(NCommands::Execute_wait(info), CommandResult::failed_assumed_handled);
    CoreHelper::CoreVars().engineState = EngineState::normal;
    CoreHelper::CoreVars().gameplaymode = false;
    EXPECT_EQ(NCommands::Execute_wait(info), CommandResult::success);
    CoreHelper::CoreVars().gameplaymode = true;

    EXPECT_EQ(main.getParserState(), before);
    EXPECT_EQ(main._script_delay_ms_total, 0);
    EXPECT_THAT(Messages(), IsEmpty());
}

// The command is called directly, so the state seen is the one it set itself. With nothing to wait
// for it still succeeds and logs its line, and the parser merely stays in PARSE_CONT.
TEST_F(WaitInputTest, TextAndMovieWaitsHoldOnlyWhileThereIsSomethingToWaitFor) {
    ScriptServices::TextArea area{L"box", true, 1.0f};
    // Read by the service lambda through a reference and set from each case before the call.
    bool movie = true;
    struct Case {
        const char* name;
        const wchar_t* line;
        bool displaying;
        bool movie;
        State state;
    };
    // `userCanEnd` matters only if a movie exists: then it selects WAIT_MOVIEFIN_FREE, the state a
    // continue can end, in place of WAIT_MOVIEFIN.
    const Case cases[] = {
        {"TextStillRevealed", L"wait textDisplayFin", true, false, State::WAIT_TEXTDISPLAYFIN},
        {"TextAlreadyShown", L"wait textDisplayFin", false, false, State::PARSE_CONT},
        {"Movie", L"wait movieFin", false, true, State::WAIT_MOVIEFIN},
        {"MovieThePlayerCanEnd", L"wait movieFin userCanEnd", false, true, State::WAIT_MOVIEFIN_FREE},
        {"NoMovieWithUserCanEnd", L"wait movieFin userCanEnd", false, false, State::PARSE_CONT},
    };
    Start("note m");
    // Stand-ins for the engine's own answers, installed when it started.
    services->currentTextArea = [&area] { return std::optional(area); };
    services->movieExists = [&movie] { return movie; };
    Parser& main = *Mgr().MainParser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must start from a reading parser, since one still holding the previous case's
        // wait would refuse the new one.
        main._ParserState = State::PARSE_CONT;
        area.displaying = c.displaying;
        movie = c.movie;
        ParseInfo info(c.line);
        info.source_parser_unique_id = 0;
        EXPECT_EQ(NCommands::Execute_wait(info), CommandResult::success);
        EXPECT_EQ(main.getParserState(), c.state);
        EXPECT_THAT(Messages(), Contains(L"wait for: " + std::wstring(c.line)));
    }
}

// A parser that already waits for something else, or has ended, refuses a new wait: the
// line fails and says so rather than reporting a wait that is not there.
TEST_F(WaitInputTest, AWaitTheParserRefusesFailsTheLine) {
    struct Case {
        const char* name;
        State holding;
        const wchar_t* line;
    };
    // Both a bare `wait` and waits with a target are covered, because a refusal has to be reported
    // even for the form that logs nothing when it succeeds.
    const Case cases[] = {
        {"WaitingForAnotherThing", State::WAIT_PREVENTCONTINUEREAD, L"wait tween_finish a"},
        {"WaitingForTheMessageBox", State::WAIT_MSGBOXSEL, L"wait stateUpdate"},
        {"EndedAndWaitForContinue", State::PARSE_SCRIPT_FIN, L"wait"},
        {"EndedAndWaitForAnObject", State::PARSE_SCRIPT_FIN, L"wait obj_destroy a"},
    };
    Start("note m");
    Parser& main = *Mgr().MainParser();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly, so that the parser holds this state without a script having to bring it
        // there.
        main._ParserState = c.holding;
        ParseInfo info(c.line);
        info.source_parser_unique_id = 0;
        EXPECT_EQ(NCommands::Execute_wait(info), CommandResult::failed);
        // The refused wait must not replace what the parser was already holding.
        EXPECT_EQ(main.getParserState(), c.holding);
        const std::vector<std::wstring> messages = Messages();
        EXPECT_THAT(messages, Contains(std::wstring(c.line) + L": the parser refused the wait"));
        EXPECT_THAT(messages, Not(Contains(L"wait for: " + std::wstring(c.line))));
    }
    main._ParserState = State::PARSE_CONT;
}

TEST_F(WaitInputTest, ContinueReadEndsAMovieThePlayerMayEnd) {
    ScriptRunner& run = Start("wait movieFin userCanEnd\nnote after");
    // A movie stands in for the engine's answer, installed when it started.
    services->movieExists = [] { return true; };
    run.StepFrames(1);
    ASSERT_EQ(Mgr().MainParser()->getParserState(), State::WAIT_MOVIEFIN_FREE);
    Messages();
    RunLine(L"continueRead note extra");
    // The continue itself releases the parser; the service still reports a movie at this point.
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::PARSE_CONT);
    EXPECT_THAT(Messages(), Contains(L"UpdateKeyboard::END MOVIE"));
    run.RunUntilIdle();
    // Only a continue out of PARSE_FIN runs the continue's own line.
    EXPECT_THAT(notes, ElementsAre(L"after"));
}

// A timed wait is not released by a continue, unlike PARSE_FIN and WAIT_MOVIEFIN_FREE. The command
// is ignored silently: no log line, and its own extra line is not run.
TEST_F(WaitInputTest, ContinueReadLeavesAParserThatWaitsForSomethingElse) {
    ScriptRunner& run = Start("wait 5000\nnote after");
    run.StepFrames(1);
    Messages();
    RunLine(L"continueRead note extra");
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::WAIT_TIME);
    EXPECT_THAT(Messages(), IsEmpty());
    run.StepFrames(2);
    EXPECT_THAT(notes, IsEmpty());
}

TEST_F(WaitInputTest, ContinueReadWithTheBacklogShownIgnoresATransparentTextArea) {
    ScriptRunner& run = Start("wait\nnote b");
    services->currentTextArea = [] { return std::optional(ScriptServices::TextArea{L"box", false, 0.0f}); };
    run.StepFrames(1);
    // The same transparent area stops a continue when the backlog is hidden. With it showing, the
    // continue goes through and runs its extra line too.
    Sys().backlog_showing.setCurVal(true);
    Messages();
    RunLine(L"continueRead note extra");
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::PARSE_CONT);
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"b", L"extra"));
}

// Unlike `wait`, which reports success outside play mode and does nothing, continueRead gives that
// mode its own result.
TEST_F(WaitInputTest, ContinueReadIsForPlayModeOnly) {
    Start("note m", {}, Editor());
    ParseInfo info(L"continueRead");
    EXPECT_EQ(NCommands::Execute_continueRead(info), CommandResult::play_mode_only);
}

TEST_F(WaitInputTest, ContinueFadesOutTheVoicesThroughTheBaseParser) {
    ScriptRunner& run = Start("wait\nnote b\nwait\nnote c");
    // In place of the renaming the core installs at start-up.
    int marked = 0;
    services->markVoicesForFadeout = [&marked] { ++marked; };
    std::vector<std::wstring> fadeouts;
    // A recorder under the name `fadeout` captures the whole line the continue issues, so its
    // target pattern and duration can be compared as text.
    run.AddCommand(L"fadeout", [&fadeouts](const ParseInfo& info) {
        fadeouts.push_back(info.line);
        return CommandResult::success;
    });
    run.StepFrames(1);
    // The first number is the method and the second the fade time. With {0, 700} the voices are
    // marked and 700 ends up as the last argument of the fadeout line.
    Sys().sysVoicePlayConfig.setCurVal({0, 700});
    RunLine(L"continueRead");
    run.RunUntilIdle();
    EXPECT_EQ(marked, 1);
    EXPECT_THAT(fadeouts, ElementsAre(L"fadeout .*_auto_destroyed_voice 700"));

    // With any other method the voices play on.
    Sys().sysVoicePlayConfig.setCurVal({1, 700});
    RunLine(L"continueRead");
    run.RunUntilIdle();
    // Both continues let the script read on. Only the first touched the voices, so the counts
    // below stay at one.
    EXPECT_THAT(notes, ElementsAre(L"b", L"c"));
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(fadeouts.size(), 1u);
}

// One row of the definition table. The script runs until idle, and results holds one entry per
// `prev`, in script order, each for the command just before it.
struct DefinitionCase {
    const char* name;
    std::string script;
    std::vector<int> results;
    std::vector<std::wstring> messages;
};

class DefinitionTest : public ScriptCommandTest, public testing::WithParamInterface<DefinitionCase> {};

TEST_P(DefinitionTest, AnswersAndLogs) {
    const DefinitionCase& c = GetParam();
    ScriptRunner& run = Start(c.script);
    run.RunUntilIdle();
    EXPECT_EQ(results, c.results);
    EXPECT_THAT(Messages(), IsSupersetOf(c.messages));
}

// The unclosed bracket in `[a` is refused with 12 by macro and stringMacro but accepted by
// commandMacro, hence {12, 12, 0}. For screen spaces, closing b while a is on top gives 12,
// closing a gives 0, and closing the main one gives 12 again. Where a script has fewer `prev`
// lines than commands, as with the doubled `screenSpaceStart a`, the unchecked command only
// prepares the next.
const DefinitionCase kDefinitions[] = {
    {"MacroNeedsBothParts", "macro \"\" x\nprev\nmacro a b\nprev", {15, 0}, {}},
    {"InvalidExpressionIsRefused",
     "macro [a x\nprev\nstringMacro [a x\nprev\ncommandMacro [a x\nprev",
     {12, 12, 0},
     {L"invalid macro expression. src:[a, dest:x"}},
    {"MacroApplyTakesABool", "macroApply false\nprev\nmacroApply maybe\nprev", {0, 15}, {}},
    {"UnknownKeyIsRefused", "keyDown nokey note x\nprev", {12}, {L"invalid tdlkey: 'nokey'"}},
    {"KeyTriggersActiveIsDeprecated",
     "keyTriggersActive true\nprev",
     {14},
     {L"Command: keyTriggersActive is deprecated."}},
    {"InputLockTakesABool", "inputLock yes\nprev", {15}, {}},
    {"ScreenSpaceNamesAreUnique",
     "screenSpaceStart a\nscreenSpaceStart a\nprev",
     {12},
     {L"screenspace: a already exists"}},
    {"OnlyTheTopScreenSpaceCloses",
     "screenSpaceStart a\nscreenSpaceFin b\nprev\nscreenSpaceFin a\nprev\n"
     "screenSpaceFin vn_screen_space_main\nprev",
     {12, 0, 12},
     {L"screenspace: a does not match: b", L"cannot pop vn_screen_space_main"}},
    {"MainScreenSpaceKeepsItsName", "screenSpaceOverwrite b\nprev", {12}, {L"cannot overwrite vn_screen_space_main"}},
};

INSTANTIATE_TEST_SUITE_P(Script, DefinitionTest, testing::ValuesIn(kDefinitions),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WaitInputTest, MacrosAreStoredWithTheirPlace) {
    ScriptRunner& run = Start(
        "macro \"^hi\" \"note hello\"\nmacro ^hi \"note again\"\nhi there\n"
        "commandMacro greet \"note hey\"\nstringMacro a b\nmacroApply false\nhi you");
    run.RunUntilIdle();
    // The second definition of ^hi replaces the first, so `hi there` becomes `note again there`
    // and notes `again there`. `hi you` comes after `macroApply false`, is not rewritten and notes
    // nothing.
    EXPECT_THAT(notes, ElementsAre(L"again there"));
    const SysVars::MacroInfo& macro = Sys().macros.getCurVal(true).at(L"^hi");
    EXPECT_EQ(macro.result, L"note again");
    // The place is the script path and the line counted from 1, here that of the replacing
    // definition, not of the first.
    EXPECT_EQ(macro.created_at, L"/scripts/main.txt:2");
    EXPECT_EQ(Sys().commandMacros.getCurVal(true).at(L"greet").result, L"note hey");
    EXPECT_EQ(Sys().stringMacros.getCurVal(true).at(L"a").result, L"b");
    EXPECT_FALSE(Mgr().MainParser()->run_info.using_macros.getCurVal(true));
}

TEST_F(WaitInputTest, KeyTriggersBelongToTheTopScreenSpace) {
    ScriptRunner& run = Start(
        "keyDown enter \"note hi\"\nkeyPress a note held\nscreenSpaceStart menu\n"
        "keyUp enter note up\ninputLock true");
    run.RunUntilIdle();
    const auto& triggers = Sys().keyTriggers.getCurVal(true);
    // Triggers are looked up by screen space, then key, then kind of press: keyDown is stored at
    // 0, keyPress at 2 and keyUp at 3. Quotes around the command are not stored, so quoted and
    // bare forms end up alike.
    EXPECT_EQ(triggers.at(L"vn_screen_space_main").at(L"enter").at(0).trigger_function, L"note hi");
    EXPECT_EQ(triggers.at(L"vn_screen_space_main").at(L"a").at(2).trigger_function, L"note held");
    EXPECT_EQ(triggers.at(L"menu").at(L"enter").at(3).trigger_function, L"note up");
    EXPECT_EQ(triggers.at(L"menu").at(L"enter").at(3).created_at, L"/scripts/main.txt:4");
    EXPECT_THAT(Sys().input_locked_screenspaces.getCurVal(true), ElementsAre(L"menu"));

    // Both commands act on the screen space on top, here menu. The reset removes its whole entry
    // and leaves the triggers of the main one.
    RunLine(L"keyTriggerReset");
    RunLine(L"inputLock false");
    EXPECT_FALSE(Sys().keyTriggers.getCurVal(true).contains(L"menu"));
    EXPECT_TRUE(Sys().keyTriggers.getCurVal(true).contains(L"vn_screen_space_main"));
    EXPECT_THAT(Sys().input_locked_screenspaces.getCurVal(true), IsEmpty());
}

TEST_F(WaitInputTest, SystemStateResetClearsTheTopScreenSpaceKeyTriggers) {
    ScriptRunner& run = Start("keyDown enter \"note hi\"\nscreenSpaceStart menu\nkeyUp enter note up");
    run.RunUntilIdle();
    // The system reset has the same reach as keyTriggerReset: triggers of screen spaces below the
    // top survive.
    EXPECT_TRUE(ResetToDefaultSystemState());
    EXPECT_FALSE(Sys().keyTriggers.getCurVal(true).contains(L"menu"));
    EXPECT_TRUE(Sys().keyTriggers.getCurVal(true).contains(L"vn_screen_space_main"));
}

TEST_F(WaitInputTest, ScreenSpacesMoveTheBaseParserAndReleaseKeys) {
    // `delay 5000` keeps p.txt from reaching its end, so its parser is still there for the checks.
    // Opening a screen space makes that parser the base parser in place of the main one.
    ScriptRunner& run = Start("parallel_script p.txt\nnote m",
                              {{"p.txt",
                                "screenSpaceStart menu freeOnReturnToMain\nscreenSpaceOverwrite options\n"
                                "delay 5000"}});
    // Enter is held down throughout: only the screen space's release lets it go.
    run.Host().Input().Queue(InputReport::PlatformKey(13, false));
    run.StepFrames(3);
    const auto& spaces = Sys().screenSpaceStack.getCurVal(true);
    // A fatal check, because back() on an empty stack would be undefined.
    ASSERT_EQ(spaces.size(), 2u);
    EXPECT_EQ(spaces.back().name, L"options");
    EXPECT_EQ(spaces.back().source_parser_unique_id, 1);
    // The flag was given to menu when it opened. It is still set under the name options, so an
    // overwrite renames the entry and keeps the option.
    EXPECT_TRUE(spaces.back().can_ignore_on_return_to_main);
    EXPECT_EQ(Mgr().BaseParser(), Mgr().GetParserAtIndex(1));
    EXPECT_THAT(CInputMgr::GetInstance().CurFrameData().tdlkey_states[L"enter"].state,
                testing::AnyOf(TdlKeyState::up, TdlKeyState::none));

    Messages();
    // RunLine acts for the main parser, while options belongs to parser 1, so the overwrite is
    // refused. Closing has no such ownership rule: screenSpaceFin from the same outside parser
    // succeeds, because the name matches the top, and it hands the base role back to the main
    // parser.
    RunLine(L"screenSpaceOverwrite other");
    EXPECT_THAT(Messages(), Contains(L"attempting to overwrite screenspace from different script"));
    RunLine(L"screenSpaceFin options");
    EXPECT_EQ(Sys().screenSpaceStack.getCurVal(true).size(), 1u);
    EXPECT_EQ(Mgr().BaseParser(), Mgr().MainParser());
}

}  // namespace
}  // namespace tdl::test
