#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "SaveTestBase.h"
#include "support/ImmutableEntry.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::IsEmpty;
using testing::IsSupersetOf;

constexpr int kLoadEvent = 1;

class SaveLoadTest : public SaveTest {
protected:
    // The main parser on a script of the test's own.
    void StartStory(const std::string& text) {
        Script("story.txt", text);
        CParserMgr::Recreate();
        ASSERT_TRUE(runner->Start(L"story.txt"));
    }

    static double Gold() { return Sys().userVars.getCurVal(true).at(L"gold").GetNumber(); }
    std::wstring Var(const std::wstring& name) { return runner->Var(name).value_or(L"missing"); }
};

// A save, a changed game and a load: the story comes back as it was saved (the parser on
// its line with its own variables, the objects, a tween in flight, the data variables), but
// for the global variables, which the global file carries past the load. The load ends with
// rendering off, input locked and the "load" event run.
TEST_F(SaveLoadTest, ALoadRestoresTheSavedStory) {
    StartStory(
        "var loc = 1\n"
        "datavar gold = 10\n"
        "globalvar seen = 1\n"
        "varChecker watch gold note gold {}\n"
        "varChange gold 110 1000\n"
        "note ready\n"
        "delay 2000\n"
        "note after\n"
        "var loc = 2\n");
    runner->StepFrames(30);
    ASSERT_THAT(notes, Contains(L"ready"));
    CVNLayerMgr::GetInstance().SetEventCommand(L"load", kLoadEvent, L"note loaded");
    const std::int32_t savedLine = Mgr().MainParser()->run_info.readlineno;
    ASSERT_EQ(Run(L"save 1"), R::success);
    const double savedGold = Gold();
    ASSERT_GT(savedGold, 10.0);
    ASSERT_LT(savedGold, 110.0);

    Run(L"globalvar seen = 2");
    Run(L"varChecker extra gold note x");
    runner->StepFrames(150);
    ASSERT_THAT(notes, Contains(L"after"));
    ASSERT_EQ(Var(L"loc"), L"2");
    ASSERT_EQ(Gold(), 110.0);
    notes.clear();

    EXPECT_EQ(Run(L"load 1"), R::success);
    EXPECT_EQ(Core().engineState, EngineState::loading_save);
    runner->StepFrames(1);

    EXPECT_EQ(Core().engineState, EngineState::normal);
    EXPECT_EQ(Mgr().MainParser()->run_info.readlineno, savedLine);
    EXPECT_EQ(Var(L"loc"), L"1");
    EXPECT_EQ(Var(L"seen"), L"2");
    EXPECT_EQ(CTweenMgr::GetInstance().GetExternalTweens().size(), 1u);
    EXPECT_GE(Gold(), savedGold);
    EXPECT_LT(Gold(), 110.0);
    EXPECT_TRUE(getObjWithName(L"watch"));
    EXPECT_FALSE(getObjWithName(L"extra"));
    EXPECT_FALSE(Sys().allow_render.getCurVal(true));
    EXPECT_TRUE(Sys().input_locked_screenspaces.getCurVal(true).contains(Sys().TopScreenSpaceName(true)));
    EXPECT_THAT(notes, Contains(L"loaded"));
    EXPECT_THAT(Messages(), IsSupersetOf({L"\nLOAD STARTED", L"LOAD COMPLETE \n"}));

    // The tween goes on from where it was saved.
    runner->StepFrames(60);
    EXPECT_EQ(Gold(), 110.0);
}

// A load accepted while another is queued, and a save while a load is queued, are refused.
TEST_F(SaveLoadTest, NothingSavesOrLoadsWhileALoadIsQueued) {
    ASSERT_EQ(Run(L"save 1"), R::success);
    ASSERT_EQ(Run(L"load 1"), R::success);
    runner->FailedChecks();
    EXPECT_EQ(Run(L"save 2 2 2"), R::failed);
    EXPECT_EQ(Run(L"load 1"), R::failed);
    EXPECT_THAT(runner->FailedChecks(),
                IsSupersetOf({Check("engineState == EngineState::normal"),
                              Check("tdl::CoreHelper::CoreVars().engineState == EngineState::normal")}));
    EXPECT_FALSE(Game().SaveExists(L"2"));
    EXPECT_FALSE(project.Exists("SaveData/saveslot2.png", kWrite));
    runner->StepFrames(1);
    EXPECT_EQ(Core().engineState, EngineState::normal);
}

