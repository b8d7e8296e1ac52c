/*
 * Checks the conditional commands if, elseif and else, and the loop command forRun. ConditionTest
 * mostly runs single lines through Run and passes in the result of the line before, since that
 * result is what carries a chain from line to line: chain_open while no branch was taken,
 * chain_closed once one was. ForRunTest mostly runs whole scripts, in play mode or in the editor,
 * because forRun needs a parse pass. In both, the note command collects what nested lines
 * received, and Messages gives the log since its last call.
 */
#include <fmt/xchar.h>

#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::ElementsAre;
using testing::IsEmpty;
using Notes = std::vector<std::wstring>;

class ConditionTest : public VarCommandTest {
protected:
    struct Case {
        const char* name;
        const wchar_t* line;
        // The result handed in as that of the line before; elseif and else decide by it whether
        // they may run.
        CommandResult prev;
        CommandResult result;
        Notes notes;  // what the nested line's `note` received
        std::vector<std::wstring> messages;
    };

    // Notes and log start empty for each row, but variables set before the call stay for all of
    // them, so a row that changed one would affect the rows after it.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            notes.clear();
            EXPECT_EQ(Run(c.line, c.prev), c.result);
            EXPECT_EQ(notes, c.notes);
            EXPECT_EQ(Messages(), c.messages);
        }
    }
};

TEST_F(ConditionTest, IfElseifElseAnswerTheChainState) {
    SetLocal(L"x", Int(1));
    // The message prints the previous result as a number: 0 is success here, and 12 in the last
    // row is failed. The space at the end belongs to the text.
    const std::wstring notChained = L"previous command not an 'if' or 'elseif'. value: '0' ";
    // A lone if answers chain_closed or chain_open for the next line to use, while an if with its
    // own else answers success, as no later line can belong to it. For elseif and else, a closed
    // chain skips the command without a message, an open one or a retry lets them go on, and other
    // results are refused. Brackets or double braces are what evaluate a name: (x) becomes 1, but
    // a bare x stays the text x.
    RunCases({
        {"IfTrueRunsAndCloses", L"if (x == 1) note A", R::success, R::chain_closed, {L"A"}, {}},
        {"IfFalseStaysOpen", L"if (x == 2) note A", R::success, R::chain_open, {}, {}},
        {"IfIgnoresThePreviousResult", L"if (x == 1) note A", R::failed, R::chain_closed, {L"A"}, {}},
        {"InlineElseTakesTheTruePart", L"if (x == 1) note A else note B", R::success, R::success, {L"A"}, {}},
        {"InlineElseTakesTheFalsePart", L"if (x == 2) note A else note B", R::success, R::success, {L"B"}, {}},
        {"EmptyTruePartWithElse", L"if (x == 1) else note B", R::success, R::success, {}, {}},
        {"EmptyFalsePart", L"if (x == 2) note A else", R::success, R::success, {}, {}},
        {"QuotedCommand", L"if true \"note a else b\"", R::success, R::chain_closed, {L"a else b"}, {}},
        {"QuotedCommands", L"if true \"note a | note b\"", R::success, R::chain_closed, {L"a", L"b"}, {}},
        {"ConditionFromBraces", L"if {{x == 1}} note A", R::success, R::chain_closed, {L"A"}, {}},
        {"CommandExpandedWhenItRuns", L"if true note {{x + 1}}", R::success, R::chain_closed, {L"2"}, {}},
        {"NotABoolean",
         L"if maybe note A",
         R::success,
         R::failed,
         {},
         {L"condition expression: 'maybe' is not a boolean."}},
        {"NumberIsNoBoolean",
         L"if (x) note A",
         R::success,
         R::failed,
         {},
         {L"condition expression: '1' is not a boolean."}},
        {"NothingAfterASpacedCondition",
         L"if ( x == 1 )",
         R::success,
         R::invalid_tokens,
         {},
         {L"Command: if error. invalid tokens: if ( x == 1 )"}},
        {"ComputedCommandWord", L"if true {{\"note\"}} A", R::success, R::failed, {}, {L"no true command"}},
        {"ElseifAfterClosedChain", L"elseif (x == 1) note C", R::chain_closed, R::chain_closed, {}, {}},
        {"ElseifTrue", L"elseif (x == 1) note C", R::chain_open, R::chain_closed, {L"C"}, {}},
        {"ElseifFalse", L"elseif (x == 2) note C", R::chain_open, R::chain_open, {}, {}},
        {"ElseifAfterRetry", L"elseif (x == 1) note C", R::retry, R::chain_closed, {L"C"}, {}},
        {"ElseifOutsideAChain", L"elseif (x == 1) note C", R::success, R::failed, {}, {notChained}},
        {"ElseifNotABoolean",
         L"elseif x note C",
         R::chain_open,
         R::failed,
         {},
         {L"condition expression: 'x' is not a boolean."}},
        {"ElseAfterClosedChain", L"else note D", R::chain_closed, R::chain_closed, {}, {}},
        {"ElseRuns", L"else note D", R::chain_open, R::success, {L"D"}, {}},
        {"ElseAfterRetry", L"else note D", R::retry, R::success, {L"D"}, {}},
        {"ElseOutsideAChain", L"else note D", R::success, R::failed, {}, {notChained}},
        {"ElseAfterAFailure",
         L"else note D",
         R::failed,
         R::failed,
         {},
         {L"previous command not an 'if' or 'elseif'. value: '12' "}},
    });
}

