/*
 * Checks the manager that keeps the running parsers on a stack, with the main parser at index 0
 * and started scripts above it. The tests push parsers, run passes over the stack and look at who
 * was read, in which order, who left and who still waits. The scripts record their progress in
 * notes, while refusals show up as messages or as failed checks. Both are used up by reading, so a
 * test drains them before it compares an exact list.
 */
#include "00.Core/CoreMgr.h"
#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Pieces = std::vector<std::wstring>;

// The condition texts of the failed checks reported since the last call.
std::vector<std::string> CheckConditions(ScriptRunner& run) {
    std::vector<std::string> conditions;
    for (const std::string& check : run.FailedChecks()) {
        // Cuts the condition out from behind the first ": " up to the " \n" after it, so both
        // marks have to be in the report. In a text that begins "FAILED CHECK: parser \n" the
        // first mark is at 12, start is 14, the second mark is at 20, and the 6 characters between
        // them give "parser".
        const std::size_t start = check.find(": ") + 2;
        conditions.push_back(check.substr(start, check.find(" \n") - start));
    }
    return conditions;
}

class ParserMgrTest : public ParserTestBase {
protected:
    // main.txt and two scripts that note their names, all reading.
    void SetUp() override {
        Script("one.txt", "note one\n");
        Script("two.txt", "note two\n");
        StartMain("note main\n");
    }

    // A refused push comes back as null and is passed on untouched. An accepted parser is set to
    // PARSE_CONT, so that the next pass reads its script.
    Parser* PushReading(const std::wstring& name, ScriptType type = ScriptType::branch) {
        Parser* parser = Push(name, type);
        if (parser) std::ignore = parser->setParserState(ParserState::PARSE_CONT);
        return parser;
    }
};

TEST_F(ParserMgrTest, InitMakesTheMainParserTheOpenerOfTheBottomScreenSpace) {
    Parser& main = *Mgr().MainParser();
    EXPECT_EQ(main.run_info._stack_index, 0);
    EXPECT_EQ(main.run_info.unique_id, 0);
    EXPECT_EQ(main.GetScriptType(), ScriptType::base);
    EXPECT_EQ(main._custom_id.getCurVal(true), L"/scripts/main.txt");
    EXPECT_EQ(Sys().screenSpaceStack.getCurVal(true).front().source_parser_unique_id, 0);
    const Parser* one = Push(L"one.txt", ScriptType::branch);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->run_info.unique_id, 1);
    EXPECT_EQ(one->run_info._stack_index, 1);
}

TEST_F(ParserMgrTest, InitRefusesASecondStartAndAMissingScript) {
    EXPECT_FALSE(Mgr().Init(Sys(), L"main.txt"));
    EXPECT_THAT(CheckConditions(*runner), ElementsAre("_parserDeque.empty()"));

    // A fresh manager has no parsers, so this second Init gets past the emptiness check and fails
    // on the file alone. The Messages call empties the log for the exact list below.
    CParserMgr::Recreate();
    Messages();
    EXPECT_FALSE(Mgr().Init(Sys(), L"missing.txt"));
    EXPECT_FALSE(Mgr().HasMainParser());
    EXPECT_THAT(Messages(), ElementsAre(L"/scripts/missing.txt does not exist",
                                        L"main parser could not be created. filepath: '/scripts/missing.txt'"));
}

TEST_F(ParserMgrTest, PushRefusesRunningIdsAndPreventedPaths) {
    Messages();
    EXPECT_FALSE(Mgr().PushParser(nullptr));
    ASSERT_NE(Push(L"one.txt", ScriptType::branch), nullptr);
    EXPECT_EQ(Push(L"one.txt", ScriptType::branch), nullptr);
    // The pattern matches '/scripts/two.txt' in spite of its capitals and the missing leading
    // slash, while the short path '/sc' does not contain it and passes. The refusals leave the
    // stack as it was, with main.txt and one.txt.
    Sys().scripts_to_prevent_load.pushCurVal().insert(L"Scripts/T");
    EXPECT_EQ(Push(L"two.txt", ScriptType::branch), nullptr);
    EXPECT_THAT(Messages(),
                ElementsAre(L"attempting to push null parser",
                            L"(warning) script id: '/scripts/one.txt' already exists + running. prevent load",
                            L"(warning) script path: '/scripts/two.txt' prevented by pattern: 'Scripts/T'"));
    EXPECT_TRUE(Mgr().CanLoadScript(L"/sc"));
    EXPECT_EQ(Mgr().GetParserCount(), 2);
}

