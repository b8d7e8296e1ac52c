#include <string>

#include "87.CmdHandlers/ScriptCommandTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

struct JumpCase {
    const char* name;
    std::string main;
    std::vector<std::pair<std::string, std::string>> others;
    std::vector<std::wstring> notes;
    std::vector<int> results;
    std::vector<std::wstring> messages;
    std::wstring script;  // the main parser's script at the end
};

class JumpTest : public ScriptCommandTest, public testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, MovesTheParser) {
    const JumpCase& c = GetParam();
    ScriptRunner& run = Start(c.main, c.others);
    for (int i = 0; i < 3; ++i) run.RunUntilIdle();
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(results, c.results);
    EXPECT_THAT(Messages(), IsSupersetOf(c.messages));
    EXPECT_EQ(Mgr().MainParser()->_filepath_from_tdl_top.GetText(), c.script);
}

const JumpCase kJumps[] = {
    {"BookmarkWithValues", "jump start 1 \"x\"\nnote never\nbookmark start a b\nnote {{a}} {{b}}", {},
     {L"1 x"}, {}, {}, L"/scripts/main.txt"},
    {"OtherScriptAtABookmark", "jump other.txt there 5\nnote never",
     {{"other.txt", "note o0\nbookmark there v\nnote o {{v}}"}}, {L"o 5"}, {},
     {L"[warp_to_script] script jump complete. current_script:'/scripts/other.txt', bookmark:'there'"},
     L"/scripts/other.txt"},
    {"OtherScriptFromItsTop", "jump other.txt\nnote never", {{"other.txt", "note o0"}}, {L"o0"}, {}, {},
     L"/scripts/other.txt"},
    {"CurrentReentersTheOwnFile", "jump current start 1 2\nnote never\nbookmark start a b\nnote {{a}} {{b}}", {},
     {L"1 2"}, {}, {}, L"/scripts/main.txt"},
    {"TxtInsideANameMakesAScriptJump", "jump notes.txt.start\nprev\nnote after", {}, {L"after"}, {12},
     {L"failed to load: '/scripts/notes.txt.start'"},
     L"/scripts/main.txt"},
    {"SecondPushOfAVariableFailsAfterTheMove",
     "jump start 1 2\nbookmark start a b\nnote {{a}} {{b}}\njump again 5\nbookmark again a\nprev", {}, {L"1 2"}, {12},
     {L"script var: 'a' already exists! cannot overwrite. likely due to jump with var + same name script var."},
     L"/scripts/main.txt"},
    {"MissingBookmarkReadsOnAfterTheJump", "jump nowhere\nprev\nnote after", {}, {L"after"}, {12},
     {L"[warp_to_bookmark] bookmark: 'nowhere' does not exist. \nscript will be in invalid state."},
     L"/scripts/main.txt"},
    {"MissingBookmarkInAnotherScriptStaysHome", "note a\njump other.txt nowhere\nprev\nnote after",
     {{"other.txt", "note never"}}, {L"a", L"after"}, {12}, {}, L"/scripts/main.txt"},
    {"IndexJumpToABookmark", "srcScriptJump 0 there\nnote never\nbookmark there\nnote t", {}, {L"t"}, {}, {},
     L"/scripts/main.txt"},
    {"IndexJumpUsesTheBookmarkOfAFourTokenLine", "srcScriptJump 0 other.txt there\nnote never",
     {{"other.txt", "note o0\nbookmark there\nnote o1"}}, {L"o1"}, {}, {}, L"/scripts/other.txt"},
    {"IndexJumpIgnoresTheBookmarkOfALongerLine", "srcScriptJump 0 other.txt there x\nnote never",
     {{"other.txt", "note o0\nbookmark there\nnote o1"}}, {L"o0", L"o1"}, {}, {}, L"/scripts/other.txt"},
    {"FailedIndexJumpIsAFailure", "srcScriptJump 0 nowhere\nprev\nnote after", {}, {L"after"}, {12}, {},
     L"/scripts/main.txt"},
    {"IndexMustExist", "srcScriptJump 5 x\nprev\nsrcScriptJump x y\nprev", {}, {}, {12, 15},
     {L"script with source idx: 5 doesn't exist."}, L"/scripts/main.txt"},
    {"NoJumpOfAScriptWaitingForAStateUpdate", "parallel_script p.txt\nwait stateUpdate\nnote never",
     {{"p.txt", "delay 20\nsrcScriptJump 0 x\nprev"}}, {}, {12}, {L"cannot execute jump on a script waiting for stateUpdate"},
     L"/scripts/main.txt"},
};