TEST_F(ConditionTest, ElseifWithoutACommandWordIsAFailedCheck) {
    // The command word must stand on the line as written, since braces in the command are expanded
    // when it runs. An if reports this as a missing true command; elseif trips a check instead,
    // which the runner records.
    EXPECT_EQ(Run(L"elseif true {{\"note\"}} A", CommandResult::chain_open), CommandResult::failed);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("posCmdIdx >= 0")));
}

TEST_F(ConditionTest, TooFewTokensAreRefusedBeforeTheHandler) {
    // The exact result is left open; what matters is that the line does not pass as a success and
    // runs nothing.
    EXPECT_NE(Run(L"if true"), CommandResult::success);
    EXPECT_THAT(notes, IsEmpty());
}

// The command starts after the whole condition, whatever words a spaced condition holds.
TEST_F(ConditionTest, SpacedConditionHoldingTheCommandWord) {
    // A variable named like the command puts the word note inside the condition too, so taking the
    // first note on the line as the command would start it in the wrong place. The third row does
    // the same with the word else.
    SetLocal(L"note", Int(1));
    RunCases({
        {"True", L"if ( note == 1 ) note hit", R::success, R::chain_closed, {L"hit"}, {}},
        {"FalseWithElse", L"if ( note == 2 ) note hit else note miss", R::success, R::success, {L"miss"}, {}},
        {"ElseWordInTheCondition", L"if ( \"else\" == \"else\" ) note hit", R::success, R::chain_closed, {L"hit"}, {}},
        {"Elseif", L"elseif ( note == 1 ) note hit", R::chain_open, R::chain_closed, {L"hit"}, {}},
    });
}

// In a line of another source, which nothing reads again to go on where it stopped, a
// nested line that waits for a background fetch asks for the whole line to run again.
TEST_F(ConditionTest, NestedFetchWaitAsksForARetry) {
    struct RetryCase {
        const wchar_t* line;
        CommandResult prev;
        CommandResult result;
    };
    // The wait must come through from each place a nested line can stand in: the true part, an
    // inline else, elseif, else and a later link of a one-line chain. The row with 12, the number
    // of a failed result, shows that a nested failure is not passed on: the branch was taken, so
    // the chain is closed.
    const RetryCase cases[] = {
        {L"if true result 19", R::success, R::retry},
        {L"if false note A else result 19", R::success, R::retry},
        {L"elseif true result 19", R::chain_open, R::retry},
        {L"else result 19", R::chain_open, R::retry},
        {L"if true result 12", R::success, R::chain_closed},
        {L"if false note A else if false note B else if true result 19", R::success, R::retry},
    };
    for (const RetryCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Put back before each row, so that a parser state left by the row before does not reach
        // the next.
        Mgr().MainParser()->_ParserState = ParserState::PARSE_CONT;
        EXPECT_EQ(Run(c.line, c.prev), c.result);
    }
}

