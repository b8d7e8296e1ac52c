#include <string>

#include "88.Managers/ParserMgr/Parser/ObjectWaitQueries.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "ParserTestBase.h"
#include "support/ScopedSide.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using State = ParserState;

// Each copy ends in a line feed, so text appended to the result starts on a line of its own.
std::string Repeat(const std::string& line, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\n";
    return text;
}

// One script read frame by frame: what its lines did after each frame.
struct Frame {
    std::vector<std::wstring> notes;  // the notes taken in this frame
    // The last line finished. A line cut by a wait is counted once its remaining commands have
    // run, so it can lag behind the commands already done.
    std::int32_t readlineno;
    State state;
};

struct ReadCase {
    const char* name;
    std::string script;
    ScriptType scriptType;
    std::vector<Frame> frames;
};

class ReadPassTest : public ParserTestBase, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadPassTest, ReadsLinesUntilSomethingStopsThePass) {
    const ReadCase& c = GetParam();
    ScriptRunner& run = StartMain(c.script);
    // StartMain takes no script type, so the type is set here, before the first frame reads a
    // line.
    Mgr().MainParser()->script_type = c.scriptType;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
        notes.clear();
        run.StepFrames(1);
        const Parser& main = *Mgr().MainParser();
        EXPECT_EQ(notes, c.frames[i].notes) << "frame " << i;
        EXPECT_EQ(main.run_info.readlineno, c.frames[i].readlineno) << "frame " << i;
        EXPECT_EQ(main.getParserState(), c.frames[i].state) << "frame " << i;
    }
}

const ReadCase kReadPasses[] = {
    {"ThreeLinesWithoutFinalLineFeedInOnePass",
     "note 1\nnote 2\nnote 3",
     ScriptType::base,
     {{{L"1", L"2", L"3"}, 3, State::PARSE_FIN}, {{}, 3, State::PARSE_FIN}}},
    {"EmptyScriptRunsOneEmptyLineAndEnds", "", ScriptType::base, {{{}, 1, State::PARSE_FIN}}},
    {"FinalLineFeedGivesAFourthEmptyLine",
     "note 1\nnote 2\nnote 3\n",
     ScriptType::base,
     {{{L"1", L"2", L"3"}, 4, State::PARSE_FIN}}},
    {"PauseStopsThePassUntilContinued",
     "note 1\nstate 2\nnote 2",
     ScriptType::base,
     {{{L"1"}, 2, State::PARSE_FIN}, {{}, 2, State::PARSE_FIN}}},
    {"SlowLineSpendsTheFrameAndTheNextLineWaits",
     "slow 9\nnote 1\nslow 9\nnote 2",
     ScriptType::base,
     {{{}, 1, State::WAIT_CORE_UPDATE}, {{L"1"}, 3, State::WAIT_CORE_UPDATE}, {{L"2"}, 4, State::PARSE_FIN}}},
    {"FirstLineOfAPassAlwaysRuns",
     "slow 20\nslow 20\nnote 1",
     ScriptType::branch,
     {{{}, 1, State::WAIT_CORE_UPDATE}, {{}, 2, State::WAIT_CORE_UPDATE}, {{L"1"}, 3, State::PARSE_FIN}}},
    {"ScriptTypeThreeNeverYieldsToTheFrame",
     "slow 9\nslow 9\nnote 1",
     ScriptType::read_through,
     {{{L"1"}, 3, State::PARSE_FIN}}},
    {"ParallelScriptRunsOneCountedLinePerFrame",
     "\nnote 1\n/* c\nnote x\n*/\nnote 2\nnote 3",
     ScriptType::parallel,
     {{{L"1"}, 2, State::PARALLEL_SCRIPT_YIELD},
      {{}, 5, State::PARALLEL_SCRIPT_YIELD},
      {{L"2"}, 6, State::PARALLEL_SCRIPT_YIELD},
      {{L"3"}, 7, State::PARSE_FIN}}},
    {"TimeWaitSplitsItsLineAndResumesAfterIt",
     "note 1\ndelay 30 | note 2\nnote 3",
     ScriptType::base,
     {{{L"1"}, 1, State::WAIT_TIME}, {{}, 1, State::WAIT_TIME}, {{L"2", L"3"}, 3, State::PARSE_FIN}}},
    {"ZeroTimeWaitEndsAtTheNextFrameStep",
     "delay 0\nnote 1",
     ScriptType::base,
     {{{}, 1, State::WAIT_TIME}, {{L"1"}, 2, State::PARSE_FIN}}},
    {"YieldStatesEndAtTheNextFrameStep",
     "state 21\nnote 1\nstate 28\nnote 2",
     ScriptType::base,
     {{{}, 1, State::WAIT_CORE_UPDATE}, {{L"1"}, 3, State::PARALLEL_SCRIPT_YIELD}, {{L"2"}, 4, State::PARSE_FIN}}},
    {"UnreleasedWaitHoldsTheParser",
     "state 24\nnote 1",
     ScriptType::base,
     {{{}, 1, State::WAIT_PREVENTCONTINUEREAD}, {{}, 1, State::WAIT_PREVENTCONTINUEREAD}}},
};