TEST_F(ParserMgrTest, PassContinuesEveryParserFromTheMainOneUp) {
    PushReading(L"one.txt");
    PushReading(L"two.txt");
    std::ignore = Mgr().MainParser()->setParserState(ParserState::PARSE_CONT);
    runner->StepFrames(1);
    EXPECT_EQ(notes, (Pieces{L"main", L"one", L"two"}));
    EXPECT_EQ(Mgr().CurParser(), Mgr().GetParserAtIndex(2));
    EXPECT_EQ(Mgr().CurParser_Parsing_Optional(), nullptr);
}

TEST_F(ParserMgrTest, PausedLowerScriptsDoNotContinue) {
    PushReading(L"one.txt");
    const Parser* two = PushReading(L"two.txt");
    Sys().prevent_scripts_under_unique_id.setCurVal(two->run_info.unique_id);
    runner->StepFrames(1);
    EXPECT_EQ(notes, Pieces{L"two"});

    // No running parser has the id 9. The setting falls back to -1 and the held parsers go on in
    // the same pass, so an id without a parser does not hold up the stack.
    Sys().prevent_scripts_under_unique_id.setCurVal(9);
    runner->StepFrames(1);
    EXPECT_EQ(notes, (Pieces{L"two", L"main", L"one"}));
    EXPECT_EQ(Sys().prevent_scripts_under_unique_id.getCurVal(true), -1);
}

// Removal lags one pass behind the end of a script. The first pass removes one, which moves two
// from index 2 to 1, and reads two to its end; two itself stays until the second pass. With only
// the main parser left, the next push gets the id 1 again instead of 3.
TEST_F(ParserMgrTest, FinishedParsersLeaveAtTheNextPassAndIdsStartOver) {
    Parser* one = PushReading(L"one.txt");
    Parser* two = PushReading(L"two.txt");
    std::ignore = one->setParserState(ParserState::PARSE_SCRIPT_FIN);
    runner->StepFrames(1);
    EXPECT_EQ(Mgr().GetParserCount(), 2);
    EXPECT_EQ(two->run_info._stack_index, 1);
    EXPECT_EQ(notes, (Pieces{L"main", L"two"}));

    runner->StepFrames(1);
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Push(L"one.txt", ScriptType::branch)->run_info.unique_id, 1);
}

TEST_F(ParserMgrTest, EndedBranchReleasesItsStarterWhicheverWayItLeaves) {
    Parser& main = *Mgr().MainParser();
    Parser* one = PushReading(L"one.txt");
    one->run_info.source_script_id = 0;
    main.run_info.waiting_for_branch_script_ids.insert(one->run_info.unique_id);
    runner->StepFrames(1);
    EXPECT_EQ(notes, Pieces{L"one"});
    EXPECT_FALSE(main.run_info.waiting_for_branch_script_ids.empty());
    // The first pass reads one to its end but leaves it on the stack, so main still waits; this
    // second pass removes it and with it the wait. PopParser has to do the same, or main would be
    // left waiting for an id that no longer runs.
    runner->StepFrames(1);
    EXPECT_TRUE(main.run_info.waiting_for_branch_script_ids.empty());

    Parser* two = Push(L"two.txt", ScriptType::branch);
    two->run_info.source_script_id = 0;
    main.run_info.waiting_for_branch_script_ids.insert(two->run_info.unique_id);
    EXPECT_TRUE(Mgr().PopParser());
    EXPECT_TRUE(main.run_info.waiting_for_branch_script_ids.empty());
}

TEST_F(ParserMgrTest, WaitForABranchThatIsNotRunningIsReleased) {
    Parser& main = *Mgr().MainParser();
    // No parser has the id 7, so no removal would ever clear this wait. The pass drops it with a
    // warning and still reads main in the same go.
    main.run_info.waiting_for_branch_script_ids.insert(7);
    Messages();
    runner->StepFrames(1);
    EXPECT_EQ(notes, Pieces{L"main"});
    EXPECT_THAT(
        Messages(),
        Contains(L"(warning) branch script with unique id: '7' is not running. releasing the wait of parser idx: 0"));
}

TEST_F(ParserMgrTest, PendingEventStopsThePassButNotTheRemoval) {
    Parser* one = PushReading(L"one.txt");
    std::ignore = one->setParserState(ParserState::PARSE_SCRIPT_FIN);
    // With an event pending the pass reads no script, yet one, already finished, is still taken
    // off the stack. Outside gameplay mode the next pass sets the event back to 0.
    Mgr().SetEventRunning(1);
    Mgr().Continue(16);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Mgr().GetEventRunning(), 1);

    CoreHelper::CoreVars().gameplaymode = false;
    Mgr().Continue(16);
    EXPECT_EQ(Mgr().GetEventRunning(), 0);
}

