/*
 * Hands single composed lines to ExecuteParseInfo and checks the returned CommandResult, the
 * logged messages and the state of the main parser. Most tests run on a fixture whose command file
 * renames one command and one option in Japanese, so lookups are tried with both words. Messages
 * hands out what was logged since its last call, so tests call it once to drop earlier output
 * before the line they care about. The last tests look up option and type keywords directly.
 */
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

// The option "none" has no Japanese text, which lets a test show that its key then stands in for
// it.
constexpr const char* kJapaneseCommandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types><Type name="all"/><Type name="camera"/><Type name="backlog"/></Types>
    <CmdOptions>
      <Option name="repeat"><Text lang="jap" value="kurikaeshi"/></Option>
      <Option name="none"/>
    </CmdOptions>
  </Keywords>
  <Commands><Command cmd="cg"><Name lang="jap" name="tachie"/></Command></Commands>
</ScriptStrings>)";

class DispatchTest : public ParserTestBase {
protected:
    void SetUp() override {
        ScriptRunner::Options options;
        options.lang = L"jap";
        options.commandFile = kJapaneseCommandFile;
        StartMain("\n", options);
        // Drops what the start logged, so that the first Messages call of a test sees its own
        // lines alone.
        Messages();
    }

    // The line goes to dispatch whole, without a ParseHandler, so a comment-only line counts as
    // unmatched here, while ParseLine_Actual answers nothing_executed for one.
    static CommandResult Execute(const std::wstring& line) {
        ParseInfo info(line);
        return ExecuteParseInfo(info);
    }
};

TEST_F(DispatchTest, ParseInfoOfAComposedLine) {
    // Outer blanks and the carriage return are trimmed, but the double blank inside stays. The
    // comment remains in the line and yields no token, and a quoted token keeps its quotes.
    const ParseInfo info(L"  note  a \"b c\" // d \r");
    EXPECT_EQ(info.line, L"note  a \"b c\" // d");
    EXPECT_EQ(info.line_non_parsed, info.line);
    EXPECT_EQ(info.tokens, (std::vector<std::wstring>{L"note", L"a", L"\"b c\""}));
    EXPECT_EQ(info.parse_type, ParseType::own_script);
    EXPECT_EQ(info.source_parser_unique_id, 0);
    EXPECT_FALSE(info.line_already_read);
    EXPECT_EQ(info.prev_result, CommandResult::success);
}

TEST_F(DispatchTest, LinesReachTheirCommandsOrAreReportedUnmatched) {
    struct Case {
        const wchar_t* line;
        CommandResult result;
        std::vector<std::wstring> messages;
    };
    // A known command with unfitting tokens gives invalid_tokens, an unknown word gives
    // unmatched_line, and an opening block comment changes the result without logging. Blank lines
    // succeed silently.
    const Case cases[] = {
        {L"", R::success, {}},
        {L"   ", R::success, {}},
        {L"note a", R::success, {}},
        {L"zzz 1 2", R::unmatched_line, {L"unmatched line: 'zzz 1 2'"}},
        {L"script_fin x", R::unmatched_line, {L"unmatched line: 'script_fin x'"}},
        {L"// only a comment", R::unmatched_line, {L"unmatched line: '// only a comment'"}},
        {L"\"Hello\"", R::failed, {L"no textbox exists with name: ''. cannot display line (curUseTextbox: '')"}},
        {L"-\"more", R::failed, {L"no textbox exists with name: ''. cannot display line (curUseTextbox: '')"}},
        {L"/* note", R::in_block_comment, {}},
        {L"tachie a b c d e", R::invalid_tokens, {L"Command: tachie error. invalid tokens: tachie a b c d e"}},
        {L"{ a b", R::success, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Execute(c.line), c.result) << c.line;
        // Must follow Execute in each round, since it also empties the log for the next case.
        EXPECT_EQ(Messages(), c.messages) << c.line;
    }
}

TEST_F(DispatchTest, BlockMarkersNeedARunningSourceParser) {
    ParseInfo info(L"}");
    WithoutSource(info, 4);
    // The marker is a known command, so the refusal is invalid_tokens and not unmatched_line.
    EXPECT_EQ(ExecuteParseInfo(info), CommandResult::invalid_tokens);
    EXPECT_THAT(Messages(), ElementsAre(L"Command: } error. invalid tokens: }"));
}

TEST_F(ParserTestBase, UnmatchedLinesBecomeWarningsAfterTheSettingIsOffAndBackAfterRollback) {
    ScriptRunner& run = StartMain("\n", Editor());
    Parser& main = *Mgr().MainParser();
    // Has to be set before the setting is switched off, because the change is tied to the line
    // being read: it holds at 5 and is undone at 3.
    main.run_info.readlineno = 5;
    Sys().errorOnNoCommandMatch.setCurVal(false);
    Messages();
    ParseInfo atFive(L"zzz");
    EXPECT_EQ(ExecuteParseInfo(atFive), CommandResult::success);
    EXPECT_THAT(Messages(), ElementsAre(L"(warning) unmatched line: 'zzz'"));

    main.run_info.readlineno = 3;
    ParseInfo atThree(L"zzz");
    EXPECT_EQ(ExecuteParseInfo(atThree), CommandResult::unmatched_line);
    EXPECT_THAT(Messages(), ElementsAre(L"unmatched line: 'zzz'"));
    (void)run;
}