// Once a load has replaced the game, the rest of the frame's queue belonged to the game it
// replaced: a rollback queued behind the load does not undo it.
TEST_F(SaveLoadTest, ARollbackQueuedBehindALoadIsDropped) {
    Run(L"datavar gold = 1");
    ASSERT_EQ(Run(L"save 1"), R::success);
    Run(L"datavar gold = 2");
    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_elsewhere"), {false, 0, 0, true}));
    Run(L"datavar gold = 3");
    ASSERT_EQ(Run(L"load 1"), R::success);
    ASSERT_EQ(Run(L"rollback"), R::success);
    runner->StepFrames(1);
    EXPECT_EQ(Gold(), 1.0);
    EXPECT_THAT(Game().RollbackPoints(), IsEmpty());
    EXPECT_TRUE(CoreMgr::GetInstance()._eventFunctionQueue.empty());
}

// The slot is read when its load runs, so a data variable written into it after the
// request is part of what loads, and the rest of the slot with it.
TEST_F(SaveLoadTest, ASlotRewrittenBeforeItsLoadIsReadWhole) {
    Run(L"var loc = 7");
    Run(L"datavar gold = 1");
    ASSERT_EQ(Run(L"save 1"), R::success);
    Run(L"var loc = 8");
    ASSERT_EQ(Run(L"load 1"), R::success);
    EXPECT_EQ(Dump(*CVarParserMgr::GetInstance().GetVarParser()->Evaluate(L"tdSaveSetDataVar(1, \"gold\", 42)", true)),
              L"true");
    runner->StepFrames(1);
    EXPECT_EQ(Gold(), 42.0);
    EXPECT_EQ(Var(L"loc"), L"7");
}

// Points A, B and C, C being where the story stands: the rollback skips C, loads B, and
// keeps A behind a new point for the restored position.
TEST_F(SaveLoadTest, RollbackLoadsTheNewestPointBehindTheCurrentPosition) {
    CVNLayerMgr::GetInstance().SetEventCommand(L"rollback", kLoadEvent, L"note rolled back");
    Run(L"datavar gold = 1");
    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_a"), {false, 0, 0, true}));
    Run(L"datavar gold = 2");
    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_b"), {false, 0, 0, true}));
    Run(L"datavar gold = 3");
    ASSERT_EQ(Run(L"rollback_point"), R::success);

    ASSERT_EQ(Run(L"rollback"), R::success);
    EXPECT_EQ(Core().engineState, EngineState::normal) << "a rollback passes through no loading state";
    runner->StepFrames(1);
    EXPECT_EQ(Gold(), 2.0);
    ASSERT_EQ(Game().RollbackPoints().size(), 2u);
    EXPECT_EQ(Game().RollbackPoints().front().first, Game().GetRollbackSlotName().GetText());
    EXPECT_EQ(Game().RollbackPoints().back().first, L"/_rollback_a");
    EXPECT_THAT(notes, Contains(L"rolled back"));
    EXPECT_FALSE(Sys().allow_render.getCurVal(true));
}