TEST_F(ParserMgrTest, PopRefusesTheBaseOfTheCurrentScreenSpace) {
    EXPECT_FALSE(Mgr().PopParser());
    EXPECT_THAT(CheckConditions(*runner), ElementsAre("_parserDeque.size() >= 2"));

    const Parser* one = Push(L"one.txt", ScriptType::branch);
    Sys().screenSpaceStack.pushCurVal().push_back({L"menu", one->run_info.unique_id, true, L""});
    // Brings the base index in line with the screen spaces, so it is called after the menu space
    // is added and again after it is removed. While that space is open its opener cannot be
    // popped, since the space would lose its base parser.
    Mgr().UpdateBaseParserIndex();
    EXPECT_EQ(Mgr().BaseParser(), one);
    Messages();
    EXPECT_FALSE(Mgr().PopParser());
    EXPECT_THAT(Messages(),
                ElementsAre(L"attempting to pop parser that is the base of the current screenspace: 'menu'. "
                            L"likely FATAL ERROR"));

    Sys().screenSpaceStack.pushCurVal().pop_back();
    Mgr().UpdateBaseParserIndex();
    EXPECT_TRUE(Mgr().PopParser());
    EXPECT_EQ(Mgr().GetParserCount(), 1);
}

TEST_F(ParserMgrTest, ReturnToTheMainParser) {
    Push(L"one.txt", ScriptType::branch);
    Push(L"two.txt", ScriptType::branch);
    EXPECT_FALSE(Mgr().pop_to_MainParser());
    EXPECT_THAT(CheckConditions(*runner), ElementsAre("!tdl::CoreHelper::CoreVars().gameplaymode"));
    EXPECT_EQ(Mgr().GetParserCount(), 3);

    // The queued line shows that finishing the branches also empties the event queue.
    // FinishAllButMainParser only marks the parsers as finished and leaves them on the stack;
    // pop_to_MainParser takes them off, but refuses to in gameplay mode.
    ParseHandler queued(L"note later", ParseType::other_source);
    ParseHandler::DispatchLineOnBaseParser(queued);
    EXPECT_TRUE(Mgr().FinishAllButMainParser());
    EXPECT_EQ(Mgr().GetParserAtIndex(1)->getParserState(), ParserState::PARSE_SCRIPT_FIN);
    EXPECT_EQ(Mgr().GetParserAtIndex(2)->getParserState(), ParserState::PARSE_SCRIPT_FIN);
    EXPECT_TRUE(CoreMgr::GetInstance()._eventFunctionQueue.empty());

    CoreHelper::CoreVars().gameplaymode = false;
    EXPECT_TRUE(Mgr().pop_to_MainParser());
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Mgr().CurParser(), Mgr().MainParser());
}

TEST_F(ParserMgrTest, LookupsAndIndexChanges) {
    Parser* one = Push(L"one.txt", ScriptType::branch);
    EXPECT_EQ(Mgr().GetParserByUniqueId(1), one);
    EXPECT_EQ(Mgr().GetParserByUniqueId(-1), nullptr);
    EXPECT_EQ(Mgr().GetParserByCustomId(L"/scripts/one.txt"), one);
    EXPECT_EQ(Mgr().GetParserByCustomId(L"one.txt"), nullptr);
    EXPECT_EQ(Mgr().GetParserAtIndex_Optional(2), nullptr);

    Mgr().SetParserIndex(0);
    EXPECT_EQ(Mgr().CurParser(), Mgr().MainParser());
    // Two parsers fill the indexes 0 and 1, so 2 fails the check and the current parser stays.
    // TopMostParserForRead then does more than look: it makes the top parser the current one.
    Mgr().SetParserIndex(2);
    EXPECT_EQ(Mgr().CurParser(), Mgr().MainParser());
    EXPECT_EQ(Mgr().TopMostParserForRead(), one);
    EXPECT_EQ(Mgr().CurParser_Parsing_Optional(), one);
    EXPECT_THAT(CheckConditions(*runner), ElementsAre("_parserDeque.size() > idx"));
}

