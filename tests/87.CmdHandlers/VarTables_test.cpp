/*
 * Tests the commands that erase, clear and save script variables, against the live variable tables
 * and the files of a temporary project. Most tests fill the tables with one variable per range,
 * run a single command line, then compare the names left, the messages and the files on disk.
 * Local variables sit in the main parser's table and all other ranges share the user table, so the
 * two are read separately. The later tests replace the settings file with one of their own to see
 * what a save keeps, replaces or refuses to touch.
 */
#include <unistd.h>
#include <pugixml.hpp>

#include <algorithm>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "VarCommandTest.h"
#include "support/ImmutableEntry.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;
using Names = std::vector<std::wstring>;

constexpr auto kWrite = TempProject::Where::write;

class VarTablesTest : public VarCommandTest {
protected:
    // One variable of every range, a local one and a second local the pattern cases use.
    void FillTables() {
        // Table-driven tests call this once per row, so whatever the row before left behind must
        // go first.
        Locals().clear();
        Users().clear();
        SetLocal(L"loc", Int(1));
        SetLocal(L"tmp_l", Int(1));
        SetUser(L"tg", Int(1), VNVarRange::TEMP_GLOBAL);
        SetUser(L"data", Int(1), VNVarRange::DATA);
        SetUser(L"glob", Int(1), VNVarRange::GLOBAL);
        SetUser(L"sys", Int(1), VNVarRange::SYSTEM);
        SetUser(L"fixed", Int(1), VNVarRange::SYSTEM_NON_MODIFIABLE);
        SetUser(L"tmp_x", Int(1), VNVarRange::DATA);
        SetUser(L"tmp_y", Int(1), VNVarRange::DATA);
        // Contains `tmp_x` without starting with it, which tells a match of the whole name from a
        // match inside it.
        SetUser(L"my_tmp_x", Int(1), VNVarRange::DATA);
        // Drops the messages collected so far; the cases compare the full list and would otherwise
        // see older ones.
        Messages();
    }