// A chain written on one line runs flat: its hundredth branch runs as its first does, and
// only conditions inside conditions count towards the bound on nesting.
TEST_F(ConditionTest, AOneLineChainOfAnyLengthRunsFlat) {
    std::wstring chain = L"if (c == 1) note 1";
    // Builds "if (c == 1) note 1 else if (c == 2) note 2" and so on up to 100; both fields are
    // {0}, so the number compared is also the one noted.
    for (int i = 2; i <= 100; ++i) chain += fmt::format(L" else if (c == {0}) note {0}", i);
    const std::wstring withElse = chain + L" else note none";
    std::wstring tooDeep = L"note deep";
    // Puts 17 conditions one inside another, one more than the 16 allowed, so the innermost note
    // must not run.
    for (int i = 0; i < 17; ++i) tooDeep = L"if true " + tooDeep;
    const std::wstring nestedInALink = chain + L" else if (c == 101) " + tooDeep;
    const struct {
        const char* name;
        int c;
        const std::wstring& line;
        Notes notes;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"FirstBranch", 1, chain, {L"1"}, {}},
        {"HundredthBranch", 100, chain, {L"100"}, {}},
        {"NoBranchTaken", 101, chain, {}, {}},
        {"ElseAfterTheChain", 101, withElse, {L"none"}, {}},
        {"NestingInsideALinkIsStillBounded",
         101,
         nestedInALink,
         {},
         {L"conditions nested deeper than 16 on one line ('/scripts/main.txt' line 0): the rest of the line is not "
          L"run"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        SetLocal(L"c", Int(c.c));
        // The line answers success in every row, even when no branch is taken or the nesting bound
        // cuts it short: with an inline else on it, the chain ends on this line.
        EXPECT_EQ(Run(c.line), R::success);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(Messages(), c.messages);
    }
}

// Each link of a one-line chain reads its condition and command as an if of its own would;
// a link that cannot is reported as such an if would be, and ends the chain.
TEST_F(ConditionTest, EachLinkOfAChainReadsAsAnIfOfItsOwn) {
    // With c at 2 the first link is false in each row, so the outcome rests on the second one.
    SetLocal(L"c", Int(2));
    const struct {
        const char* name;
        const wchar_t* line;
        Notes notes;
        std::vector<std::wstring> messages;
    } cases[] = {
        {"ConditionFromBraces", L"if (c == 1) note a else if {{c == 2}} note b else note z", {L"b"}, {}},
        {"SpacedCondition", L"if (c == 1) note a else if ( c == 2 ) note b else note z", {L"b"}, {}},
        {"QuotedCommands", L"if (c == 1) note a else if (c == 2) \"note b | note c\" else note z", {L"b", L"c"}, {}},
        {"LastLinkWithoutElse", L"if (c == 1) note a else if (c == 2) note b", {L"b"}, {}},
        {"NoLinkTaken", L"if (c == 1) note a else if (c == 3) note b", {}, {}},
        {"NotABoolean",
         L"if (c == 1) note a else if yes note b else note z",
         {},
         {L"condition expression: 'yes' is not a boolean."}},
        {"NoCommandAfterTheCondition",
         L"if (c == 1) note a else if (c == 2)",
         {},
         {L"Command: if error. invalid tokens: if (c == 2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        // A faulty link leaves the result at success, whereas a lone if with the same fault
        // answers failed or invalid_tokens. The final else does not step in for it either: note z
        // stays silent in the row with yes.
        EXPECT_EQ(Run(c.line), R::success);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(Messages(), c.messages);
    }
}

// A text a variable holds is a value: neither the condition nor the command reads it as an
// expression again.
TEST_F(ConditionTest, VariableTextIsNeverEvaluatedAgain) {
    SetLocal(L"l", List({}));
    // Evaluating this text a second time would push 9 into l, so the list doubles as a trap that
    // is read after the rows have run.
    SetLocal(L"call", Str(L"tdListPushBack(l, 9)"));
    // A second expansion would turn this into 1, the value of x; the notes must show the braces
    // themselves.
    SetLocal(L"braces", Str(L"{{x}}"));
    SetLocal(L"x", Int(1));
    RunCases({
        {"StringInTheCondition",
         L"if ({{call}} == \"tdListPushBack(l, 9)\") note same",
         R::success,
         R::chain_closed,
         {L"same"},
         {}},
        {"BracesInTheCommand", L"if true note {{braces}}", R::success, R::chain_closed, {L"{{x}}"}, {}},
        {"BracesInElse", L"else note {{braces}}", R::chain_open, R::success, {L"{{x}}"}, {}},
    });
    EXPECT_EQ(Value(L"l"), L"[]");
}

// The chain across script lines, as the reading loop hands each line the result before it.
TEST_F(ConditionTest, ChainAcrossScriptLines) {
    struct ChainCase {
        int x;
        Notes notes;
    };
    // With x = 2 both elseif lines are true, but the first closes the chain and the second is
    // skipped. With x = 3 none is true and else runs. The end note shows that the script goes on
    // after the chain each time.
    const ChainCase cases[] = {{1, {L"A", L"end"}}, {2, {L"B", L"end"}}, {3, {L"D", L"end"}}};
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.x);
        runner.reset();
        notes.clear();
        StartMain(
            fmt::format("var x = {}\n"
                        "if (x == 1) note A\n"
                        "elseif (x == 2) note B\n"
                        "elseif (x == 2) note C\n"
                        "else note D\n"
                        "note end\n",
                        c.x));
        runner->RunUntilIdle();
        EXPECT_EQ(notes, c.notes);
        // The end of the file is all that is logged, so skipped branches leave no message.
        EXPECT_THAT(Messages(), ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
    }
}

// A retried if runs its waiting command again when the line is read again.
TEST_F(ConditionTest, RetriedIfRunsAgainAtTheNextTurn) {
    runner.reset();
    int calls = 0;
    StartMain("var n = 0\nif true fetchOnce\nnote after\n");
    // Added once StartMain has made the runner and before RunUntilIdle reads the script lines that
    // use it.
    runner->AddCommand(L"fetchOnce",
                       [&calls](const ParseInfo&) { return ++calls == 1 ? R::wait_threaded_fetch : R::success; });
    runner->RunUntilIdle();
    // One call that waits and one that succeeds: the line is read again once, and the note after
    // it runs a single time.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(notes, Notes{L"after"});
}

class ForRunTest : public VarCommandTest {
protected:
    // Runs a script to its end, in play mode unless `editor`.
    void RunScript(const std::string& text, bool editor = false) {
        runner.reset();
        notes.clear();
        StartMain(text, editor ? Editor() : ScriptRunner::Options{});
        // Drops the log of the start, so what a test reads afterwards comes from the script's own
        // run.
        Messages();
        if (editor) {
            // The editor branch reads the script directly instead of stepping frames, so the
            // parser has to be made the current one by hand; forRun is refused without that.
            Mgr().SetParserIndex(0);
            Mgr().MainParser()->ReadScript(-1);
        } else {
            runner->RunUntilIdle();
        }
    }
};

TEST_F(ForRunTest, EachNumberRunsInOrderBeforeTheNextLine) {
    // Both modes must give the same order, though in play mode the numbered lines are queued and
    // the parser has to wait for them before it reads on.
    for (const bool editor : {false, true}) {
        SCOPED_TRACE(editor ? "editor" : "play");
        RunScript("forRun 1 3 note {}\nnote after\n", editor);
        EXPECT_EQ(notes, (Notes{L"1", L"2", L"3", L"after"}));
    }
}

TEST_F(ForRunTest, TemplatesFormatTheNumber) {
    struct Case {
        const char* name;
        const char* script;
        std::vector<std::pair<const wchar_t*, const wchar_t*>> values;
    };
    const Case cases[] = {
        {"EveryFieldIsTheNumber",
         "forRun 1 3 var score{} = {}\n",
         {{L"score1", L"1"}, {L"score2", L"2"}, {L"score3", L"3"}}},
        // Every number runs, also when all of them give the same line.
        {"SameTextRunsEveryTime", "var n = 0\nforRun 1 4 var n += 1\n", {{L"n", L"4"}}},
        // Doubled braces stay braces through the format; the copy is expanded when forRun
        // runs, so every line sees the value x had then.
        {"DoubledBracesAreExpandedOnce",
         "var x = 5\nforRun 1 2 var copy{} = {{{{x}}}} + {}\nforRun 1 2 var x += 1\n",
         {{L"copy1", L"6"}, {L"copy2", L"7"}, {L"x", L"7"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunScript(c.script);
        for (const auto& [name, value] : c.values) EXPECT_EQ(Value(name), value) << name;
    }
}

// The forRun line is expanded as every line is before a number is put in: brackets around
// `{}` are evaluated while they still hold `{}`. The sum without them is evaluated by the
// command each line runs.
TEST_F(ForRunTest, TheLinesOwnExpansionComesBeforeTheNumber) {
    RunScript("forRun 1 3 datavar p{} = ({} + 10)\n");
    EXPECT_THAT(Messages(), testing::Contains(
                                L"invalid calc expression: ({} + 10) \nerror info: \nidentifier: '{}' is undefined.\n"
                                L"operator '+' got undefined and 10 (a number): it needs numbers or strings on both "
                                L"sides"));
    EXPECT_EQ(Value(L"p1"), L"missing");
    RunScript("forRun 1 3 datavar p{} = {} + 10\n");
    // Here {} becomes 1 before the sum is evaluated, giving 1 + 10 = 11.
    EXPECT_EQ(Value(L"p1"), L"11");
    EXPECT_EQ(Value(L"p2"), L"12");
    EXPECT_EQ(Value(L"p3"), L"13");
}

// The template fails for every number alike: one fault of the forRun line, said once.
TEST_F(ForRunTest, TemplateThatDoesNotFormatRunsAsWritten) {
    RunScript("forRun 1 2 note {x} {}\n");
    // The field x has no value to take, so the template fails as a whole and even the plain {}
    // stays unfilled. The line still runs once per number.
    EXPECT_EQ(notes, (Notes{L"{x} {}", L"{x} {}"}));
    const std::vector<std::wstring> log = Messages();
    EXPECT_EQ(std::count(log.begin(), log.end(), L"could not format: 'note {x} {}'"), 1);
}

TEST_F(ForRunTest, RefusedBoundsAndPlaces) {
    EXPECT_EQ(Run(L"forRun 1 3 note {}"), CommandResult::script_only);  // no parse pass
    // Makes the main parser the current one, as in a parse pass; the same line was refused with
    // script_only just before.
    Mgr().SetParserIndex(0);
    struct Case {
        const wchar_t* line;
        CommandResult result;
    };
    // The first bound must be below the second, so equal bounds are refused too, and both must be
    // numbers. A fraction is cut: 2.7 counts as 2.
    const Case cases[] = {
        {L"forRun 3 3 note {}", R::invalid_tokens}, {L"forRun 5 1 note {}", R::invalid_tokens},
        {L"forRun a 3 note {}", R::invalid_tokens}, {L"forRun 1 b note {}", R::invalid_tokens},
        {L"forRun 1 2.7 note {}", R::success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Run(c.line), c.result);
    }
    runner->RunUntilIdle();
    // The notes come from the last row alone, which shows that the refused lines queued nothing.
    EXPECT_EQ(notes, (Notes{L"1", L"2"}));
}

TEST_F(ForRunTest, PlayModeWaitsForTheQueuedLines) {
    runner.reset();
    StartMain("\n");
    Mgr().SetParserIndex(0);
    // Success here means that the lines are queued, not that they have run.
    EXPECT_EQ(Run(L"forRun 1 2 note {}"), CommandResult::success);
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_PARSE_EVENT);
    EXPECT_THAT(notes, IsEmpty());
    // One entry per number, still untouched because no frame has been stepped since.
    EXPECT_EQ(CoreMgr::GetInstance()._eventFunctionQueue.size(), 2u);
}

}  // namespace
}  // namespace tdl::test
