/*
 * Checks how a parser changes its place in a script: searching for a bookmark, jumping to a line,
 * warping to another script and creating the variables a bookmark declares. Typically a test
 * writes a small script, starts the main parser on it, moves it to a known line, empties the log
 * and makes the one call under test. It then compares the line counter, the stored text, the block
 * state and the messages. The log is emptied first because the start leaves entries of its own.
 */
#include <algorithm>
#include <string>

#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

struct BookmarkCase {
    const char* name;
    std::string script;
    std::wstring bookmark;
    std::int32_t line;           // 0: not found
    std::wstring lastLine = {};  // where not found: the script's last line
};

class BookmarkSearchTest : public ParserTestBase, public testing::WithParamInterface<BookmarkCase> {};

TEST_P(BookmarkSearchTest, FindsTheFirstBookmarkOutsideTextAndComments) {
    const BookmarkCase& c = GetParam();
    StartMain(c.script);
    Parser& main = *Mgr().MainParser();
    // Sets the counter to 1, the value both outcomes are measured against: a failed search must
    // leave it there, and a successful one names it in its message.
    ASSERT_TRUE(main.jump_to_line(1));
    runner->Log();
    EXPECT_EQ(main.warp_to_bookmark(c.bookmark), c.line != 0);
    if (c.line == 0) {
        // The search has read the script to its end and the parser stays there, its line
        // counter unchanged: the next read finds the end of the script.
        EXPECT_EQ(main.run_info.readlineno, 1);
        EXPECT_TRUE(main.IsEndOfScript());
        EXPECT_EQ(main._cur_line_text, c.lastLine);
        EXPECT_THAT(Messages(), Contains(L"[warp_to_bookmark] bookmark: '" + c.bookmark +
                                         L"' does not exist. \nscript will be in invalid state."));
        return;
    }
    EXPECT_EQ(main.run_info.readlineno, c.line);
    // The search steps over text and comment blocks on its way. Neither may still count as open at
    // the bookmark, or the lines after it would be read as text or as comment.
    EXPECT_FALSE(main.parsing_scenario.getCurVal(false));
    EXPECT_EQ(main.GetPreviousCommandResult(false), CommandResult::success);
    EXPECT_THAT(Messages(), Contains(L"\n[warp_to_bookmark] jumping from line:1 to found bookmark: '" + c.bookmark +
                                     L"' (line:" + std::to_wstring(c.line) + L")(main:1)"));
}

const BookmarkCase kBookmarks[] = {
    {"PlainBookmark", "note 1\nnote 2\nbookmark b\nnote 3", L"b", 3},
    {"FirstOfTwoWins", "note 1\nnote 2\nbookmark b x\nbookmark b y", L"b", 3},
    {"InsideTextBlockSkipped", "note 1\nnote 2\n\"hello\nbookmark b\n~note x\nbookmark b", L"b", 6},
    {"ContinuedTextBlockSkipped", "note 1\nnote 2\n-\"more\nbookmark b\n~bookmark b", L"b", 5},
    {"InsideBlockCommentSkipped", "note 1\nnote 2\n/* c\nbookmark b\n*/\nbookmark b", L"b", 6},
    {"OneLineCommentStillOpensABlock", "note 1\nnote 2\n/* c */\nbookmark b\nend */\nbookmark b", L"b", 6},
    {"NameIsCaseSensitive", "note 1\nnote 2\nbookmark B", L"b", 0, L"bookmark B"},
    {"BookmarkWithoutNameIsNone", "note 1\nnote 2\nbookmark\n", L"b", 0, L""},
    {"LastLineWithoutLineFeed", "note 1\nnote 2\nnote 3\nbookmark b", L"b", 4},
    {"MissingReadsTheScriptToItsEnd", "note 1\nnote 2\nnote 3", L"b", 0, L"note 3"},
};

// GoogleTest builds the test names from these strings, so a row's name has to be unique in its
// table and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Parser, BookmarkSearchTest, testing::ValuesIn(kBookmarks),
                         [](const auto& test) { return std::string(test.param.name); });