INSTANTIATE_TEST_SUITE_P(Parser, ReadPassTest, testing::ValuesIn(kReadPasses),
                         [](const auto& test) { return std::string(test.param.name); });

// The line feed after the note leaves an empty last line, which is why the previous result is
// nothing_executed and not the success of the note.
TEST_F(ParserTestBase, EndOfFileIsLoggedBeforeTheReadAfterTheLastLine) {
    ScriptRunner& run = StartMain("note 1\n");
    run.StepFrames(1);
    EXPECT_THAT(Messages(), ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
    EXPECT_EQ(Mgr().MainParser()->GetPreviousCommandResult(true), CommandResult::nothing_executed);
}

TEST_F(ParserTestBase, PassReportsItsDurationAndLines) {
    ScriptRunner& run = StartMain("note 1\nstate 2\nnote 2");
    run.StepFrames(1);
    EXPECT_THAT(run.Log(), Contains(L"[Parser::ReadScript] duration:0ms. script:'/scripts/main.txt'(idx:0) read until "
                                    L"line:2 (from:0) (main:2) (read mode:0) \n"));
}

// With frames of 20 ms the wait begun in the first frame has lasted 20 ms at the second and 40 ms
// at the third, the first time that reaches 30.
TEST_F(ParserTestBase, TimeWaitCompletionIsLoggedWithTheActualTime) {
    ScriptRunner::Options options;
    options.frameMs = 20;
    ScriptRunner& run = StartMain("delay 30\nnote 1", options);
    run.StepFrames(3);
    EXPECT_THAT(Messages(), Contains(L"[Parser:Continue] WAIT TIME COMPLETE. duration:30ms (actual:40ms)"));
    EXPECT_EQ(notes, std::vector<std::wstring>{L"1"});
}

// The script has 5004 lines. The first pass stops after 5000 in a state that later frames leave
// alone, so the line number stays there. Only a request for PARSE_CONT lets the parser go on, and
// the next pass reads the last four lines with a fresh count.
TEST_F(ParserTestBase, LineGuardStopsAPassAfterFiveThousandLinesOncePerTurn) {
    ScriptRunner& run = StartMain(Repeat("{", 5003) + "note end");
    run.StepFrames(1);
    Parser& main = *Mgr().MainParser();
    EXPECT_EQ(main.run_info.readlineno, 5000);
    EXPECT_EQ(main.getParserState(), State::PARSE_FIN_MAYBE_INFINITE_LOOP);
    EXPECT_THAT(Messages(), ElementsAre(L"Parser::ReadScript_Parse breaking. potential infinite loop: read more than "
                                        L"limited line count: 5000"));
    run.StepFrames(1);
    EXPECT_EQ(main.run_info.readlineno, 5000);

    std::ignore = main.setParserState(State::PARSE_CONT);
    run.StepFrames(1);
    EXPECT_EQ(notes, std::vector<std::wstring>{L"end"});
    EXPECT_EQ(main.getParserState(), State::PARSE_FIN);
}

// In the editor the same limit raises a failed check instead of a log message. One line more than
// 5000 is enough to reach it.
TEST_F(ParserTestBase, LineGuardOfTheEditorIsAFailedCheck) {
    ScriptRunner& run = StartMain(Repeat("{", 5001), Editor());
    Mgr().MainParser()->ReadScript(-1);
    const std::vector<std::string> checks = run.FailedChecks();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_THAT(checks[0], testing::StartsWith("FAILED CHECK: false \n\nFILE: "));
    EXPECT_THAT(checks[0], testing::HasSubstr("\nFUNCTION:ReadScript_Parse\nINFO: Parser::ReadScript_Parse breaking. "
                                              "potential infinite loop: read more than limited line count: 5000\n"));
}

TEST_F(ParserTestBase, OutsidePlayWaitsDoNotStopThePass) {
    ScriptRunner& run = StartMain("note 1\nstate 12\ndelay 100\nstate 2\nnote 2", Editor());
    std::ignore = Mgr().MainParser()->setParserState(State::PARSE_CONT);
    Mgr().MainParser()->ReadScript(-1);
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(Mgr().MainParser()->run_info.readlineno, 5);
    (void)run;
}

TEST_F(ParserTestBase, ReadScriptRefusesForbiddenParsersAndAQuittingEngine) {
    ScriptRunner& run = StartMain("note 1");
    Parser& main = *Mgr().MainParser();
    run.Log();
    main._ParserState = State::FORBID_READ;
    EXPECT_FALSE(main.ReadScript(-1));
    // A readable state again, so that the quit request alone causes the second refusal. The empty
    // raw log shows that a refused call does not even report a duration.
    main._ParserState = State::PARSE_CONT;
    CoreHelper::CoreVars().quitRequested = true;
    EXPECT_FALSE(main.ReadScript(-1));
    EXPECT_THAT(run.Log(), IsEmpty());
    EXPECT_THAT(notes, IsEmpty());
}

// The yield is taken up again on each frame while the save is loading, so two frames pass without
// a note. The first frame in the normal state then reads the whole script.
TEST_F(ParserTestBase, EngineStateYieldLastsWhileTheEngineIsBusy) {
    ScriptRunner& run = StartMain("note 1\nnote 2");
    CoreHelper::CoreVars().engineState = EngineState::loading_save;
    run.StepFrames(2);
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::ENGINE_STATE_YIELD);
    EXPECT_THAT(notes, IsEmpty());
    CoreHelper::CoreVars().engineState = EngineState::normal;
    run.StepFrames(1);
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"1", L"2"}));
}

