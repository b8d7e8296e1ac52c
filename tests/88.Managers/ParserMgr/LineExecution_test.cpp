/*
 * Takes whole lines through ParseHandler: comments are stripped, macros applied, the line split
 * into commands, braces and parentheses expanded, and each command dispatched with the result of
 * the one before it. Probe commands record what reached them in notes, received or shown, and the
 * tests compare those records with the script text. Many tests first set run_info, settings or
 * macros on the main parser, because a line is read against that shared state. The later tests
 * queue lines instead of running them and step frames to see when they take effect.
 */
#include "00.Core/CoreMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using P = ParseType;
using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using Pieces = std::vector<std::wstring>;

TEST(LineSyntax, SplitCommandsAtStandAloneSeparators) {
    struct Case {
        const wchar_t* line;
        Pieces pieces;
    };
    // A separator needs a blank before it and a blank or the end of the line after it, and does
    // not count inside quotes or parentheses. "a |" therefore gives "a" and an empty piece, while
    // "a |b" stays whole. Leading tildes are dropped, but a leading dot is kept for the sync
    // handling.
    const Case cases[] = {
        {L"a | b", {L"a", L"b"}},
        {L"  ~a | ~b", {L"a", L"b"}},
        {L"~ ~a", {L"a"}},
        {L"~~a | b", {L"a", L"b"}},
        {L"a|b", {L"a|b"}},
        {L"a |b", {L"a |b"}},
        {L"a| b", {L"a| b"}},
        {L"a |", {L"a", L""}},
        {L"a | ", {L"a", L""}},
        {L"a |  | b", {L"a", L"", L"b"}},
        {L"note \"x | y\" | b", {L"note \"x | y\"", L"b"}},
        {L"note (1 | 2) | b", {L"note (1 | 2)", L"b"}},
        {L".a | .b", {L".a", L".b"}},
        {L"", {L""}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHandler::SplitCommands(c.line), c.pieces) << c.line;
}

TEST(LineSyntax, StripLineCommentOutsideQuotesUnlessAfterAColon) {
    struct Case {
        const wchar_t* text;
        const wchar_t* kept;
    };
    const Case cases[] = {
        {L"a // c", L"a "},
        {L"say \"a\" // c", L"say \"a\" "},
        {L"a //c // d", L"a "},
        {L"note \"a // b\" // c", L"note \"a // b\" "},
        {L"open http://x.y // c", L"open http://x.y // c"},
        {L"a/b/c", L"a/b/c"},
        {L"a / / b", L"a / / b"},
        {L"// only", L""},
        {L"a \"//", L"a \"//"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseHandler::StripLineComment(c.text), c.kept) << c.text;
}

TEST(LineSyntax, JoinTokensFromAnIndex) {
    const std::vector<tstring> tokens{L"cmd", L"a", L"b"};
    EXPECT_EQ(ParseHandler::JoinTokensFrom(tokens, 1), L"a b");
    EXPECT_EQ(ParseHandler::JoinTokensFrom(tokens, 0), L"cmd a b");
    // Index 3 equals the token count and 7 lies beyond it. Both give an empty text.
    EXPECT_EQ(ParseHandler::JoinTokensFrom(tokens, 3), L"");
    EXPECT_EQ(ParseHandler::JoinTokensFrom(tokens, 7), L"");
}

// Runs single lines on the main parser and records what the commands received.
class LineTest : public ParserTestBase {
protected:
    void SetUp() override {
        ScriptRunner& run = StartMain("\n");
        run.AddCommand(L"info", [this](const ParseInfo& info) {
            received.push_back(info);
            return CommandResult::success;
        });
    }

    // The defaults describe a line from outside the script, in command mode, so sync marks are
    // refused and text blocks ignored unless a test passes something else.
    CommandResult Run(const std::wstring& line, ParseType parseType = ParseType::other_source,
                      CommandResult prev = CommandResult::success, bool commandMode = true) {
        ParseHandler handler(line, parseType);
        return handler.ParseLine_Actual(0, commandMode, prev);
    }

    std::vector<ParseInfo> received;
};

struct LineCase {
    // Becomes part of the test's name through the generator below, so it has to be unique and made
    // of letters, digits or underscores.
    const char* name;
    std::wstring line;
    // Result handed in as that of the preceding command. With in_block_comment the line counts as
    // comment text until a closing mark is found.
    CommandResult prev;
    CommandResult result;
    std::vector<std::wstring> notes;
};

class LineResultTest : public LineTest, public testing::WithParamInterface<LineCase> {};

TEST_P(LineResultTest, ExecutesTheCommandsOfTheLine) {
    const LineCase& c = GetParam();
    EXPECT_EQ(Run(c.line, P::other_source, c.prev), c.result);
    EXPECT_EQ(notes, c.notes);
}

// The last command decides the result, so "result 7 | note b" is a success. A block comment opened
// and closed on one line still answers in_block_comment, and the line holding the closing mark
// runs nothing itself. Braces inside quotes reach the command unexpanded.
const LineCase kLines[] = {
    {"EmptyLine", L"", R::success, R::nothing_executed, {}},
    {"BlankLine", L"  \t ", R::success, R::nothing_executed, {}},
    {"CommentOnlyLine", L"   // note x", R::success, R::nothing_executed, {}},
    {"BlockCommentOpensOnItsOwnLine", L"/* note x */", R::success, R::in_block_comment, {}},
    {"InsideABlockCommentNothingRuns", L"note x", R::in_block_comment, R::in_block_comment, {}},
    {"LineEndingTheBlockCommentRunsNothing", L"note x */", R::in_block_comment, R::success, {}},
    {"ShortCloseIsNoClose", L" / ", R::in_block_comment, R::in_block_comment, {}},
    {"TwoCommands", L"note a | note b", R::success, R::success, {L"a", L"b"}},
    {"LastCommandGivesTheResult", L"result 7 | note b", R::success, R::success, {L"b"}},
    {"ExpressionCommandIsNotDispatched", L"result 5 | (1 + 2)", R::success, R::skipped, {}},
    {"EmptyCommandAtTheEndAnswersZero", L"result 5 | ", R::success, R::success, {}},
    {"ByteOrderMarkAndCarriageReturnAreDropped", L"\uFEFFnote a\r", R::success, R::success, {L"a"}},
    {"BracesAreExpanded", L"note {{1 + 2}} \"{{4}}\"", R::success, R::success, {L"3 \"{{4}}\""}},
    {"CommentAfterTheCommands", L"note a // note b", R::success, R::success, {L"a"}},
    {"UrlIsNoLineComment", L"note http://x.y \"a\"// z", R::success, R::success, {L"http://x.y \"a\"// z"}},
    {"TildeIsDropped", L"~note a | ~note b", R::success, R::success, {L"a", L"b"}},
    {"UnmatchedLine", L"zzz", R::success, R::unmatched_line, {}},
};

INSTANTIATE_TEST_SUITE_P(Line, LineResultTest, testing::ValuesIn(kLines),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(LineTest, VariableTextIsNeverEvaluatedByTheParenthesesStep) {
    // The variable holds text that looks like a call adding 9 to the list. If inserted text were
    // worked out too, the list would end with two entries and the last info would not read 1.
    Run(L"var l = tdCreateVarList(0) | var s = \"(tdListPushBack(l, 9))\"");
    Run(L"info {{s}} (1 + 1) | info (tdListPushBack(l, 7)) | info {{tdSize(l)}}");
    ASSERT_EQ(received.size(), 3u);
    EXPECT_EQ(received[0].line, L"info (tdListPushBack(l, 9)) 2");
    // The non-parsed form already has its braces expanded but keeps the script's own parentheses,
    // which the line above shows as 2.
    EXPECT_EQ(received[0].line_non_parsed, L"info (tdListPushBack(l, 9)) (1 + 1)");
    EXPECT_EQ(received[2].line, L"info 1");  // only the script's own call ran
}

TEST_F(LineTest, EachCommandGetsTheResultBeforeIt) {
    // The first command receives the result passed in by the caller. The second sees what "result
    // 7" returned, which is failed_assumed_handled.
    Run(L"info | result 7 | info", P::other_source, CommandResult::chain_open);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].prev_result, CommandResult::chain_open);
    EXPECT_EQ(received[1].prev_result, CommandResult::failed_assumed_handled);
}

TEST_F(LineTest, ParseInfoOfACommand) {
    Run(L".info (1 + 2) {{3}}", P::own_script);
    ASSERT_EQ(received.size(), 1u);
    const ParseInfo& info = received[0];
    EXPECT_EQ(info.line, L"info 3 3");
    // The sync dot is gone from both forms. The braces have become 3 here, while (1 + 2) is worked
    // out in the final line alone.
    EXPECT_EQ(info.line_non_parsed, L"info (1 + 2) 3");
    EXPECT_EQ(info.tokens, (std::vector<std::wstring>{L"info", L"3", L"3"}));
    EXPECT_EQ(info.parse_type, ParseType::own_script);
    EXPECT_EQ(info.source_parser_unique_id, 0);
    // The current line is still readable after the command has returned, in its expanded form.
    EXPECT_EQ(ParseHandler::GetCurParseLine(), L"info 3 3");
}

TEST_F(LineTest, SyncMarkHoldsTheParserWhileItsCommandRuns) {
    EXPECT_EQ(Run(L".note a | note b", P::own_script), CommandResult::success);
    // Each note adds the parser state it ran under. The mark covers its own command, so the second
    // one already finds the parser back in PARSE_CONT.
    EXPECT_EQ(states, (std::vector<ParserState>{ParserState::TRY_WAIT_CMDFIN, ParserState::PARSE_CONT}));
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::PARSE_CONT);
}

