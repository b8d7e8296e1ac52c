/*
 * Checks a parser as an object: how it is created from a file, named, given new text, peeked at,
 * reset for a jump and destroyed. Most tests make parsers with Parser::Create and keep them off
 * the manager's stack, so nothing reads their scripts and their fields can be set and compared
 * directly. The last two start a main parser, because they need a line position or a running
 * command. Reading the log empties it, so tests drain it just before the step whose messages they
 * compare.
 */
#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

class ParserObjectTest : public ParserTestBase {
protected:
    // A running manager without a main parser: parsers made here stay off the stack.
    void SetUp() override {
        Script("a.txt", "first\nsecond\n");
        // Makes the runner without starting a script. Messages() goes through the runner pointer
        // unchecked, so it must exist before a test asks for the log.
        Runner();
    }

    static std::shared_ptr<Parser> CreateA(const std::wstring& name) {
        return Parser::Create(name, NFilepath(L"Scripts/a.txt"), ScriptType::branch);
    }
};

// A dot makes the whole name a path: backslashes turn into slashes, a leading slash is added and
// everything is lowercased, even the words after the file name. Without a dot the name keeps its
// case.
TEST_F(ParserObjectTest, CustomIdIsAPathOnlyWhenTheNameHasADot) {
    struct Case {
        const wchar_t* name;
        const wchar_t* id;
    };
    const Case cases[] = {
        {L"boss", L"boss"},
        {L"Boss_Fight", L"Boss_Fight"},
        {L"Scripts\\Chapter.TXT Intro 1", L"/scripts/chapter.txt intro 1"},
        {L"/scripts/a.txt", L"/scripts/a.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CreateA(c.name)->_custom_id.getCurVal(true), c.id) << c.name;
    }
}

// A new parser starts paused with no line counted, and off the stack both its unique id and its
// stack index are -1.
TEST_F(ParserObjectTest, CreateLoadsTheScriptOffTheStack) {
    Messages();
    const std::shared_ptr<Parser> parser = CreateA(L"/scripts/a.txt");
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->getParserState(), ParserState::PARSE_FIN);
    EXPECT_EQ(parser->GetScriptType(), ScriptType::branch);
    EXPECT_EQ(parser->run_info.unique_id, -1);
    EXPECT_EQ(parser->run_info._stack_index, -1);
    EXPECT_EQ(parser->run_info.readlineno, 0);
    EXPECT_EQ(parser->_filepath_from_tdl_top.GetText(), L"/scripts/a.txt");
    EXPECT_EQ(parser->PeekNextLine(), L"first");
    // Uses the raw log, since Messages() drops the entries that begin with "Parser created. ".
    EXPECT_THAT(runner->Log(), Contains(L"Parser created. filepath: /scripts/a.txt"));
}

TEST_F(ParserObjectTest, MissingScriptCreatesNothing) {
    Messages();
    EXPECT_EQ(Parser::Create(L"x", NFilepath(L"Scripts/missing.txt"), ScriptType::branch), nullptr);
    const std::vector<std::wstring> log = runner->Log();
    EXPECT_THAT(log, Contains(L"/scripts/missing.txt does not exist"));
    EXPECT_THAT(log, Not(Contains(L"Parser created. filepath: /scripts/missing.txt")));
}

// The loader hands out no stream for an empty file; the parser still tells it from a
// missing one, and a folder of the script's name is no script.
TEST_F(ParserObjectTest, EmptyScriptFileIsAValidScript) {
    // Written as Empty.TXT and opened as empty.txt, so the case of the name must not matter.
    Script("Empty.TXT", "");
    project.MakeFolder("Data/Scripts/folder.txt");
    Messages();
    const std::shared_ptr<Parser> parser = Parser::Create(L"x", NFilepath(L"Scripts/empty.txt"), ScriptType::branch);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(parser->PeekNextLine(), L"");
    EXPECT_THAT(runner->Log(), Contains(L"Parser created. filepath: /scripts/empty.txt"));
    EXPECT_EQ(Parser::Create(L"x", NFilepath(L"Scripts/folder.txt"), ScriptType::branch), nullptr);
    EXPECT_THAT(runner->Log(), Contains(L"/scripts/folder.txt does not exist"));
}

TEST_F(ParserObjectTest, DestructionLogsPathAndId) {
    std::shared_ptr<Parser> parser = CreateA(L"boss");
    Messages();
    runner->Log();
    parser.reset();
    EXPECT_THAT(runner->Log(), ElementsAre(L"Parser destroyed. filename: '/scripts/a.txt'. id: 'boss'",
                                           L"--------------------------------------\n"));
}