// The global variables come from the global document, never from the slot or the rollback
// point: a load or a rollback writes the running game's into that document first, so that
// they keep the values they have (the document's own are replaced), unless the global data
// was deleted; it writes nothing into the global file.
TEST_F(SaveLoadTest, ALoadReadsTheGlobalVariablesAsTheGlobalDocumentHasThem) {
    enum class Change { file_deleted, document_rewritten };
    struct Case {
        const char* name;
        const wchar_t* request;  // "load 1" loads the slot, "rollback" the point
        Change change;           // made to the global store between the request and the load
        const wchar_t* seen;     // the global variable after the load
    };
    const Case cases[] = {
        {"LoadAfterTheGlobalFileWasDeleted", L"load 1", Change::file_deleted, L"missing"},
        {"LoadAfterTheDocumentChanged", L"load 1", Change::document_rewritten, L"2"},
        {"RollbackAfterTheGlobalFileWasDeleted", L"rollback", Change::file_deleted, L"missing"},
        {"RollbackAfterTheDocumentChanged", L"rollback", Change::document_rewritten, L"2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(L"rollback_points_clear");
        Run(L"globalvar seen = 1");
        ASSERT_EQ(Run(L"save 1"), R::success);
        ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_elsewhere"), {false, 0, 0, true}));
        Run(L"globalvar seen = 2");
        ASSERT_EQ(Run(c.request), R::success);

        if (c.change == Change::file_deleted) {
            ASSERT_EQ(Run(L"deleteglobalinfo"), R::success);
        } else {
            SetUser(L"seen", Int(5), VNVarRange::GLOBAL);
            ASSERT_TRUE(Game().record_global_variables());
            SetUser(L"seen", Int(2), VNVarRange::GLOBAL);
        }
        const std::string globalFile = project.Read("SaveData/global0.mcdat", kWrite);
        runner->StepFrames(1);

        ASSERT_EQ(Core().engineState, EngineState::normal);
        EXPECT_EQ(Var(L"seen"), c.seen);
        EXPECT_EQ(project.Read("SaveData/global0.mcdat", kWrite), globalFile);
    }
}

TEST_F(SaveLoadTest, NoRollbackFromTheOnlyPointOfTheCurrentPosition) {
    ASSERT_EQ(Run(L"rollback_point"), R::success);
    EXPECT_EQ(Run(L"rollback"), R::success);
    EXPECT_TRUE(CoreMgr::GetInstance()._eventFunctionQueue.empty());
    EXPECT_EQ(Game().RollbackPoints().size(), 1u);
}

TEST_F(SaveLoadTest, OutsidePlayModeThereAreNoRollbackPoints) {
    ASSERT_EQ(Run(L"rollback_point"), R::success);
    Core().gameplaymode = false;
    runner->StepFrames(1);
    EXPECT_THAT(Game().RollbackPoints(), IsEmpty());
    EXPECT_EQ(Run(L"rollback_point"), R::success);
    EXPECT_THAT(Game().RollbackPoints(), IsEmpty());
}

// ---- slots that cannot be loaded: refused (or undone), the game left as it was

class BrokenSlotTest : public SaveLoadTest {
protected:
    void SetUp() override {
        // Plain slot files, so that the cases can cut and edit them.
        project.Write("settings_dev.xml", "<Vantrelle><EditorSettings/></Vantrelle>");
        NHelperXML::ForgetRememberedAnswers();
        SaveLoadTest::SetUp();
    }
    void TearDown() override {
        runner.reset();
        project.Remove("settings_dev.xml");
        NHelperXML::ForgetRememberedAnswers();
    }

    // Slot 1 of a game with a local, a data variable and an object, as its stored text.
    std::string SaveWholeSlot() {
        Run(L"var loc = 1");
        Run(L"datavar gold = 1");
        Run(L"varChecker watch gold note gold {}");
        EXPECT_EQ(Run(L"save 1"), R::success);
        return project.Read("SaveData/saveslot1.xml", kWrite);
    }

    // Loads slot 1 written as `text`, signed here as the engine would have written it, so that
    // what the load finds wrong is the text; answers the log of the load.
    std::vector<std::wstring> LoadBroken(const std::string& text) {
        project.Write("SaveData/saveslot1.xml", SignedAs(text), kWrite);
        Messages();
        runner->FailedChecks();
        EXPECT_EQ(Run(L"load 1"), R::success);
        runner->StepFrames(1);
        EXPECT_EQ(Core().engineState, EngineState::normal);
        return Messages();
    }
};

struct BrokenCase {
    const char* name;
    // The slot's text made from the whole one.
    std::string (*breakText)(const std::string& whole);
    const wchar_t* reason;
};

std::string Edit(const std::string& whole, void (*edit)(pugi::xml_document&)) {
    pugi::xml_document doc;
    doc.load_string(whole.c_str());
    edit(doc);
    std::ostringstream text;
    doc.save(text);
    return text.str();
}

const BrokenCase kBrokenCases[] = {
    {"NotXml", [](const std::string&) { return std::string("no save at all"); }, nullptr},
    {"CutMidElement", [](const std::string& whole) { return whole.substr(0, whole.find("<CTweenMgr") + 5); }, nullptr},
    {"CutAtElementBoundary", [](const std::string& whole) { return whole.substr(0, whole.find("<CTweenMgr")); },
     L"save data: element 'CTweenMgr' expected, found ''"},
    {"WithoutSysVars",
     [](const std::string& whole) { return Edit(whole, [](pugi::xml_document& doc) { doc.remove_child("SysVars"); }); },
     L"save data: element 'SysVars' expected, found ''"},
    {"BadVnvar",
     [](const std::string& whole) {
         return Edit(whole, [](pugi::xml_document& doc) {
             doc.child("SysVars").child("Variables").child("vnvar").remove_child("value");
         });
     },
     L"save data: variable 'gold' cannot be read"},
    {"UnknownObject",
     [](const std::string& whole) {
         return Edit(whole, [](pugi::xml_document& doc) {
             doc.child("Entities").child("obj").child("children").child("obj").attribute("nType").set_value(999);
         });
     },
     L"load step failed: CObjMgr::CreateFromData(doc)"},
    {"UnreadableParser",
     [](const std::string& whole) {
         return Edit(whole, [](pugi::xml_document& doc) { doc.child("Parsers").append_child("Parser"); });
     },
     L"load step failed: CParserMgr::InitFromData(doc)"},
};

TEST_F(BrokenSlotTest, ABrokenSlotIsRefusedAndTheGameStaysAsItWas) {
    const std::string whole = SaveWholeSlot();
    ASSERT_FALSE(whole.empty());
    // The game moves on from the slot, and keeps a rollback point.
    Run(L"var loc = 2");
    Run(L"datavar gold = 2");
    Run(L"varChecker extra gold note x");
    ASSERT_EQ(Run(L"rollback_point"), R::success);
    runner->StepFrames(3);

    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        const std::string before = GameText();
        const std::vector<std::wstring> log = LoadBroken(c.breakText(whole));

        EXPECT_EQ(GameText(), before);
        EXPECT_EQ(Var(L"loc"), L"2");
        EXPECT_EQ(Gold(), 2.0);
        EXPECT_TRUE(getObjWithName(L"extra"));
        EXPECT_EQ(Game().RollbackPoints().size(), 1u);
        if (c.reason) {
            EXPECT_THAT(log, Contains(c.reason));
        }
        EXPECT_THAT(log, Contains(L"load failed. slot: '/savedata/saveslot1'"));
        EXPECT_THAT(log, testing::Not(Contains(L"LOAD COMPLETE \n")));
    }
    // The whole slot still loads.
    project.Write("SaveData/saveslot1.xml", whole, kWrite);
    ASSERT_EQ(Run(L"load 1"), R::success);
    runner->StepFrames(1);
    EXPECT_EQ(Gold(), 1.0);
    EXPECT_FALSE(getObjWithName(L"extra"));
}