TEST_F(LineTest, SyncMarkFromAnotherSourceIsRefused) {
    Messages();
    // The refusal ends the line: a has already run, but neither b nor the unmarked c follows.
    EXPECT_EQ(Run(L"note a | .note b | note c", P::other_source), CommandResult::failed);
    EXPECT_EQ(notes, Pieces{L"a"});
    EXPECT_THAT(Messages(), ElementsAre(L"sync command cannot be from non-script source"));
}

TEST_F(LineTest, SyncMarkWithoutACommand) {
    Messages();
    // A lone dot is reported and passed over, the next command still runs, and the parser is not
    // left waiting.
    EXPECT_EQ(Run(L"note a | . | note b", P::own_script), CommandResult::success);
    EXPECT_EQ(notes, (Pieces{L"a", L"b"}));
    EXPECT_THAT(Messages(), ElementsAre(L"command line starts with sync identifier '.' but no command given"));
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::PARSE_CONT);
}

TEST_F(LineTest, ContinueIndexOnlyForScriptLines) {
    Parser& main = *Mgr().MainParser();
    // A line from another source neither follows the index nor uses it up, so it remains for the
    // script's next line.
    main.run_info.continue_parsing_command_index = 1;
    Run(L"note a | note b", P::other_source);
    EXPECT_EQ(notes, (Pieces{L"a", L"b"}));
    EXPECT_EQ(main.run_info.continue_parsing_command_index, 1);

    notes.clear();
    // The script's line starts at index 1, skipping a, and clears the index so that the following
    // line starts from its beginning.
    Run(L"note a | note b", P::own_script);
    EXPECT_EQ(notes, Pieces{L"b"});
    EXPECT_FALSE(main.run_info.continue_parsing_command_index);

    // An index past the two commands is no error: the line succeeds and the index is cleared.
    main.run_info.continue_parsing_command_index = 5;
    EXPECT_EQ(Run(L"note a | note b", P::own_script), CommandResult::success);
    EXPECT_FALSE(main.run_info.continue_parsing_command_index);

    // A blank line clears the index even when it comes from another source, unlike the line with
    // commands above.
    main.run_info.continue_parsing_command_index = 1;
    EXPECT_EQ(Run(L"   ", P::other_source), CommandResult::nothing_executed);
    EXPECT_FALSE(main.run_info.continue_parsing_command_index);
}