TEST_F(DispatchTest, FetchResultMakesTheSourceParserWaitAndEndsASyncAttempt) {
    runner->AddCommand(L"fetch", [](const ParseInfo&) { return CommandResult::wait_threaded_fetch; });
    Parser& main = *Mgr().MainParser();
    // Puts the parser into a sync attempt by hand. The fetch result turns that into waiting for
    // the resource, while the plain success further down returns it to PARSE_CONT.
    main._ParserState = ParserState::TRY_WAIT_CMDFIN;
    ParseInfo info(L"fetch");
    EXPECT_EQ(ExecuteParseInfo(info), CommandResult::wait_threaded_fetch);
    EXPECT_EQ(main.getParserState(), ParserState::WAIT_THREADED_RESOURCE_FETCH);

    main._ParserState = ParserState::TRY_WAIT_CMDFIN;
    ParseInfo note(L"note a");
    EXPECT_EQ(ExecuteParseInfo(note), CommandResult::success);
    EXPECT_EQ(main.getParserState(), ParserState::PARSE_CONT);
}

TEST_F(DispatchTest, FetchResultWithoutASourceParserIsNotTaken) {
    runner->AddCommand(L"fetch", [](const ParseInfo&) { return CommandResult::wait_threaded_fetch; });
    ParseInfo info(L"fetch");
    WithoutSource(info, -1);
    // With no parser to put on hold, the fetch result cannot be honoured, so the line ends up
    // unmatched and a failed check is recorded.
    EXPECT_EQ(ExecuteParseInfo(info), CommandResult::unmatched_line);
    const std::vector<std::string> checks = runner->FailedChecks();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_THAT(checks[0], StartsWith("FAILED CHECK: target_parser \n"));
    EXPECT_THAT(Messages(), testing::Contains(L"unmatched line: 'fetch'"));
}

TEST_F(DispatchTest, OptionsAreKnownInEveryLanguage) {
    EXPECT_EQ(GetCmdOption(L"repeat"), L"kurikaeshi");
    EXPECT_EQ(GetCmdOption(L"none"), L"none");
    EXPECT_TRUE(isCmdOption(L"repeat", L"repeat"));
    EXPECT_TRUE(isCmdOption(L"kurikaeshi", L"repeat"));
    EXPECT_FALSE(isCmdOption(L"Repeat", L"repeat"));
    // Equal texts are not enough: the key itself has to be a known option. Unlike GetCmdOption,
    // this lookup records no failed check for an unknown key.
    EXPECT_FALSE(isCmdOption(L"nope", L"nope"));
    const std::vector<tstring> tokens{L"repeat", L"x", L"kurikaeshi"};
    EXPECT_TRUE(isTokenCmdOption(tokens, 0, L"repeat"));
    EXPECT_TRUE(isTokenCmdOption(tokens, 2, L"repeat"));
    // Index 3 is one past the last of the three tokens and answers false.
    EXPECT_FALSE(isTokenCmdOption(tokens, 3, L"repeat"));
    EXPECT_FALSE(isTokenCmdOption(tokens, 1, L"repeat"));
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

TEST_F(DispatchTest, UnknownOptionKeyIsAFailedCheck) {
    EXPECT_EQ(GetCmdOption(L"nope"), L"unknown_option");
    const std::vector<std::string> checks = runner->FailedChecks();
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_THAT(checks[0], StartsWith("FAILED CHECK: iter != cache.end() \n"));
    // The expected text holds a line number, so moving the check inside its source file breaks
    // this expectation.
    EXPECT_THAT(checks[0], HasSubstr(" \nLINE: 125 \nFUNCTION:GetCmdOption\nINFO: unknown key: 'nope'\n"));
}

TEST_F(DispatchTest, TypeKeywordsAndKinds) {
    EXPECT_EQ(GetNTypeString(NType::cg), L"tachie");
    EXPECT_EQ(GetNTypeString(NType::all), L"all");
    // The command file does not list root, and its own name comes back.
    EXPECT_EQ(GetNTypeString(NType::root), L"root");
    runner->SetVar(L"kind", VNVar(tstring(L"tachie"), VNVarRange::TEMP_GLOBAL));
    struct Case {
        const wchar_t* text;
        NType type;
    };
    // Both the Japanese and the plain name lead to the same type, with quotes removed and braces
    // expanded first. The comparison is case-sensitive, so "CG" is undefined.
    const Case cases[] = {
        {L"tachie", NType::cg},    {L"cg", NType::cg},         {L"\"cg\"", NType::cg},
        {L"{{kind}}", NType::cg},  {L"bg0", NType::undefined}, {L"camera", NType::sysCamera},
        {L"CG", NType::undefined},
    };
    for (const Case& c : cases) EXPECT_EQ(GetNTypeFromString(c.text), c.type) << c.text;
}

}  // namespace
}  // namespace tdl::test