// Something else than a file where the slot's file should be: the load says what stands there,
// reads nothing (a pipe would wait for a writer, a device give bytes without end), leaves it
// there and the game as it was. No save is there to tdSaveExists, and savedelete leaves it,
// with the slot's picture, and says why.
TEST_F(BrokenSlotTest, ASlotThatIsNoFileSaysWhatStandsThere) {
    ASSERT_FALSE(SaveWholeSlot().empty());
    Run(L"var loc = 2");
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        const wchar_t* why;
    } cases[] = {
        {"ANamedPipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         L"it is a named pipe, not a file"},
        {"ALinkToADevice", [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); },
         L"it is a device, not a file"},
        {"AFolder", [](const std::string& path) { std::filesystem::create_directory(path); },
         L"it is a folder, not a file"},
        {"ALinkThatLoops", [](const std::string& path) { std::filesystem::create_symlink(path, path); },
         L"it is a symbolic link that loops, not a file"},
    };
    // Both loads of a numbered slot.
    const struct {
        const wchar_t* line;
        const char* slot;
        const wchar_t* number;
    } loads[] = {{L"load 1", "saveslot1", L"1"}, {L"quickLoad", "saveslot0", L"0"}};
    for (const auto& c : cases) {
        for (const auto& load : loads) {
            SCOPED_TRACE(std::string(c.name) + " " + NHelper::wideToUtf8(load.line));
            const std::string file = std::string("SaveData/") + load.slot + ".xml";
            const std::string path = project.Path(file, kWrite);
            project.Remove(file, kWrite);
            c.make(path);
            const std::filesystem::file_type standing = std::filesystem::symlink_status(path).type();
            Messages();
            EXPECT_EQ(Run(load.line), R::success);
            runner->StepFrames(1);
            EXPECT_EQ(Core().engineState, EngineState::normal);
            const std::vector<std::wstring> log = Messages();
            const std::wstring shown = L"/savedata/" + NHelper::utf8ToWide(load.slot);
            EXPECT_THAT(log, Contains(fmt::format(L"failed to load: '{}.xml': {}", shown, c.why)));
            EXPECT_THAT(log, Contains(fmt::format(L"load failed. slot: '{}'", shown)));
            EXPECT_EQ(Var(L"loc"), L"2");
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), standing);

            Run(std::wstring(L"var exists = tdSaveExists(") + load.number + L")");
            EXPECT_EQ(Var(L"exists"), L"false");
            const std::string picture = std::string("SaveData/") + load.slot + ".png";
            project.Write(picture, "picture", kWrite);
            Messages();
            EXPECT_EQ(Run(std::wstring(L"savedelete ") + load.number), R::failed);
            EXPECT_THAT(Messages(), Contains(fmt::format(L"'{}.xml' cannot be removed: {}", shown, c.why)));
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), standing);
            EXPECT_EQ(project.Read(picture, kWrite), "picture");
            project.Remove(file, kWrite);
            project.Remove(picture, kWrite);
        }
    }
}