struct LineCase {
    const char* name;
    std::string script;
    int line;
    bool ok;
    std::int32_t readlineno;
};

class JumpToLineTest : public ParserTestBase, public testing::WithParamInterface<LineCase> {};

TEST_P(JumpToLineTest, StandsOnTheLineOrReportsTheEnd) {
    const LineCase& c = GetParam();
    StartMain(c.script);
    Parser& main = *Mgr().MainParser();
    // A start value other than 0 tells a failed jump, which leaves the counter alone, from one
    // that has rewound the script and then given up.
    main.run_info.readlineno = 2;
    runner->Log();
    EXPECT_EQ(main.jump_to_line(c.line), c.ok);
    EXPECT_EQ(main.run_info.readlineno, c.readlineno);
    if (!c.ok) {
        EXPECT_THAT(Messages(), ElementsAre(L"could not jump to line: '" + std::to_wstring(c.line) + L"'. is eof."));
    }
}

// The furthest place allowed is one line beyond the last. "a\nb\nc" has three lines, so 4 is
// accepted and 5 refused. A final line feed adds an empty fourth line and moves both limits up by
// one: 5 is accepted and 6 refused. Zero and negative numbers both end at counter 0, before the
// first line.
const LineCase kLines[] = {
    {"ZeroRewinds", "a\nb\nc", 0, true, 0},
    {"NegativeRewinds", "a\nb\nc", -4, true, 0},
    {"MiddleLine", "a\nb\nc", 2, true, 2},
    {"OnePastTheLastLine", "a\nb\nc", 4, true, 4},
    {"TwoPastTheLastLineFails", "a\nb\nc", 5, false, 2},
    {"FinalLineFeedCountsAsALine", "a\nb\nc\n", 5, true, 5},
    {"ThreePastWithFinalLineFeedFails", "a\nb\nc\n", 6, false, 2},
};

INSTANTIATE_TEST_SUITE_P(Parser, JumpToLineTest, testing::ValuesIn(kLines),
                         [](const auto& test) { return std::string(test.param.name); });

class ParserGotoTest : public ParserTestBase {
protected:
    // The main parser on line 1 of its script, holding read lines of it, the log read.
    Parser& MainOnLineOneWithReadLines() {
        StartMain("note 1\nnote 2");
        Parser& main = *Mgr().MainParser();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_TRUE(main.jump_to_line(1));
        // Put in by hand, so that a test can tell whether a warp has kept these read lines or
        // dropped them.
        main.run_info._readline_tracker = {{1, 2}};
        runner->Log();
        return main;
    }
};

TEST_F(ParserGotoTest, LineJumpRecordsTheBlocksStandingAfterTheLine) {
    StartMain("note 1\n\"text\nmore\n~note 2\n/* c\nnote 3\n*/");
    Parser& main = *Mgr().MainParser();
    ASSERT_TRUE(main.jump_to_line(3));
    EXPECT_TRUE(main.parsing_scenario.getCurVal(false));
    ASSERT_TRUE(main.jump_to_line(6));
    EXPECT_FALSE(main.parsing_scenario.getCurVal(false));
    EXPECT_EQ(main.GetPreviousCommandResult(false), CommandResult::in_block_comment);
    EXPECT_EQ(main.PeekNextLine(), L"*/");
}

TEST_F(ParserGotoTest, ScriptWarpWithoutBookmarkStandsBeforeTheFirstLine) {
    Script("other.txt", "note o1\nbookmark there v\nnote o2");
    StartMain("note 1\nnote 2");
    Parser& main = *Mgr().MainParser();
    ASSERT_TRUE(main.jump_to_line(1));
    runner->Log();
    ASSERT_TRUE(main.warp_to_script(NFilepath(L"Scripts/other.txt"), L""));
    EXPECT_EQ(main.run_info.readlineno, 0);
    EXPECT_EQ(main._filepath_from_tdl_top.GetText(), L"/scripts/other.txt");
    EXPECT_EQ(main._custom_id.getCurVal(false), L"/scripts/other.txt");
    EXPECT_EQ(main.PeekNextLine(), L"note o1");
    EXPECT_THAT(
        Messages(),
        Contains(L"[warp_to_script] script jump complete. current_script:'/scripts/other.txt', bookmark:'N/A'"));

    ASSERT_TRUE(main.warp_to_script(NFilepath(L"Scripts/other.txt"), L"there"));
    EXPECT_EQ(main.run_info.readlineno, 2);
    EXPECT_EQ(main._custom_id.getCurVal(false), L"/scripts/other.txt there");
    EXPECT_EQ(main.PeekNextLine(), L"note o2");
}