// Unlike the frame budget, a stop request holds even the first line of a pass, so the line number
// stays 0.
TEST_F(ParserTestBase, ParseStopRequestEndsThePassOutsidePlay) {
    ScriptRunner& run = StartMain("note 1\nnote 2", Editor());
    CoreHelper::CoreVars().SetParseStopRequested(true);
    Mgr().MainParser()->ReadScript(-1);
    CoreHelper::CoreVars().SetParseStopRequested(false);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_EQ(Mgr().MainParser()->run_info.readlineno, 0);
    (void)run;
}

TEST_F(ParserTestBase, DestinationLineReadsThroughWaits) {
    ScriptRunner& run = StartMain("note 1\nstate 2\nnote 2\nnote 3\nnote 4");
    Parser& main = *Mgr().MainParser();
    CTimeMgr::GetInstance().AddUpdateFrame();
    EXPECT_TRUE(main.ReadScript(3));
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(main.run_info.readlineno, 3);
    EXPECT_EQ(main.getParserState(), State::PARSE_CONT);
    (void)run;
}

// Two holds that do not show in the state: the allow_parse flag and a set of awaited branch
// scripts that is not empty. Each is lifted in turn, so the other cannot be the cause.
TEST_F(ParserTestBase, FrameStepHoldsParsersThatMayNotRead) {
    ScriptRunner& run = StartMain("note 1");
    Parser& main = *Mgr().MainParser();
    main.run_info.allow_parse.setCurVal(false);
    run.StepFrames(1);
    EXPECT_THAT(notes, IsEmpty());
    main.run_info.allow_parse.setCurVal(true);
    main.run_info.waiting_for_branch_script_ids.insert(0);
    run.StepFrames(1);
    EXPECT_THAT(notes, IsEmpty());
    main.run_info.waiting_for_branch_script_ids.clear();
    run.StepFrames(1);
    EXPECT_EQ(notes, std::vector<std::wstring>{L"1"});
}

// The frame step clears the prefix as soon as the state is no longer WAIT_BTNSEL, so it cannot
// carry over to a later wait.
TEST_F(ParserTestBase, ButtonPrefixStaysOnlyWhileTheButtonWaitLasts) {
    ScriptRunner& run = StartMain("note 1");
    Parser& main = *Mgr().MainParser();
    main.wait_btn_prefix.setCurVal(L"choice_");
    main._ParserState = State::WAIT_BTNSEL;
    run.StepFrames(1);
    EXPECT_EQ(main.wait_btn_prefix.getCurVal(true), L"choice_");
    main._ParserState = State::PARSE_FIN;
    run.StepFrames(1);
    EXPECT_EQ(main.wait_btn_prefix.getCurVal(true), L"");
}

struct ObjectWaitCase {
    const char* name;
    State wait;
    bool objectsHold;  // the installed queries report the named objects still busy or present
    State after;
};

class ObjectWaitTest : public ParserTestBase, public testing::WithParamInterface<ObjectWaitCase> {};

// Every named object holds the waits, or none does; notes the names asked about one by one.
class HeldOrNot : public ObjectWaitQueries {
public:
    HeldOrNot(bool hold, std::vector<std::wstring>& asked) : _hold(hold), _asked(asked) {}
    // Leaves no trace in _asked, because it gets all names at once; the test therefore skips that
    // comparison for tween waits.
    bool TweensFinished(const std::unordered_set<tstring>&) override { return !_hold; }
    bool ObjectExists(const tstring& name) override {
        _asked.push_back(name);
        return _hold;
    }
    // Goes through ObjectExists so that animation questions are noted as well.
    bool AnimationHoldsWait(const tstring& name) override { return ObjectExists(name); }

private:
    bool _hold;
    std::vector<std::wstring>& _asked;
};