// What stands where a file should: a folder, a named pipe, or a symbolic link to itself.
bool PutInPlace(std::filesystem::file_type kind, const std::string& path) {
    std::error_code error;
    if (kind == std::filesystem::file_type::fifo) return ::mkfifo(path.c_str(), 0600) == 0;
    if (kind == std::filesystem::file_type::symlink) {
        std::filesystem::create_symlink(path, path, error);
    } else {
        std::filesystem::create_directory(path, error);
    }
    return !error;
}

// Something else than a file where a slot's file, the global file or the settings go: a save,
// the start and the end of the game name what stands there and leave it there; a global file
// that is no file is not moved aside either.
TEST_F(BrokenSlotTest, ASaveWritesOverNothingButAFile) {
    using Kind = std::filesystem::file_type;
    const struct {
        const char* name;
        const char* place;
        Kind standing;
        const wchar_t* line;  // the line that writes there; null for the end of the game
        R result;
        const wchar_t* refusal;
    } cases[] = {
        {"AFolderForTheSlot", "SaveData/saveslot1.xml", Kind::directory, L"save 1", R::failed,
         L"'/savedata/saveslot1.xml' cannot be written: it is a folder, not a file"},
        {"ANamedPipeForTheSlot", "SaveData/saveslot1.xml", Kind::fifo, L"save 1", R::failed,
         L"'/savedata/saveslot1.xml' cannot be written: it is a named pipe, not a file"},
        {"AFolderForTheGlobalFileAtASave", "SaveData/global0.xml", Kind::directory, L"save 1", R::success,
         L"'/savedata/global0.xml' cannot be written: it is a folder, not a file"},
        {"AFolderForTheGlobalFileAtTheEnd", "SaveData/global0.xml", Kind::directory, nullptr, R::success,
         L"'/savedata/global0.xml' cannot be written: it is a folder, not a file"},
        {"ANamedPipeForTheGlobalFileAtTheEnd", "SaveData/global0.xml", Kind::fifo, nullptr, R::success,
         L"'/savedata/global0.xml' cannot be written: it is a named pipe, not a file"},
        {"ALinkThatLoopsForTheSlot", "SaveData/saveslot1.xml", Kind::symlink, L"save 1", R::failed,
         L"'/savedata/saveslot1.xml' cannot be written: it is a symbolic link that loops, not a file"},
        {"ALinkThatLoopsForTheGlobalFileAtASave", "SaveData/global0.xml", Kind::symlink, L"save 1", R::success,
         L"'/savedata/global0.xml' cannot be written: it is a symbolic link that loops, not a file"},
        {"ALinkThatLoopsForTheGlobalFileAtTheEnd", "SaveData/global0.xml", Kind::symlink, nullptr, R::success,
         L"'/savedata/global0.xml' cannot be written: it is a symbolic link that loops, not a file"},
        {"ALinkThatLoopsForTheSettings", "Config/settings.xml", Kind::symlink, nullptr, R::success,
         L"'/config/settings.xml' cannot be written: it is a symbolic link that loops, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        project.Remove("SaveData/", kWrite);
        project.Remove("Config/", kWrite);
        project.MakeFolder("SaveData/", kWrite);
        project.MakeFolder("Config/", kWrite);
        const std::string place = project.Path(c.place, kWrite);
        ASSERT_TRUE(PutInPlace(c.standing, place));
        Begin();
        Run(L"globalvar seen = 1");
        if (c.line) {
            EXPECT_EQ(Run(c.line), c.result);
            EXPECT_THAT(Messages(), Contains(c.refusal));
        } else {
            runner.reset();
            EXPECT_THAT(project.Read("debug.txt", kWrite), testing::HasSubstr(NHelper::wideToUtf8(c.refusal)));
        }
        EXPECT_EQ(std::filesystem::symlink_status(place).type(), c.standing);
        EXPECT_FALSE(project.Exists(std::string(c.place) + ".unreadable", kWrite));
    }
}

// deleteglobalinfo removes the global file only: something else in its place is named and
// left as it is.
TEST_F(BrokenSlotTest, DeleteglobalinfoRemovesNothingButAFile) {
    using Kind = std::filesystem::file_type;
    const struct {
        Kind standing;
        const wchar_t* what;
    } cases[] = {
        {Kind::directory, L"a folder"}, {Kind::fifo, L"a named pipe"}, {Kind::symlink, L"a symbolic link that loops"}};
    const std::string place = project.Path("SaveData/global0.xml", kWrite);
    for (const auto& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.what));
        ASSERT_TRUE(PutInPlace(c.standing, place));
        Game().GetGlobalDoc();
        Messages();
        EXPECT_EQ(Run(L"deleteglobalinfo"), R::failed);
        EXPECT_THAT(Messages(),
                    Contains(fmt::format(L"'/savedata/global0.xml' cannot be removed: it is {}, not a file", c.what)));
        EXPECT_EQ(std::filesystem::symlink_status(place).type(), c.standing);
        std::filesystem::remove(place);
    }
}