INSTANTIATE_TEST_SUITE_P(Script, JumpTest, testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

class JumpCommandTest : public ScriptCommandTest {};

TEST_F(JumpCommandTest, FinalJumpFromAParallelScriptLeavesOnlyTheMainParser) {
    ScriptRunner& run = Start("parallel_script p.txt\nscreenSpaceStart s\ndelay 1000\nnote never",
                              {{"p.txt", "note p\nfinaljump ending.txt\nnote never2"}, {"ending.txt", "note end"}});
    run.RunUntilIdle();
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"p", L"end"));
    EXPECT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Sys().screenSpaceStack.getCurVal(true).size(), 1u);
    EXPECT_EQ(Mgr().MainParser()->_custom_id.getCurVal(true), L"/scripts/ending.txt");
}

TEST_F(JumpCommandTest, BookmarkJumpKeepsTheScriptLocalsAndScriptJumpDropsThem) {
    ScriptRunner& run =
        Start("jump one 1\nbookmark one a\njump two 2\nbookmark two b\nnote {{a}} {{b}}\njump current three 3\n"
              "bookmark three c\nnote {{c}}");
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"1 2", L"3"));
    const Parser::Vars& vars = Mgr().MainParser()->Variables.getCurVal(true);
    EXPECT_FALSE(vars.contains(L"a"));
    EXPECT_TRUE(vars.contains(L"c"));
}

TEST_F(JumpCommandTest, OutsidePlayModeTheMainParserCannotJump) {
    Start("jump there\nprev\nbookmark there", {}, Editor());
    Mgr().MainParser()->ReadScript(-1);
    EXPECT_EQ(results, std::vector<int>{7});
}

struct LuaCase {
    const char* name;
    std::string line;
    std::vector<int> results;
    std::wstring code;  // what reached the Lua state; empty for nothing
    int parserId;
};

class LuaTest : public ScriptCommandTest, public testing::WithParamInterface<LuaCase> {};

TEST_P(LuaTest, HandsCodeToTheLuaState) {
    const LuaCase& c = GetParam();
    std::wstring code;
    int parserId = -2;
    ScriptServices::Installed().luaLoad = [&](int id, const tstring& text, const tstring&) {
        code = text;
        parserId = id;
        return text.find(L"fail") == tstring::npos;
    };
    ScriptServices::Installed().luaLoadFile = [&](const tstring& path) {
        code = L"file " + path;
        return true;
    };
    ScriptRunner& run = Start(c.line + "\nprev");
    run.StepFrames(1);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(code, c.code);
    if (!c.code.empty() && !c.code.starts_with(L"file")) {
        EXPECT_EQ(parserId, c.parserId);
    }
}

const LuaCase kLua[] = {
    {"QuotedPiecesAreExpanded", "lua print(\"a {{1+1}}\")", {0}, L"print( \"a 2\" )", -1},
    {"TxtFileIsRefused", "lua x.lua.txt", {15}, L"", -1},
    {"LuaFile", "lua x.lua", {0}, L"file x.lua", -1},
    {"ScriptStartOfALuaFile", "script a.lua", {0}, L"file a.lua", -1},
    {"FailedCodeFails", "lua fail()", {12}, L"fail()", -1},
    {"FailedSyncRunReleasesTheParser", ".lua fail()", {12}, L"fail()", 0},
};

INSTANTIATE_TEST_SUITE_P(Script, LuaTest, testing::ValuesIn(kLua),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(JumpCommandTest, SyncLuaWaitsForItsSignal) {
    ScriptServices::Installed().luaLoad = [](int, const tstring&, const tstring&) { return true; };
    ScriptRunner& run = Start(".lua f()\nnote after");
    run.StepFrames(2);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_EXTERNAL_SCRIPT_FINISH);
}

TEST_F(JumpCommandTest, LuaWithoutALuaStateFails) {
    ScriptRunner& run = Start("lua f()\nprev");
    run.StepFrames(1);
    EXPECT_EQ(results, std::vector<int>{12});
    EXPECT_THAT(Messages(), Contains(L"no lua state to run: 'f()'"));
}

}  // namespace
}  // namespace tdl::test