    // The expected lists are written in alphabetical order, so the comparison does not depend on
    // the order in which a table hands out its entries.
    static Names Sorted(Names names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    static Names LocalNames() {
        Names names;
        for (const auto& entry : Mgr().MainParser()->Variables.getCurVal(true)) names.push_back(entry.first);
        return Sorted(names);
    }
    static Names UserNames() {
        Names names;
        for (const auto& entry : Sys().userVars.getCurVal(true)) names.push_back(entry.first);
        return Sorted(names);
    }
};

TEST_F(VarTablesTest, EraseVarsByNameOrPattern) {
    struct Case {
        const char* name;
        const wchar_t* line;
        CommandResult result;
        Names locals;
        Names users;
        std::vector<std::wstring> messages;
    };
    const Names allUsers{L"data", L"fixed", L"glob", L"my_tmp_x", L"sys", L"tg", L"tmp_x", L"tmp_y"};
    // A refused variable does not stop the list: with `data, sys, glob` the names on both sides of
    // `sys` are erased although the command reports failure. A pattern that does not compile
    // erases nothing. `tmp_.*` reaches the local `tmp_l` as well as `tmp_x` and `tmp_y`, but
    // leaves `my_tmp_x`.
    const Case cases[] = {
        {"CommaList",
         L"eraseVars loc, data, tg",
         R::success,
         {L"tmp_l"},
         {L"fixed", L"glob", L"my_tmp_x", L"sys", L"tmp_x", L"tmp_y"},
         {}},
        {"NameAfterATokenWithoutCommaIsNotRead",
         L"eraseVars data glob",
         R::success,
         {L"loc", L"tmp_l"},
         {L"fixed", L"glob", L"my_tmp_x", L"sys", L"tg", L"tmp_x", L"tmp_y"},
         {}},
        {"QuotedName",
         L"eraseVars \"glob\"",
         R::success,
         {L"loc", L"tmp_l"},
         {L"data", L"fixed", L"my_tmp_x", L"sys", L"tg", L"tmp_x", L"tmp_y"},
         {}},
        {"UnknownNameIsNoError", L"eraseVars nosuch", R::success, {L"loc", L"tmp_l"}, allUsers, {}},
        {"WholeNameMatches",
         L"eraseVars2 tmp_.*",
         R::success,
         {L"loc"},
         {L"data", L"fixed", L"glob", L"my_tmp_x", L"sys", L"tg"},
         {}},
        {"PatternList",
         L"eraseVars2 tmp_x, \"(tg|data)\"",
         R::success,
         {L"loc", L"tmp_l"},
         {L"fixed", L"glob", L"my_tmp_x", L"sys", L"tmp_y"},
         {}},
        {"BadPattern",
         L"eraseVars2 tmp_[",
         R::invalid_tokens,
         {L"loc", L"tmp_l"},
         allUsers,
         {L"invalid regex: 'tmp_['", L"[getObjsWithNameRegex] regex error: tmp_[",
          L"Command: eraseVars error. invalid tokens: eraseVars2 tmp_["}},
        {"SystemVariableStays",
         L"eraseVars data, sys, glob",
         R::failed,
         {L"loc", L"tmp_l"},
         {L"fixed", L"glob", L"my_tmp_x", L"sys", L"tg", L"tmp_x", L"tmp_y"},
         {L"cannot delete var: 'sys' with range: 'SYSTEM'"}},
        {"NonModifiableStays",
         L"eraseVars fixed",
         R::failed,
         {L"loc", L"tmp_l"},
         allUsers,
         {L"cannot delete var: 'fixed' with range: 'SYSTEM_NON_MODIFIABLE'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillTables();
        Mgr().SetParserIndex(0);
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_EQ(LocalNames(), c.locals);
        EXPECT_EQ(UserNames(), c.users);
        // Compared exactly, order included, so an unexpected extra message fails the case too.
        EXPECT_EQ(Messages(), c.messages);
    }
}

// The names come from the script: a quoted name is expanded, a name that a variable held is
// not expanded a second time.
TEST_F(VarTablesTest, EraseVarsExpandsScriptTextOnce) {
    FillTables();
    SetUser(L"prefix", Str(L"tmp_"), VNVarRange::DATA);
    SetUser(L"held", Str(L"{{prefix}}y"), VNVarRange::DATA);
    // The first argument becomes `tmp_x`, which is erased. The second becomes the text
    // `{{prefix}}y` and stays that way; no variable has that name, and an unknown name is no
    // error, so the command still succeeds and `tmp_y` survives.
    EXPECT_EQ(Run(L"eraseVars \"{{prefix}}x\", {{held}}"), CommandResult::success);
    const Names users = UserNames();
    EXPECT_FALSE(std::count(users.begin(), users.end(), L"tmp_x"));
    EXPECT_TRUE(std::count(users.begin(), users.end(), L"tmp_y"));
}

// Only the current line's tables change: the line before keeps the erased variables.
TEST_F(VarTablesTest, EraseAndClearKeepEarlierLines) {
    runner.reset();
    StartMain("var a = 1\ndatavar d = 1\neraseVars a, d\nvar b = 2\nclearVars\n", Editor());
    Mgr().SetParserIndex(0);
    Mgr().MainParser()->ReadScript(-1);
    const auto& locals = Mgr().MainParser()->Variables.history();
    const auto& users = Sys().userVars.history();
    EXPECT_TRUE(locals.at(2).contains(L"a"));
    EXPECT_FALSE(locals.at(3).contains(L"a"));
    EXPECT_TRUE(users.at(2).contains(L"d"));
    EXPECT_FALSE(users.at(3).contains(L"d"));
    EXPECT_TRUE(locals.at(4).contains(L"b"));
    EXPECT_TRUE(locals.at(5).empty());
}

TEST_F(VarTablesTest, ClearVarsKeepsWhatItsLevelKeeps) {
    struct Case {
        const wchar_t* line;
        CommandResult result;
        Names users;
    };
    const Names untouched{L"data", L"fixed", L"glob", L"my_tmp_x", L"sys", L"tg", L"tmp_x", L"tmp_y"};
    // A missing level, 0, 1 and the non-number `x` all keep `glob` and `sys`; 2 keeps `sys` alone;
    // 5 and -1 keep nothing. `fixed` goes at every level listed here, although `eraseVars` refuses
    // to delete it.
    const Case cases[] = {
        {L"clearVars", R::success, {L"glob", L"sys"}},
        {L"clearVars 0", R::success, {L"glob", L"sys"}},
        {L"clearVars x", R::success, {L"glob", L"sys"}},
        {L"clearVars 1", R::success, {L"glob", L"sys"}},
        {L"clearVars 2", R::success, {L"sys"}},
        {L"clearVars 5", R::success, {}},
        {L"clearVars -1", R::success, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Every row empties the tables, so they are filled again before the next.
        FillTables();
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_THAT(LocalNames(), IsEmpty());
        EXPECT_EQ(UserNames(), c.users);
    }
}

TEST_F(VarTablesTest, ClearVarsLevelsNeedPlayMode) {
    runner.reset();
    Begin(Editor());
    FillTables();
    // The refusal must come before any change: both tables are still complete afterwards. Without
    // a level the same command works in the editor too.
    EXPECT_EQ(Run(L"clearVars 1"), CommandResult::app_mode_only);
    EXPECT_EQ(LocalNames(), (Names{L"loc", L"tmp_l"}));
    EXPECT_EQ(UserNames().size(), 8u);
    EXPECT_EQ(Run(L"clearVars"), CommandResult::success);
    EXPECT_THAT(LocalNames(), IsEmpty());
}

// Every file below SaveData/ goes, found by its own spelling, also in sub-folders; a file
// of the same name elsewhere and whatever a link points to stay.
TEST_F(VarTablesTest, ClearVarsDeletesTheSaveData) {
    project.Write("SaveData/saveslot1.mcdat", "1", kWrite);
    // Differs from the next file only in case; where the file system tells them apart, both have
    // to be deleted.
    project.Write("SaveData/SaveSlot2.MCDAT", "2", kWrite);
    project.Write("SaveData/saveslot2.mcdat", "2b", kWrite);
    project.Write("SaveData/Old/saveslot1.mcdat", "old", kWrite);
    project.Write("Outside/saveslot1.mcdat", "keep", kWrite);
    project.Write("Screenshots/saveslot1.png", "keep", kWrite);
    // The link is to disappear while `Outside/saveslot1.mcdat`, reachable through it, stays.
    // Following the link while deleting would lose that file.
    ASSERT_EQ(::symlink(project.Path("Outside", kWrite).c_str(), project.Path("SaveData/link", kWrite).c_str()), 0);

    EXPECT_EQ(Run(L"clearVars 1"), CommandResult::success);
    EXPECT_THAT(Messages(), IsEmpty());
    // The list is complete, so it also shows that the emptied folders `SaveData/` and
    // `SaveData/Old/` remain and that the link is gone.
    EXPECT_THAT(project.List(kWrite),
                ElementsAre("Config/", "Config/settings.xml", "Outside/", "Outside/saveslot1.mcdat", "SaveData/",
                            "SaveData/Old/", "Screenshots/", "Screenshots/saveslot1.png", "debug.txt"));
}

// A file that cannot be removed is reported; the others are removed all the same.
TEST_F(VarTablesTest, ClearVarsRemovesWhatItCanAndReportsTheRest) {
    // The file that gets stuck is the middle one by name, so going through them in either
    // alphabetical direction leaves one still to remove after the failure.
    for (const char* name : {"a.mcdat", "b.mcdat", "c.mcdat"})
        project.Write(std::string("SaveData/") + name, "x", kWrite);
    FillTables();
    const std::string stuck = project.Path("SaveData/b.mcdat", kWrite);
    if (!SetImmutable(stuck, true)) GTEST_SKIP() << "the file system cannot keep a file from being removed";
    const CommandResult result = Run(L"clearVars 1");
    // Lifted before the first check, so that no failing check can leave behind a file that cannot
    // be deleted.
    SetImmutable(stuck, false);

    EXPECT_EQ(result, CommandResult::failed);
    EXPECT_THAT(Messages(), ElementsAre(L"could not remove: '" + NHelper::utf8ToWide(stuck) + L"'"));
    EXPECT_THAT(project.List(kWrite), testing::IsSupersetOf({"SaveData/b.mcdat"}));
    EXPECT_FALSE(project.Exists("SaveData/a.mcdat", kWrite));
    EXPECT_FALSE(project.Exists("SaveData/c.mcdat", kWrite));
    EXPECT_EQ(UserNames(), (Names{L"glob", L"sys"})) << "the variables are cleared before the files";
}

TEST_F(VarTablesTest, ClearVarsFindsTheSaveFolderWhateverItsCase) {
    // Leaves the upper-case folder as the only one that can be found.
    project.Remove("SaveData", kWrite);
    project.Write("SAVEDATA/saveslot1.mcdat", "1", kWrite);
    EXPECT_EQ(Run(L"clearVars 1"), CommandResult::success);
    EXPECT_FALSE(project.Exists("SAVEDATA/saveslot1.mcdat", kWrite));
    EXPECT_TRUE(project.Exists("SAVEDATA", kWrite));
}

TEST_F(VarTablesTest, ClearVarsTwoForgetsTheGlobalInformation) {
    CGameStateMgr& game = CGameStateMgr::GetInstance();
    SetUser(L"glob", Int(3), VNVarRange::GLOBAL);
    game.GetGlobalDoc();
    ASSERT_TRUE(game.SaveGlobalInfo(true));
    // Without this the later check that the file is gone would pass even if it had never been
    // written.
    ASSERT_TRUE(project.Exists("SaveData/global0.mcdat", kWrite));

    EXPECT_EQ(Run(L"clearVars 2"), CommandResult::success);
    EXPECT_FALSE(project.Exists("SaveData/global0.mcdat", kWrite));
    // Deleting the file is not enough, since the document in memory would still hold `glob`. A
    // missing child is an empty node, which counts as false.
    EXPECT_FALSE(game.GetGlobalDoc().child("GlobalVars")) << "the document starts over";
}

TEST_F(VarTablesTest, SaveGlobalVarsRecordsWithoutWriting) {
    FillTables();
    SetUser(L"glob2", Str(L"x"), VNVarRange::GLOBAL);
    pugi::xml_document& doc = CGameStateMgr::GetInstance().GetGlobalDoc();
    // An entry for a variable that does not exist: it must be gone after the command, which shows
    // that the saved list is replaced and not added to.
    doc.append_child("GlobalVars").append_child("vnvar").append_attribute("name").set_value("stale");

    EXPECT_EQ(Run(L"saveGlobalVars"), CommandResult::success);
    Names saved;
    for (const pugi::xml_node var : doc.child("GlobalVars").children()) {
        saved.push_back(NHelper::utf8ToWide(var.attribute("name").value()));
    }
    EXPECT_EQ(Sorted(saved), (Names{L"glob", L"glob2"}));
    // The command changes only the document in memory; in the test above, `SaveGlobalInfo(true)`
    // is what puts this file on disk.
    EXPECT_FALSE(project.Exists("SaveData/global0.mcdat", kWrite));
}

TEST_F(VarTablesTest, DeprecatedAndPlayModeOnlyCommands) {
    EXPECT_EQ(Run(L"clearVarContents a"), CommandResult::deprecated);
    runner.reset();
    Begin(Editor());
    EXPECT_EQ(Run(L"saveGlobalVars"), CommandResult::play_mode_only);
    EXPECT_EQ(Run(L"saveSystemVars"), CommandResult::play_mode_only);
}

// Starts from a settings file with content to keep (`lang`, `keep`) and content a save must
// replace (`old`, `gone`), so each test can tell a merge from a rewrite.
class SaveSystemVarsTest : public VarTablesTest {
protected:
    // The settings the start-up wrote back are replaced by the test's own.
    void SetUp() override {
        VarTablesTest::SetUp();
        // Answers remembered from the settings of the start-up would otherwise stand in for the
        // file written next.
        NHelperXML::ForgetRememberedAnswers();
        project.Write("Config/settings.xml",
                      "<Vantrelle><Settings lang=\"eng\"/>"
                      "<GameSettings keep=\"1\"><old/><vnvar name=\"gone\"/>text</GameSettings></Vantrelle>",
                      kWrite);
    }
    void TearDown() override { NHelperXML::ForgetRememberedAnswers(); }

    std::string Written() const { return project.Read("Config/settings.xml", kWrite); }
};

TEST_F(SaveSystemVarsTest, WritesOnlySystemVariablesIntoGameSettings) {
    FillTables();
    CoreHelper::CoreVars().windowSize = {800, 600};
    EXPECT_EQ(Run(L"saveSystemVars"), CommandResult::success);
    pugi::xml_document written;
    ASSERT_TRUE(written.load_string(Written().c_str()));
    const pugi::xml_node game = written.child("Vantrelle").child("GameSettings");
    EXPECT_STREQ(game.attribute("keep").value(), "1");
    EXPECT_STREQ(game.attribute("vn_win_width").value(), "800");
    EXPECT_STREQ(game.attribute("vn_win_height").value(), "600");
    Names children;
    for (const pugi::xml_node child : game.children()) {
        // Text nodes are passed over, so the check below speaks only of elements: `old` and `gone`
        // have been removed and `sys` is the single variable written. `fixed` is not saved either.
        if (child.type() == pugi::node_element) {
            children.push_back(NHelper::utf8ToWide(child.name()) + L" " +
                               NHelper::utf8ToWide(child.attribute("name").value()));
        }
    }
    EXPECT_EQ(children, Names{L"vnvar sys"});
    EXPECT_STREQ(game.child("vnvar").attribute("range").value(), "4");
    EXPECT_STREQ(written.child("Vantrelle").child("Settings").attribute("lang").value(), "eng");
}

TEST_F(SaveSystemVarsTest, CloseRequestSavesTheSystemVariablesFirst) {
    FillTables();
    CVNLayerMgr::GetInstance().QueueSystemEvent(1);
    // Event 1 acts as a request to close: handling it sets `quitRequested` and writes the settings
    // within the same call.
    CVNLayerMgr::GetInstance().ProcessSystemEvents();
    EXPECT_TRUE(CoreHelper::CoreVars().quitRequested);
    pugi::xml_document written;
    ASSERT_TRUE(written.load_string(Written().c_str()));
    // `child` returns the first `vnvar`, which was `gone` in the prepared file, so finding `sys`
    // proves that the file was rewritten.
    EXPECT_STREQ(written.child("Vantrelle").child("GameSettings").child("vnvar").attribute("name").value(), "sys");
}

TEST_F(SaveSystemVarsTest, WindowSizeOnlyInWindowModeOne) {
    CoreHelper::CoreVars().windowMode = 2;
    EXPECT_EQ(Run(L"saveSystemVars"), CommandResult::success);
    // The prepared settings hold no width, so finding one could only mean that this save wrote it.
    EXPECT_EQ(Written().find("vn_win_width"), std::string::npos);
}

TEST_F(SaveSystemVarsTest, SettingsThatDoNotLoadAreNeverOverwritten) {
    project.Write("Config/settings.xml", "<Vantrelle><GameSettings", kWrite);
    // The project's own copy is broken as well, so neither of the two can be loaded.
    project.Write("Config/settings.xml", "<broken", TempProject::Where::project);
    NHelperXML::ForgetRememberedAnswers();
    EXPECT_EQ(Run(L"saveSystemVars"), CommandResult::failed);
    // The unreadable file must stay as it was, character for character, instead of being replaced
    // by a fresh one that has lost the player's settings.
    EXPECT_EQ(Written(), "<Vantrelle><GameSettings");
    EXPECT_THAT(runner->FailedChecks(), testing::Contains(testing::HasSubstr("FAILED CHECK: LoadConfigFile(config)")));
}

}  // namespace
}  // namespace tdl::test