// main.txt ends in a line feed, so its empty second line counts and the counter stands at 2. one
// was not set to reading and stays at 0.
TEST_F(ParserMgrTest, StackInfoListsTheParsersFromTheTop) {
    Parser* one = Push(L"one.txt", ScriptType::branch);
    one->run_info.source_script_id = 0;
    one->run_info.starting_point = L"/scripts/one.txt";
    std::ignore = Mgr().MainParser()->setParserState(ParserState::PARSE_CONT);
    runner->StepFrames(1);
    EXPECT_EQ(Mgr().GetStackInfo(),
              L"[Stack]\ncur parse line: \nscript index: 1\n\n"
              L"Script 1: /scripts/one.txt (id: 1, source id: 0) line: 0\ncmd: \nstart: /scripts/one.txt\n\n"
              L"Script 0: /scripts/main.txt (id: 0, source id: -1) line: 2\ncmd: \nstart: \n\n");
}

TEST_F(ParserMgrTest, FailedChecksCarryTheStack) {
    struct Case {
        const char* name;
        bool coreThreadRecorded;
    } const cases[] = {
        {"OnTheCoreThread", true},
        {"BeforeTheCoreRecordsItsThread", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A default thread::id stands for no thread, as before the core has recorded its own. The
        // stack has to be in the report then too.
        CoreHelper::CoreVars().core_thread_id = c.coreThreadRecorded ? std::this_thread::get_id() : std::thread::id();
        Mgr().SetParserIndex(5);
        const std::vector<std::string> checks = runner->FailedChecks();
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_THAT(checks[0], HasSubstr("\nFUNCTION:SetParserIndex\n\n[Stack]\ncur parse line: "));
        EXPECT_THAT(checks[0], HasSubstr("Script 0: /scripts/main.txt (id: 0, source id: -1) line: 0\n"));
    }
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    // The log entry of the report carries no stack.
    const std::vector<std::wstring> logged = runner->Log();
    EXPECT_THAT(logged, Contains(HasSubstr(L"\nFUNCTION:SetParserIndex")));
    for (const auto& entry : logged) EXPECT_EQ(entry.find(L"[Stack]"), std::wstring::npos) << entry;
}

TEST_F(ParserMgrTest, MainParserLineIsTheLineKey) {
    CoreHelper::CoreVars().gameplaymode = false;
    Mgr().MainParser()->run_info.readlineno = 12;
    EXPECT_EQ(CoreHelper::MainParserLineNo(), 12);
    CParserMgr::Recreate();
    EXPECT_EQ(CoreHelper::MainParserLineNo(), 0);
}

// Uses the base fixture directly, because ParserMgrTest starts a main parser in SetUp. The
// conditions stand in the order of the calls; six calls give seven failed checks, so one of them
// reports twice.
TEST_F(ParserTestBase, AccessorsAnswerNoParserOnAnEmptyStack) {
    ScriptRunner& run = Runner();
    CParserMgr& mgr = Mgr();
    EXPECT_EQ(mgr.MainParser(), nullptr);
    EXPECT_EQ(mgr.CurParser(), nullptr);
    EXPECT_EQ(mgr.TopMostParserForRead(), nullptr);
    EXPECT_EQ(mgr.BaseParser(), nullptr);
    EXPECT_EQ(mgr.MainParserLineNo(), 0);
    mgr.Continue(16);
    EXPECT_THAT(CheckConditions(run),
                ElementsAre("!_parserDeque.empty()", "!_parserDeque.empty()", "!_parserDeque.empty()",
                            "!_parserDeque.empty()", "!_parserDeque.empty()", "parser", "!_parserDeque.empty()"));
    ParseHandler line(L"zzz", ParseType::other_source);
    EXPECT_EQ(line.ParseLine_Actual(0, true, CommandResult::success), CommandResult::unmatched_line);
}

TEST_F(ParserMgrTest, CurrentParserOutOfRangeAfterAPopIsNoParser) {
    Push(L"one.txt", ScriptType::branch);
    // Makes index 1 the current one. The pop then leaves a single parser, at index 0, and the
    // current index points past the end. CurParser answers null instead of reading there, and a
    // line can still be run.
    Mgr().TopMostParserForRead();
    Mgr().PopParser();
    EXPECT_EQ(Mgr().CurParser(), nullptr);
    EXPECT_THAT(CheckConditions(*runner), ElementsAre("_parserDeque.size() > _cur_parser_index"));
    ParseHandler line(L"note x", ParseType::other_source);
    EXPECT_EQ(line.ParseLine_Actual(5, true, CommandResult::success), CommandResult::success);
    EXPECT_EQ(notes, Pieces{L"x"});
}

}  // namespace
}  // namespace tdl::test