// A save folder the player may not write: the save and the end of the game say why the file
// could not be saved, and the slot and the global file there stay as they were.
TEST_F(BrokenSlotTest, AWriteTheSystemRefusesSaysWhy) {
    Run(L"globalvar seen = 1");
    ASSERT_EQ(Run(L"save 1"), R::success);
    const std::string slot = project.Read("SaveData/saveslot1.xml", kWrite);
    const std::string global = project.Read("SaveData/global0.xml", kWrite);
    const std::string folder = project.Path("SaveData", kWrite);
    if (!SetImmutable(folder, true)) GTEST_SKIP() << "the file system cannot keep a folder from being written";
    Run(L"globalvar seen = 2");
    Messages();
    EXPECT_EQ(Run(L"save 1"), R::failed);
    EXPECT_THAT(Messages(), Contains(L"xml file: /savedata/saveslot1.xml could not be saved: permission denied"));
    runner.reset();
    SetImmutable(folder, false);
    EXPECT_THAT(project.Read("debug.txt", kWrite),
                testing::HasSubstr("xml file: /savedata/global0.xml could not be saved: permission denied"));
    EXPECT_EQ(project.Read("SaveData/saveslot1.xml", kWrite), slot);
    EXPECT_EQ(project.Read("SaveData/global0.xml", kWrite), global);
}

