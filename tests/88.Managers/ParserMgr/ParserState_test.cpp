/*
 * Checks which state changes a parser accepts, which it stores and what it logs, and how delays,
 * state names and the wait test behave. The table rows run through one parameterised test that
 * puts a parser into a starting state, empties the log, makes one request through setParserState
 * and compares the result, the state and the log. Acceptance and storage are separate: outside
 * play a wait or a pause is accepted while the state stays as it was. Tests that use the main
 * parser call StartMain first.
 */
#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using State = ParserState;

struct StateRequestCase {
    const char* name;
    // Written straight into _ParserState, so that reaching the starting state is not itself
    // subject to the rules under test.
    State from;
    State request;
    int stackIndex;  // 0 the main parser, 1 a script above it
    bool gameplay;
    RunMode runMode;
    // The return value of setParserState, which can be true although the requested state was not
    // stored.
    bool accepted;
    State after;
    std::vector<std::wstring> messages;
};

class StateRequestTest : public ParserTestBase, public testing::WithParamInterface<StateRequestCase> {};

TEST_P(StateRequestTest, FollowsTheTransitionRules) {
    const StateRequestCase& c = GetParam();
    Script("sub.txt", "\n");
    StartMain("\n", Mode(c.gameplay, c.runMode));
    Parser* parser = c.stackIndex == 0 ? Mgr().MainParser() : Push(L"sub.txt", ScriptType::branch);
    ASSERT_NE(parser, nullptr);
    parser->_ParserState = c.from;
    Messages();

    EXPECT_EQ(parser->setParserState(c.request), c.accepted);
    EXPECT_EQ(parser->getParserState(), c.after);
    EXPECT_EQ(Messages(), c.messages);
}

// PARSE_SCRIPT_FIN shows how the outcome depends on stack index and mode. At index 0 it is refused
// in the application, stored as PARSE_FIN in play with the editor run mode, and accepted without
// effect outside play; at index 1 it is stored as it is. A finished parser refuses a wait too, but
// the wait is logged before the refusal, hence two messages in that row.
const StateRequestCase kStateRequests[] = {
    {"WaitOverWaitIsRefused",
     State::WAIT_TWEEN_FINISH,
     State::WAIT_TIME,
     0,
     true,
     RunMode::application,
     false,
     State::WAIT_TWEEN_FINISH,
     {L"invalid operation. trying to set parser state: WAIT_TIME from state: WAIT_TWEEN_FINISH"}},
    {"YieldOverWaitIsRefused",
     State::WAIT_TIME,
     State::PARALLEL_SCRIPT_YIELD,
     0,
     true,
     RunMode::application,
     false,
     State::WAIT_TIME,
     {L"invalid operation. trying to set parser state: PARALLEL_SCRIPT_YIELD from state: WAIT_TIME"}},
    {"WaitInPlayIsStoredAndLogged",
     State::PARSE_CONT,
     State::WAIT_TIME,
     0,
     true,
     RunMode::application,
     true,
     State::WAIT_TIME,
     {L"setting parser idx: 0 to new state: WAIT_TIME"}},
    {"WaitOutsidePlayIsAcceptedNotStored",
     State::PARSE_CONT,
     State::WAIT_BTNSEL,
     0,
     false,
     RunMode::editor,
     true,
     State::PARSE_CONT,
     {L"setting parser idx: 0 to new state: WAIT_BTNSEL"}},
    {"ContinueEndsAWaitSilently",
     State::WAIT_TIME,
     State::PARSE_CONT,
     0,
     true,
     RunMode::application,
     true,
     State::PARSE_CONT,
     {}},
    {"SyncAttemptIsNotLogged",
     State::PARSE_CONT,
     State::TRY_WAIT_CMDFIN,
     0,
     true,
     RunMode::application,
     true,
     State::TRY_WAIT_CMDFIN,
     {}},
    {"ForbidReadIsLogged",
     State::PARSE_CONT,
     State::FORBID_READ,
     0,
     true,
     RunMode::application,
     true,
     State::FORBID_READ,
     {L"setting parser idx: 0 to new state: FORBID_READ"}},
    {"FinishedParserRefusesContinue",
     State::PARSE_SCRIPT_FIN,
     State::PARSE_CONT,
     1,
     true,
     RunMode::application,
     false,
     State::PARSE_SCRIPT_FIN,
     {L"(warning) [Parser::setParserState] parser state currently: PARSE_SCRIPT_FIN. preventing state change"}},
    {"FinishedParserLogsAWaitBeforeRefusing",
     State::PARSE_SCRIPT_FIN,
     State::WAIT_TIME,
     1,
     true,
     RunMode::application,
     false,
     State::PARSE_SCRIPT_FIN,
     {L"setting parser idx: 1 to new state: WAIT_TIME",
      L"(warning) [Parser::setParserState] parser state currently: PARSE_SCRIPT_FIN. preventing state change"}},
    {"BranchScriptFinishes",
     State::PARSE_CONT,
     State::PARSE_SCRIPT_FIN,
     1,
     true,
     RunMode::application,
     true,
     State::PARSE_SCRIPT_FIN,
     {}},
    {"MainScriptFinIsRefusedInTheApplication",
     State::PARSE_CONT,
     State::PARSE_SCRIPT_FIN,
     0,
     true,
     RunMode::application,
     false,
     State::PARSE_CONT,
     {L"script_fin should not be used in script index 0."}},
    {"MainScriptFinPausesInPlayOfAnotherRunMode",
     State::PARSE_CONT,
     State::PARSE_SCRIPT_FIN,
     0,
     true,
     RunMode::editor,
     true,
     State::PARSE_FIN,
     {}},
    {"MainScriptFinDoesNothingOutsidePlay",
     State::PARSE_CONT,
     State::PARSE_SCRIPT_FIN,
     0,
     false,
     RunMode::editor,
     true,
     State::PARSE_CONT,
     {}},
    {"FinOutsidePlayIsAcceptedNotStored",
     State::PARSE_CONT,
     State::PARSE_FIN,
     0,
     false,
     RunMode::editor,
     true,
     State::PARSE_CONT,
     {}},
};