TEST_F(LineTest, NegativeContinueIndexExecutesNothing) {
    Mgr().MainParser()->run_info.continue_parsing_command_index = -1;
    // A negative index is refused with a failed check before a command runs.
    EXPECT_EQ(Run(L"note a", P::own_script), CommandResult::invalid_continuation);
    EXPECT_THAT(notes, IsEmpty());
    const std::vector<std::string> checks = runner->FailedChecks();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_THAT(checks[0], testing::StartsWith("FAILED CHECK: start_parsing_command_index >= 0 \n"));
    EXPECT_THAT(checks[0], testing::HasSubstr("\nFUNCTION:ParseLine_Actual\n"));
}

TEST_F(LineTest, RetriedCommandRunsAgainFromItsIndex) {
    int calls = 0;
    // The first call asks for a retry, which stores index 1. The second run of the line starts
    // there, so a is noted once although the line is run twice.
    runner->AddCommand(L"retry", [&](const ParseInfo&) { return ++calls == 1 ? R::retry : R::success; });
    Parser& main = *Mgr().MainParser();
    EXPECT_EQ(Run(L"note a | retry | note b", P::own_script), CommandResult::retry);
    EXPECT_EQ(main.run_info.continue_parsing_command_index, 1);
    EXPECT_EQ(Run(L"note a | retry | note b", P::own_script), CommandResult::success);
    EXPECT_EQ(notes, (Pieces{L"a", L"b"}));
    EXPECT_EQ(calls, 2);
}