// A failed read must not replace anything: path, id, counter, next line and read lines are checked
// to be those of main.txt. The test never writes gone.txt.
TEST_F(ParserGotoTest, AScriptWarpToAFileThatCannotBeReadLeavesTheParserInItsOwnScript) {
    Parser& main = MainOnLineOneWithReadLines();
    EXPECT_FALSE(main.warp_to_script(NFilepath(L"Scripts/gone.txt"), L"there"));
    EXPECT_THAT(Messages(), Contains(L"[Parser::warp_to_script] FAILED! dest-script:/scripts/gone.txt, "
                                     L"dest-bookmark:there (could not read text file)"));
    EXPECT_EQ(main._filepath_from_tdl_top.GetText(), L"/scripts/main.txt");
    EXPECT_EQ(main._custom_id.getCurVal(false), L"/scripts/main.txt");
    EXPECT_EQ(main.run_info.readlineno, 1);
    EXPECT_EQ(main.PeekNextLine(), L"note 2");
    EXPECT_EQ(main.run_info._readline_tracker, (Parser::ReadlineRanges{{1, 2}}));
}

// The new script is in place when its bookmark turns out missing: the parser stands at its
// end, before its first line by the counter, and holds the new script's read lines, not the
// old script's, which would otherwise be saved under the new script's name.
TEST_F(ParserGotoTest, AScriptWarpToAMissingBookmarkLeavesTheParserAtTheEndOfTheNewScript) {
    Script("other.txt", "note o1\nnote o2");
    Parser& main = MainOnLineOneWithReadLines();
    EXPECT_FALSE(main.warp_to_script(NFilepath(L"Scripts/other.txt"), L"nowhere"));
    // Reading the messages also takes them out of the log, so they are kept here for the two
    // checks that follow.
    const std::vector<std::wstring> log = Messages();
    EXPECT_THAT(log, Contains(L"[warp_to_bookmark] bookmark: 'nowhere' does not exist. \nscript will be in invalid "
                              L"state."));
    EXPECT_THAT(log, testing::Not(Contains(testing::StartsWith(L"[warp_to_script] script jump complete."))));
    EXPECT_EQ(main._filepath_from_tdl_top.GetText(), L"/scripts/other.txt");
    EXPECT_EQ(main._custom_id.getCurVal(false), L"/scripts/other.txt nowhere");
    EXPECT_EQ(main.run_info.readlineno, 0);
    EXPECT_EQ(main._cur_line_text, L"note o2");
    EXPECT_TRUE(main.IsEndOfScript());
    EXPECT_THAT(main.run_info._readline_tracker, IsEmpty());
}

struct PushCase {
    const char* name;
    std::string bookmarkLine;
    std::vector<std::wstring> values;
    bool ok;
    std::vector<std::pair<std::wstring, std::wstring>> created;  // name, value text
    std::wstring error;
};

class PushScriptVarsTest : public ParserTestBase, public testing::WithParamInterface<PushCase> {};