INSTANTIATE_TEST_SUITE_P(Parser, StateRequestTest, testing::ValuesIn(kStateRequests),
                         [](const auto& test) { return std::string(test.param.name); });

// The request clears the flag, not the storing of the state: outside play WAIT_TIME is not stored,
// yet the flag still falls. PARALLEL_SCRIPT_YIELD is the counterexample. The flag is raised before
// each request because the one before has cleared it.
TEST_F(ParserTestBase, FinAndWaitsResetTheLineGuardInEveryMode) {
    StartMain("\n", Editor());
    Parser& main = *Mgr().MainParser();
    for (const State request : {State::PARSE_FIN, State::WAIT_TIME, State::WAIT_CORE_UPDATE}) {
        Mgr().SetLoopReported(true);
        std::ignore = main.setParserState(request);
        EXPECT_FALSE(Mgr().IsLoopReported()) << ParseHandler::ParserStateToString(request);
    }
    Mgr().SetLoopReported(true);
    std::ignore = main.setParserState(State::PARALLEL_SCRIPT_YIELD);
    EXPECT_TRUE(Mgr().IsLoopReported());
}

// A delay goes past the rule that setParserState keeps: WAIT_TIME requested over WAIT_TWEEN_FINISH
// is refused there, while a delay of 100 replaces it. A negative delay, skip reading and being
// outside play each leave the state alone.
TEST_F(ParserTestBase, ScriptDelayReplacesAnyStateButOnlyInPlayWithoutSkipping) {
    StartMain("\n");
    Parser& main = *Mgr().MainParser();
    main._ParserState = State::WAIT_TWEEN_FINISH;
    main.SetScriptDelay(100);
    EXPECT_EQ(main.getParserState(), State::WAIT_TIME);
    EXPECT_EQ(main._script_delay_ms_total, 100);

    main._ParserState = State::PARSE_CONT;
    main.SetScriptDelay(-1);
    EXPECT_EQ(main.getParserState(), State::PARSE_CONT);
    Sys().sysTextReadMethod = TextReadMethod::skip;
    main.SetScriptDelay(100);
    EXPECT_EQ(main.getParserState(), State::PARSE_CONT);
    // Skipping is turned off before play mode is, so that gameplaymode alone holds back the last
    // delay.
    Sys().sysTextReadMethod = TextReadMethod::normal;
    CoreHelper::CoreVars().gameplaymode = false;
    main.SetScriptDelay(100);
    EXPECT_EQ(main.getParserState(), State::PARSE_CONT);
}

TEST_F(ParserTestBase, StateNamesAndTheUnnamedValues) {
    EXPECT_EQ(ParseHandler::ParserStateToString(State::FORBID_READ), L"FORBID_READ");
    EXPECT_EQ(ParseHandler::ParserStateToString(State::TRY_WAIT_CMDFIN), L"TRY_WAIT_CMDFIN");
    EXPECT_EQ(ParseHandler::ParserStateToString(State::WAIT_TIME), L"WAIT_TIME");
    EXPECT_EQ(ParseHandler::ParserStateToString(State::WAIT_PARSE_EVENT), L"WAIT_PARSE_EVENT");
    EXPECT_EQ(ParseHandler::ParserStateToString(State::ENGINE_STATE_YIELD), L"ENGINE_STATE_YIELD");
    // Values without a name give a text with their number, such as INVALID: 26. WAIT_STATE_UPDATE
    // is one of them, as the message in the next test shows.
    for (const int unnamed : {7, 8, 26, 27, 30, 255}) {
        EXPECT_EQ(ParseHandler::ParserStateToString(static_cast<State>(unnamed)),
                  L"INVALID: " + std::to_wstring(unnamed));
    }
}

// A parser waits when its set of awaited branch scripts is not empty, even in PARSE_CONT, or when
// its state is a wait. PARALLEL_SCRIPT_YIELD does not count as one.
TEST_F(ParserTestBase, WaitTestCoversBranchWaitsAndTheWaitRange) {
    StartMain("\n");
    Parser& main = *Mgr().MainParser();
    Messages();
    main._ParserState = State::PARSE_CONT;
    EXPECT_FALSE(main.IsWaitEvent());
    main.run_info.waiting_for_branch_script_ids.insert(5);
    EXPECT_TRUE(main.IsWaitEvent());
    main.run_info.waiting_for_branch_script_ids.clear();
    main._ParserState = State::WAIT_STATE_UPDATE;
    EXPECT_TRUE(main.IsWaitEvent());
    // The only message since the log was emptied: the state wait is logged, the branch wait before
    // it was not.
    EXPECT_THAT(Messages(), ElementsAre(L"parser wait event. _ParserState:INVALID: 26"));
    main._ParserState = State::PARALLEL_SCRIPT_YIELD;
    EXPECT_FALSE(main.IsWaitEvent());
    EXPECT_THAT(Messages(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