TEST_F(LineTest, ConditionLinesAreNeitherSplitNorExpanded) {
    // The whole first word decides: "if", "elseif" and "else" keep the line in one piece, with a
    // leading tilde still removed, while "iffy" is split as usual.
    EXPECT_EQ(ParseHandler::SplitCommands(L"if a | b"), Pieces{L"if a | b"});
    EXPECT_EQ(ParseHandler::SplitCommands(L"~elseif a | b"), Pieces{L"elseif a | b"});
    EXPECT_EQ(ParseHandler::SplitCommands(L"else | b"), Pieces{L"else | b"});
    EXPECT_EQ(ParseHandler::SplitCommands(L"iffy a | b"), (Pieces{L"iffy a", L"b"}));
}

TEST_F(LineTest, LineMacrosRewriteTheLineAndCommandMacrosTheCommandWord) {
    // The line macro is a pattern matched against the line, here at its start. The command macro
    // is keyed by the command word, so "greet you" becomes "note hey you" after the split.
    Sys().macros.pushCurVal()[L"^hi"] = {L"note hello", L""};
    Sys().commandMacros.pushCurVal()[L"greet"] = {L"note hey", L""};
    Run(L"hi there | greet you");
    EXPECT_EQ(notes, (Pieces{L"hello there", L"hey you"}));
}

TEST_F(LineTest, MacroDefinitionsAreNotRewritten) {
    // These macros match the defining words themselves. Were they applied, "macro a b" would turn
    // into "note a b" and leave a note.
    Sys().macros.pushCurVal()[L"macro"] = {L"note", L""};
    Sys().commandMacros.pushCurVal()[L"commandMacro"] = {L"note", L""};
    Messages();
    Run(L"macro a b");
    Run(L"commandMacro a b");
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(Sys().macros.getCurVal(true).at(L"a").result, L"b");
    EXPECT_EQ(Sys().commandMacros.getCurVal(true).at(L"a").result, L"b");
}

TEST_F(LineTest, InvalidLineMacroIsSkipped) {
    // An unclosed group is no valid pattern. The macro is reported and left out, and the line
    // still runs.
    Sys().macros.pushCurVal()[L"(("] = {L"x", L""};
    Messages();
    Run(L"note a");
    EXPECT_EQ(notes, Pieces{L"a"});
    EXPECT_THAT(Messages(), Contains(L"invalid macro expression. src:((, dest:x"));
}

// A megabyte line used to take the whole process down: the matcher recursed once per
// character and ran out of stack.
TEST_F(LineTest, LineMacroRewritesAMegabyteLine) {
    Sys().macros.pushCurVal()[L"^say (.*)$"] = {L"note <$1>", L""};
    // 1 << 20 is 1,048,576 characters, which the capture has to carry over whole.
    const std::wstring words(1 << 20, L'w');
    Run(L"say " + words);
    EXPECT_EQ(notes, Pieces{L"<" + words + L">"});
}

// A pattern that backtracks without end used to hold the frame for minutes.
TEST_F(LineTest, LineMacroThatBacktracksWithoutEndLeavesTheLineAsWritten) {
    Sys().macros.pushCurVal()[L"(a+)+$"] = {L"x", L""};
    // The closing b keeps the pattern from matching, and the forty letters before it can be
    // divided among the nested repeats in a huge number of ways.
    const std::wstring line = L"note " + std::wstring(40, L'a') + L"b";
    Messages();
    Run(line);
    EXPECT_EQ(notes, Pieces{std::wstring(40, L'a') + L"b"});
    EXPECT_THAT(Messages(), Contains(L"regex gave up past its limits: '(a+)+$' on '" + line + L"'"));
}

TEST_F(LineTest, ParserWithMacrosOffReadsLinesAsWritten) {
    Sys().commandMacros.pushCurVal()[L"greet"] = {L"note hey", L""};
    Script("sub.txt", "greet you\n");
    Parser* sub = Push(L"sub.txt", ScriptType::branch);
    ASSERT_NE(sub, nullptr);
    // Switched off on the pushed parser before its first frame, so its line arrives unrewritten
    // although the macro is still defined.
    sub->run_info.using_macros.setCurVal(false);
    std::ignore = sub->setParserState(ParserState::PARSE_CONT);
    Messages();
    runner->StepFrames(1);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_THAT(Messages(), Contains(L"unmatched line: 'greet you'"));
}