// The running game's system variables come back whole from a load that fails part-way, not
// as a slot holds them: the temporary and system variables, a global variable changed in
// memory only, a setting the load reads anew from the project and the members a slot never
// holds keep the values the game had.
TEST_F(BrokenSlotTest, AFailedLoadKeepsTheRunningGamesVariablesAndSettings) {
    Run(L"globalvar seen = 1");
    const std::string whole = SaveWholeSlot();
    ASSERT_FALSE(whole.empty());
    ASSERT_EQ(Run(L"temp_globalvar visits = 3"), R::success);
    ASSERT_EQ(Run(L"systemvar vn_sysMasterVolume = 40"), R::success);
    SetUser(L"seen", Int(2), VNVarRange::GLOBAL);
    ASSERT_EQ(Run(L"voicePlayType 2"), R::success);
    Sys().sysTextSkipMethod = 0;
    Sys().lastVoiceFile = L"voice/a.ogg";
    Sys().backlog_showing.pushCurVal() = true;

    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::wstring> log = LoadBroken(c.breakText(whole));

        EXPECT_EQ(Var(L"visits"), L"3");
        EXPECT_EQ(Var(L"vn_sysMasterVolume"), L"40");
        EXPECT_EQ(Var(L"seen"), L"2");
        EXPECT_EQ(Sys().sysVoicePlayConfig.getCurVal(true).method, 2);
        EXPECT_EQ(Sys().sysTextSkipMethod, 0);
        EXPECT_EQ(Sys().lastVoiceFile, L"voice/a.ogg");
        EXPECT_TRUE(Sys().backlog_showing.getCurVal(true));
        EXPECT_THAT(log, Contains(L"load failed. slot: '/savedata/saveslot1'"));
    }
}

// A save that fails after its screenshot was taken leaves the slot it would have replaced,
// picture and all.
TEST_F(SaveLoadTest, AFailedSaveLeavesThePreviousSlotAndPicture) {
    Run(L"datavar gold = 1");
    ASSERT_EQ(Run(L"save 1 2 2"), R::success);
    const std::string document = project.Read("SaveData/saveslot1.mcdat", kWrite);
    const std::string picture = project.Read("SaveData/saveslot1.png", kWrite);
    Run(L"datavar gold = 2");
    runner->Host().frame = platform::Image::Zeroed(platform::PixelFormat::RGBA8, 2, 2);
    // A script-local variable without a value cannot be written: the parsers' element fails.
    Locals()[L"broken"].value.reset();
    runner->FailedChecks();

    EXPECT_EQ(Run(L"save 1 2 2"), R::failed);
    EXPECT_THAT(runner->FailedChecks(), Contains(Check("CParserMgr::GetInstance().SaveToData(doc)")));
    EXPECT_EQ(project.Read("SaveData/saveslot1.mcdat", kWrite), document);
    EXPECT_EQ(project.Read("SaveData/saveslot1.png", kWrite), picture);

    Locals().erase(L"broken");
    ASSERT_EQ(Run(L"load 1"), R::success);
    runner->StepFrames(1);
    EXPECT_EQ(Gold(), 1.0);
}

}  // namespace
}  // namespace tdl::test