TEST_P(ObjectWaitTest, EndsWhenNoNamedObjectHoldsIt) {
    const ObjectWaitCase& c = GetParam();
    ScriptRunner& run = StartMain("\n");
    std::vector<std::wstring> asked;
    HeldOrNot queries(c.objectsHold, asked);
    // Declared after the queries and the list they write to, so it is destroyed first and they
    // outlive their installation.
    const ScopedSide<ObjectWaitQueries> scoped(queries);
    Parser& main = *Mgr().MainParser();
    main._wait_obj_names.setCurVal({L"hero"});
    main._ParserState = c.wait;
    run.StepFrames(1);
    EXPECT_EQ(main.getParserState(), c.after);
    // The names go when the wait ends and stay while it holds, since the next frame has to ask
    // about them again.
    EXPECT_EQ(main._wait_obj_names.getCurVal(true).empty(), !c.objectsHold);
    if (c.wait != State::WAIT_TWEEN_FINISH) {
        EXPECT_EQ(asked, std::vector<std::wstring>{L"hero"});
    }
}

// A released wait ends in PARSE_FIN and not PARSE_CONT, because the same frame goes on to read the
// nearly empty script to its end.
const ObjectWaitCase kObjectWaits[] = {
    {"TweensRunning", State::WAIT_TWEEN_FINISH, true, State::WAIT_TWEEN_FINISH},
    {"TweensFinished", State::WAIT_TWEEN_FINISH, false, State::PARSE_FIN},
    {"AnimationPlaying", State::WAIT_ANIMATION_FINISH, true, State::WAIT_ANIMATION_FINISH},
    {"AnimationDone", State::WAIT_ANIMATION_FINISH, false, State::PARSE_FIN},
    {"ObjectAlive", State::WAIT_OBJECT_DESTRUCTION, true, State::WAIT_OBJECT_DESTRUCTION},
    {"ObjectGone", State::WAIT_OBJECT_DESTRUCTION, false, State::PARSE_FIN},
};

INSTANTIATE_TEST_SUITE_P(Parser, ObjectWaitTest, testing::ValuesIn(kObjectWaits),
                         [](const auto& test) { return std::string(test.param.name); });

// No queries are installed here. Each wait is released within one frame, which then reads one
// `state 2` line and pauses on it, so three waits bring the line number to 3 and the note stays
// unread.
TEST_F(ParserTestBase, ObjectWaitsEndAtOnceWithoutAnObjectModel) {
    ScriptRunner& run = StartMain("state 2\nstate 2\nstate 2\nnote 1");
    Parser& main = *Mgr().MainParser();
    for (const State wait : {State::WAIT_TWEEN_FINISH, State::WAIT_ANIMATION_FINISH, State::WAIT_OBJECT_DESTRUCTION}) {
        main._wait_obj_names.setCurVal({L"hero"});
        main._ParserState = wait;
        run.StepFrames(1);
        EXPECT_EQ(main.getParserState(), State::PARSE_FIN);
    }
    EXPECT_EQ(main.run_info.readlineno, 3);
}

// Nothing is being fetched, so the first frame step ends the wait and the same frame reads the
// note.
TEST_F(ParserTestBase, FetchWaitEndsWhenTheLoaderIsIdle) {
    ScriptRunner& run = StartMain("note 1");
    Mgr().MainParser()->_ParserState = State::WAIT_THREADED_RESOURCE_FETCH;
    run.StepFrames(1);
    EXPECT_EQ(notes, std::vector<std::wstring>{L"1"});
}

// Unlike a time wait, which resumes behind its command, a fetch wait resumes at the command that
// asked for it. The first call stops the line after note 1 with no line counted; the second frame
// calls fetch again and goes on with notes 2 and 3, without repeating note 1.
TEST_F(ParserTestBase, CommandWaitingForAFetchRunsAgainAfterIt) {
    ScriptRunner& run = StartMain("note 1 | fetch | note 2\nnote 3");
    int calls = 0;
    run.AddCommand(L"fetch", [&](const ParseInfo&) {
        return ++calls == 1 ? CommandResult::wait_threaded_fetch : CommandResult::success;
    });
    run.StepFrames(1);
    EXPECT_EQ(Mgr().MainParser()->getParserState(), State::WAIT_THREADED_RESOURCE_FETCH);
    EXPECT_EQ(Mgr().MainParser()->run_info.readlineno, 0);
    EXPECT_EQ(notes, std::vector<std::wstring>{L"1"});
    run.StepFrames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"1", L"2", L"3"}));
}

}  // namespace
}  // namespace tdl::test