// The dialogue-line handlers, replaced by probes that keep what they were given.
class TextLineTest : public LineTest {
protected:
    void SetUp() override {
        // Has to come first, because it starts the runner whose command table is changed below.
        LineTest::SetUp();
        CommandTable& table = *CCommandMgr::GetInstance().Commands();
        const auto probe = [this](const wchar_t* name) {
            return std::make_shared<NCommand>(
                name,
                [this, name](const ParseInfo& info) {
                    shown.push_back(std::wstring(name) + L"|" + info.line);
                    return CommandResult::success;
                },
                std::vector<tstring>{}, -1, 0, 1);
        };
        table.line = probe(L"\"");
        table.lineCont = probe(L"-\"");
        // Marks the parser as inside a text block, which sends lines run without command mode to
        // the two probes.
        Mgr().MainParser()->parsing_scenario.setCurVal(true);
    }

    // Command mode is off here. With it on, the text block would be ignored and the line run as
    // commands.
    CommandResult Text(const std::wstring& line) { return Run(line, P::own_script, CommandResult::success, false); }

    std::vector<std::wstring> shown;
};

TEST_F(TextLineTest, LinesInsideATextBlockAreText) {
    Parser& main = *Mgr().MainParser();
    // An index left over from an earlier line must not outlive a text line, which has no commands
    // to skip.
    main.run_info.continue_parsing_command_index = 0;
    // Separators and slashes belong to the spoken text here, so the line is neither split nor cut.
    Text(L"\"Hello, | // friends");
    EXPECT_FALSE(main.run_info.continue_parsing_command_index);
    Text(L"  -\"and you");
    // An unquoted line is passed on as a continuation: it gains the leading -" and its braces are
    // expanded. An empty line becomes a bare continuation mark.
    Text(L"plain {{1 + 1}} words");
    Text(L"");
    EXPECT_EQ(shown, (Pieces{L"\"|\"Hello, | // friends", L"-\"|-\"and you", L"-\"|-\"plain 2 words", L"-\"|-\""}));
    EXPECT_THAT(notes, IsEmpty());
}