TEST_P(PushScriptVarsTest, CreatesTheBookmarkVariables) {
    const PushCase& c = GetParam();
    StartMain("note 1\n" + c.bookmarkLine + "\nnote 2");
    runner->SetVar(L"g", VNVar(1.0f, VNVarRange::GLOBAL));
    Parser& main = *Mgr().MainParser();
    // Next to the global g this gives the parser a local variable, so both kinds of name clash can
    // be provoked. It is also the 1 in the size check below.
    main.Variables.pushCurVal()[L"taken"] = VNVar(true, VNVarRange::TEMP_LOCAL);
    // The variable names come from the line the parser stands on, so the bookmark line has to be
    // the current one before values are pushed.
    ASSERT_TRUE(main.jump_to_line(2));
    runner->Log();
    EXPECT_EQ(main.PushScriptVarValues(c.values, {}), c.ok);
    const Parser::Vars& vars = main.Variables.getCurVal(false);
    EXPECT_EQ(vars.size(), 1 + c.created.size());
    for (const auto& [name, value] : c.created) {
        ASSERT_TRUE(vars.contains(name));
        EXPECT_EQ(vars.at(name).value->GetText(), value);
        EXPECT_EQ(vars.at(name).range, VNVarRange::TEMP_LOCAL);
    }
    if (!c.error.empty()) {
        EXPECT_THAT(Messages(), Contains(c.error));
    }
}

// Values are evaluated before they are stored: 1+2 becomes 3 and "s" loses its quotes. Names are
// worked through from left to right and nothing is undone: in GlobalNameTaken x is created with 5
// before g is refused, and x remains. One value for two names leaves the second undefined, while
// an empty value list creates nothing at all.
const PushCase kPushes[] = {
    {"ValuesInOrder", "bookmark b x y", {L"1+2", L"\"s\""}, true, {{L"x", L"3"}, {L"y", L"s"}}, L""},
    {"MissingValuesAreUndefined", "bookmark b x y", {L"5"}, true, {{L"x", L"5"}, {L"y", L"undefined"}}, L""},
    {"ExtraValuesIgnored", "bookmark b x", {L"5", L"6"}, true, {{L"x", L"5"}}, L""},
    {"NoValuesCreateNothing", "bookmark b x y", {}, true, {}, L""},
    {"BookmarkWithoutVariables", "bookmark b", {L"5"}, true, {}, L""},
    {"LocalNameTaken",
     "bookmark b taken",
     {L"5"},
     false,
     {},
     L"script var: 'taken' already exists! cannot overwrite. likely due to jump with var + same name script var."},
    {"GlobalNameTaken",
     "bookmark b x g",
     {L"5", L"6"},
     false,
     {{L"x", L"5"}},
     L"script var: 'g' already exists as type: GLOBAL. cannot overwrite. "},
    {"InvalidName", "bookmark b 9x", {L"5"}, false, {}, L"'9x' is not a valid variable name"},
};

INSTANTIATE_TEST_SUITE_P(Parser, PushScriptVarsTest, testing::ValuesIn(kPushes),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ParserGotoTest, PushingValuesOffABookmarkLineFailsTheCheck) {
    StartMain("note 1\nnote 2");
    Parser& main = *Mgr().MainParser();
    ASSERT_TRUE(main.jump_to_line(1));
    EXPECT_FALSE(main.PushScriptVarValues({L"1"}, {}));
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(testing::HasSubstr(
                    "tdl::CCommandMgr::GetInstance().Commands().bookmark->checkCommandMatch(bookmark_tokens)")));
    // With no values the call succeeds on the same line without a failed check, so a jump that
    // hands on nothing needs no bookmark line.
    EXPECT_TRUE(main.PushScriptVarValues({}, {}));
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

// The values a jump hands on are logged, but not by the game itself.
TEST_F(ParserGotoTest, PushedValuesAreLoggedOutsideTheApplication) {
    for (const RunMode runMode : {RunMode::application, RunMode::editor}) {
        SCOPED_TRACE(ToString(runMode));
        runner.reset();
        StartMain("bookmark b x y", Mode(true, runMode));
        Parser& main = *Mgr().MainParser();
        ASSERT_TRUE(main.jump_to_line(1));
        runner->Log();
        EXPECT_TRUE(main.PushScriptVarValues({L"1+2", L"\"s\""}, {}));
        // The entry shows the values as they were passed in, before evaluation: 1+2, not 3.
        const std::wstring logged = L"PushScriptVarValues: 1+2 \"s\"";
        EXPECT_EQ(std::ranges::count(Messages(), logged), runMode == RunMode::application ? 0 : 1);
    }
}

}  // namespace
}  // namespace tdl::test