// Each field gets a value that a reset would visibly change. What belongs to the old text is
// cleared and the custom id becomes the new path, while the ids on the stack, the previous command
// result and the state survive. The line number becomes 1, unlike the 0 of a parser fresh from
// Create.
TEST_F(ParserObjectTest, ResetWithContentStartsTheNewTextAtLineOne) {
    const std::shared_ptr<Parser> parser = CreateA(L"boss");
    parser->run_info.unique_id = 4;
    parser->run_info._stack_index = 2;
    parser->run_info.readlineno = 9;
    parser->run_info.starting_point = L"boss";
    parser->run_info.continue_parsing_command_index = 1;
    parser->run_info.waiting_for_branch_script_ids = {7};
    parser->run_info._readline_tracker[1] = 3;
    parser->parsing_scenario.setCurVal(true);
    parser->_previous_command_result.setCurVal(CommandResult::in_block_comment);
    parser->_ParserState = ParserState::WAIT_TIME;
    Messages();

    parser->reset_with_content(NFilepath(L"Scripts/B.txt"), L"one\ntwo");

    EXPECT_EQ(parser->run_info.readlineno, 1);
    EXPECT_EQ(parser->run_info.unique_id, 4);
    EXPECT_EQ(parser->run_info._stack_index, 2);
    EXPECT_EQ(parser->run_info.starting_point, L"");
    EXPECT_EQ(parser->run_info.created_at, L"");
    EXPECT_FALSE(parser->run_info.continue_parsing_command_index);
    EXPECT_TRUE(parser->run_info.waiting_for_branch_script_ids.empty());
    EXPECT_TRUE(parser->run_info._readline_tracker.empty());
    EXPECT_EQ(parser->_custom_id.getCurVal(true), L"/scripts/b.txt");
    EXPECT_FALSE(parser->parsing_scenario.getCurVal(true));
    EXPECT_EQ(parser->GetPreviousCommandResult(true), CommandResult::in_block_comment);
    EXPECT_EQ(parser->getParserState(), ParserState::WAIT_TIME);
    EXPECT_EQ(parser->PeekNextLine(), L"one");
    EXPECT_THAT(Messages(), ElementsAre(L"[Parser::reset_with_content] filename: '/scripts/b.txt'"));
}

// Peeking trims the line, including the carriage return, and gives the same line again on a second
// call. After both lines are taken it returns an empty text and the script still counts as ended.
TEST_F(ParserObjectTest, PeekNextLineLeavesThePositionAndTheEnd) {
    const std::shared_ptr<Parser> parser = CreateA(L"boss");
    parser->reset_with_content(NFilepath(L"Scripts/c.txt"), L"  one \r\ntwo");
    EXPECT_EQ(parser->PeekNextLine(), L"one");
    EXPECT_EQ(parser->PeekNextLine(), L"one");
    tstring line;
    parser->_script_stream.getline(line);
    parser->_script_stream.getline(line);
    EXPECT_TRUE(parser->IsEndOfScript());
    EXPECT_EQ(parser->PeekNextLine(), L"");
    EXPECT_TRUE(parser->IsEndOfScript());
}

// The parts are joined by single spaces and quotes are kept; an empty bookmark adds no space of
// its own, so path and argument 1 give "/scripts/a.txt 1".
TEST_F(ParserObjectTest, CustomIdOfAStartJoinsBookmarkAndArguments) {
    const NFilepath path(L"Scripts/a.txt");
    EXPECT_EQ(Parser::MakeCustomId(path, L"", {}), L"/scripts/a.txt");
    EXPECT_EQ(Parser::MakeCustomId(path, L"start", {}), L"/scripts/a.txt start");
    EXPECT_EQ(Parser::MakeCustomId(path, L"start", {L"1", L"\"two\""}), L"/scripts/a.txt start 1 \"two\"");
    EXPECT_EQ(Parser::MakeCustomId(path, L"", {L"1"}), L"/scripts/a.txt 1");
}

// Values are kept per line, so readlineno must be set before they are. Both kinds of jump return
// true, but false leaves the variables and true empties them and puts the camera and macro flags
// back.
TEST_F(ParserTestBase, ResetForJumpClearsVariablesOnlyWhenFullAndOnlyFromTheCurrentLine) {
    StartMain("\n", Editor());
    Parser& main = *Mgr().MainParser();
    main.run_info.readlineno = 3;
    main.Variables.pushCurVal()[L"n"] = VNVar(1.0f, VNVarRange::TEMP_LOCAL);
    main.run_info.auto_on_camera.setCurVal(true);
    main.run_info.using_macros.setCurVal(false);
    main.run_info.last_line_tried_blank_autowait.setCurVal(2);
    main.run_info.continue_parsing_command_index = 1;

    main.run_info.readlineno = 5;
    EXPECT_TRUE(main.ResetForJump(false));
    EXPECT_FALSE(main.run_info.continue_parsing_command_index);
    EXPECT_EQ(main.run_info.last_line_tried_blank_autowait.getCurVal(true), -2);
    EXPECT_EQ(main.Variables.getCurVal(true).size(), 1u);

    EXPECT_TRUE(main.ResetForJump(true));
    EXPECT_TRUE(main.Variables.getCurVal(true).empty());
    EXPECT_FALSE(main.run_info.auto_on_camera.getCurVal(true));
    EXPECT_TRUE(main.run_info.using_macros.getCurVal(true));

    main.run_info.readlineno = 4;
    EXPECT_EQ(main.Variables.getCurVal(true).size(), 1u);
}

TEST_F(ParserTestBase, CreatedAtIsWhereTheLineBeingReadIs) {
    Script("sub.txt", "\n");
    ScriptRunner& run = StartMain("\nmake");
    std::wstring createdInPass;
    run.AddCommand(L"make", [&](const ParseInfo&) {
        createdInPass = Parser::Create(L"x", NFilepath(L"Scripts/sub.txt"), ScriptType::branch)->run_info.created_at;
        return CommandResult::success;
    });
    run.RunUntilIdle();
    EXPECT_EQ(createdInPass, L"/scripts/main.txt:2");
    EXPECT_EQ(Parser::Create(L"x", NFilepath(L"Scripts/sub.txt"), ScriptType::branch)->run_info.created_at,
              L"temp. line: make");
}

}  // namespace
}  // namespace tdl::test