TEST_F(TextLineTest, TildeEndsTheTextBlock) {
    // The tilde both runs the line as commands and ends the block, so the quoted line that follows
    // no longer reaches the probes.
    Text(L"  ~note a | note b");
    EXPECT_EQ(notes, (Pieces{L"a", L"b"}));
    EXPECT_FALSE(Mgr().MainParser()->parsing_scenario.getCurVal(true));
    Text(L"\"words\"");
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(TextLineTest, CommandModeIgnoresTheTextBlock) {
    Run(L"note a", P::own_script, CommandResult::success, true);
    EXPECT_EQ(notes, Pieces{L"a"});
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(LineTest, ParsePositionTexts) {
    // Built with an object's name, the handler counts as another source and the name appears in
    // the position texts. The plain line run later has no source part.
    ParseHandler object(L"door", L"note a", 0);
    EXPECT_EQ(object.parse_type, ParseType::other_source);
    object.ParseLine_Actual(0, true, CommandResult::success);
    EXPECT_EQ(ParseHandler::GetCurParseLineInfo(), L"line: note a, source: obj: 'door'");
    EXPECT_EQ(ParseHandler::GetCurParseDebugText(), L"cur parse line: note a\nscript index: 0\nsource: obj: 'door'");
    Run(L"note b");
    EXPECT_EQ(ParseHandler::GetCurParseLineInfo(), L"line: note b");

    std::wstring during;
    // The given text stands in for the current line while the function runs, and the earlier line
    // is restored afterwards.
    ParseHandler::RunWithCurParseLine(L"button click", [&] { during = ParseHandler::GetCurParseLine(); });
    EXPECT_EQ(during, L"button click");
    EXPECT_EQ(ParseHandler::GetCurParseLine(), L"note b");
}

// An error's block quotes the command as the script wrote it: its expanded form reads as a
// line never written once a call's parentheses have been worked out. The line's one block
// is its first error's, whether an expression of the command failed or the command did.
TEST_F(LineTest, TheErrorBlockQuotesTheCommandAsWritten) {
    struct Case {
        const char* name;
        std::string line;
        std::string command;  // the command whose error comes first
    } const cases[] = {
        {"ACallsParentheses", "var s = \"x\" + tdNumberToString(inv[\"lamp\"], 0)",
         "var s = \"x\" + tdNumberToString(inv[\"lamp\"], 0)"},
        {"ACallAndBraces", "var t = tdRandom(1) + {{2}}", "var t = tdRandom(1) + {{2}}"},
        // The call gives a text, which the number variable refuses once it is worked out.
        {"TheCommandsOwnError", "var n = 1 | var n = tdNumberToString(2, 0)", "var n = tdNumberToString(2, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh runner, since the check expects exactly one error box. In the
        // last case the first command succeeds, so the block quotes the second alone.
        runner.reset();
        StartMain(c.line + "\n");
        runner->RunUntilIdle();
        EXPECT_THAT(runner->Host().errorBoxes,
                    ElementsAre(testing::HasSubstr("\ncur parse line: " + c.command + "\nscript index: 0\n")));
    }
}

TEST_F(LineTest, DispatchedLinesWaitForTheFrameInPlay) {
    runner->AddCommand(L"source", [this](const ParseInfo&) {
        notes.push_back(ParseHandler::GetCurParseLineInfo());
        return CommandResult::success;
    });
    ParseHandler first(L"first", L"source", 0);
    ParseHandler second(L"second", L"source", 0);
    // Dispatching empties the handler's line and source text, so the same handler cannot be queued
    // again as it stands.
    ParseHandler::DispatchLineOnBaseParser(first);
    ParseHandler::DispatchLineOnBaseParser(second);
    EXPECT_EQ(first.line, L"");
    EXPECT_EQ(first.source_text, L"");
    EXPECT_THAT(notes, IsEmpty());
    runner->StepFrames(1);
    // A second line queued before the frame replaces the first, which is never run.
    EXPECT_EQ(notes, Pieces{L"line: source, source: obj: 'second'"});

    notes.clear();
    // Outside gameplay the lines run at once, so both are noted without a frame being stepped and
    // neither replaces the other.
    CoreHelper::CoreVars().gameplaymode = false;
    ParseHandler third(L"third", L"source", 0);
    ParseHandler fourth(L"fourth", L"source", 0);
    ParseHandler::DispatchLineOnCurParser(third);
    ParseHandler::DispatchLineOnCurParser(fourth);
    EXPECT_EQ(notes, (Pieces{L"line: source, source: obj: 'third'", L"line: source, source: obj: 'fourth'"}));
}

TEST_F(LineTest, DispatchedSyncMarkIsRefused) {
    // Even a handler marked as own_script is refused its sync dot once it has been dispatched.
    ParseHandler handler(L".note a", ParseType::own_script);
    ParseHandler::DispatchLineOnBaseParser(handler);
    runner->StepFrames(1);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_THAT(Messages(), Contains(L"sync command cannot be from non-script source"));
}

// The main parser about to read "note script", and an event line "note event" queued.
void QueueEventBeforeTheScript() {
    Parser& main = *CParserMgr::GetInstance().MainParser();
    main.reset_with_content(NFilepath(L"Scripts/main.txt"), L"note script");
    std::ignore = main.setParserState(ParserState::PARSE_CONT);
    ParseHandler event(L"note event", ParseType::other_source);
    // Set before dispatching, since the running-event count already stands at 1 when the dispatch
    // returns.
    event.is_event = true;
    ParseHandler::DispatchLineOnBaseParser(event);
}

TEST_F(LineTest, PendingEventHoldsEveryParser) {
    QueueEventBeforeTheScript();
    EXPECT_EQ(Mgr().GetEventRunning(), 1);
    // The script was ready to read, yet this frame belongs to the event. The count falls back to 0
    // and the script's line follows one frame later.
    runner->StepFrames(1);
    EXPECT_EQ(notes, Pieces{L"event"});
    EXPECT_EQ(Mgr().GetEventRunning(), 0);
    runner->StepFrames(1);
    EXPECT_EQ(notes, (Pieces{L"event", L"script"}));
}

TEST_F(LineTest, DroppedEventReleasesTheParsers) {
    QueueEventBeforeTheScript();
    // Dropping the queued line has to lower the count as well, or the parsers would stay held for
    // an event that no longer comes.
    CoreMgr::GetInstance().ClearEventFunctionsExcept({});
    EXPECT_EQ(Mgr().GetEventRunning(), 0);
    runner->StepFrames(1);
    EXPECT_EQ(notes, Pieces{L"script"});
}

}  // namespace
}  // namespace tdl::test
