/*
 * Runs the save, load, delete and rollback commands one line at a time and checks what each leaves
 * behind: its result code, the messages, the files in the project's write folder, the settings and
 * the rollback points held in memory. Messages and failed checks pile up until they are read, so a
 * test that cares about one command's output reads and drops the earlier ones first. A load only
 * begins with its command and ends in later frames, which is why Settle comes before a look at the
 * finished state.
 */
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "Platform/Media/ImageImport.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Lists what the slots left on disk: entries under SaveData/ without the folder itself and without
// names that begin with "global". A test about the global file has to ask for it by name. The
// order is that of the project's listing, and the ElementsAre checks below depend on it.
std::vector<std::string> SaveFiles(const TempProject& project) {
    std::vector<std::string> files;
    for (const std::string& entry : project.List(kWrite)) {
        if (entry.starts_with("SaveData/") && entry != "SaveData/" && !entry.starts_with("SaveData/global"))
            files.push_back(entry);
    }
    return files;
}

// Every command's answer and the dispatcher's message for it, on a project without slots.
TEST_F(SaveTest, CommandsAnswerWithTheirResultCodes) {
    // A row without a message checks the result code alone.
    struct Case {
        const wchar_t* line;
        R result;
        const wchar_t* message = nullptr;
    };
    // The rows hold some pairs that are easy to confuse. One size without the other still saves,
    // but a size of 0 or 99999999 fails at the screenshot. Loading a missing slot by number is a
    // handled failure, while quickLoad and rollback answer success even with nothing to go back
    // to.
    const Case cases[] = {
        {L"save 3", R::success},
        {L"save 3 8 4", R::success},
        {L"save 3 8", R::success},
        {L"save -1", R::invalid_tokens, L"Command: save error. invalid tokens: save -1"},
        {L"save x", R::invalid_tokens, L"Command: save error. invalid tokens: save x"},
        {L"save 3 0 4", R::failed, L"ERROR. failed to save screenshot. slot: /savedata/saveslot3"},
        {L"save 3 99999999 4", R::failed, L"ERROR. failed to save screenshot. slot: /savedata/saveslot3"},
        {L"quickSave 8 x", R::invalid_tokens, L"Command: quickSave error. invalid tokens: quickSave 8 x"},
        {L"load 2", R::failed_assumed_handled, L"Command: load failed. assuming handled"},
        {L"load -2", R::failed_assumed_handled},
        {L"load x", R::invalid_tokens},
        {L"quickLoad", R::success},
        {L"savedelete 04", R::failed_assumed_handled},
        {L"savedelete ../global0", R::invalid_tokens},
        {L"deleteglobalinfo", R::success},
        {L"rollback", R::success},
        {L"rollback_point", R::success},
        {L"rollback_points_clear", R::success},
        {L"rollback_point_AutoAdd x", R::invalid_tokens},
        {L"rollback_points_max 2.9", R::success},
        {L"noSaveRange \"[\"", R::invalid_tokens, L"invalid regex: '['"},
        {L"noSaveSSRange \"\"", R::success},
        {L"saveTextMethod 1", R::success},
        {L"waitSaveDataFetch a b", R::failed_assumed_handled},
        {L"allowRender maybe", R::invalid_tokens},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        // Drops the messages of the row before, so that a match below can only come from this
        // line.
        Messages();
        EXPECT_EQ(Run(c.line), c.result);
        if (c.message) {
            EXPECT_THAT(Messages(), Contains(c.message));
        }
        // Each row starts without slots again; otherwise the slot 3 written by the first rows
        // would still be there for the later ones.
        for (const std::string& file : SaveFiles(project)) project.Remove(file, kWrite);
    }
}

// Commands that touch slots or global data are refused outside play mode and leave no file, while
// those that only change a setting still work and their values can be read back at once.
TEST_F(SaveTest, OutsidePlayModeOnlyTheSettingsCommandsWork) {
    Core().gameplaymode = false;
    for (const wchar_t* line :
         {L"save 1", L"load 1", L"quickSave 8 4", L"quickLoad", L"savedelete 1", L"deleteglobalinfo"}) {
        SCOPED_TRACE(NHelper::wideToUtf8(line));
        EXPECT_EQ(Run(line), R::play_mode_only);
    }
    EXPECT_THAT(Messages(), Contains(L"Command: save only works in play mode."));
    EXPECT_EQ(Run(L"rollback_point_AutoAdd 1"), R::success);
    EXPECT_EQ(Run(L"rollback_points_max 3"), R::success);
    EXPECT_EQ(Run(L"noSaveRange \"^tmp\""), R::success);
    EXPECT_EQ(Run(L"noSaveSSRange \"^ui\""), R::success);
    EXPECT_EQ(Run(L"saveTextMethod 1"), R::success);
    // The numeric arguments end up as enum values: 1 is on_text_wait here, and 1 is unchanged for
    // saveTextMethod below.
    EXPECT_EQ(Sys().rollbackPointAutoAddMethod.getCurVal(true), RollbackPointAutoAdd::on_text_wait);
    EXPECT_EQ(Sys().rollbackPointsMax.getCurVal(true), 3);
    EXPECT_EQ(Sys().noSaveRange.getCurVal(true), L"^tmp");
    EXPECT_EQ(Sys().noSaveScreenshotRange.getCurVal(true), L"^ui");
    EXPECT_EQ(Sys().save_text_method.getCurVal(true), SaveTextMethod::unchanged);
    EXPECT_THAT(SaveFiles(project), IsEmpty());
}

// The lone bracket opens a character class that never closes, so it is no valid regex. The command
// has to find that out before it stores anything, or the pattern set before would be lost.
TEST_F(SaveTest, AnInvalidPatternKeepsThePreviousOne) {
    ASSERT_EQ(Run(L"noSaveRange \"^a\""), R::success);
    EXPECT_EQ(Run(L"noSaveRange \"[\""), R::invalid_tokens);
    EXPECT_EQ(Sys().noSaveRange.getCurVal(true), L"^a");
}

// A second pattern on the same line replaces the first there and adds no entry.
TEST_F(SaveTest, TwoPatternsOnOneLineKeepTheSecond) {
    // Counted before both commands: the first may add one entry for this line, and the second has
    // to reuse it, so the history grows by one at most.
    const std::size_t entries = Sys().noSaveRange.history().size();
    ASSERT_EQ(Run(L"noSaveRange \"^a\""), R::success);
    ASSERT_EQ(Run(L"noSaveRange \"^b\""), R::success);
    EXPECT_EQ(Sys().noSaveRange.getCurVal(true), L"^b");
    EXPECT_LE(Sys().noSaveRange.history().size(), entries + 1);
}

// The slot's files: the scrambled document, and a picture only with both sizes.
TEST_F(SaveTest, SaveWritesTheSlotAndItsScreenshotBeside) {
    ASSERT_EQ(Run(L"save 3"), R::success);
    EXPECT_THAT(SaveFiles(project), ElementsAre("SaveData/saveslot3.mcdat"));
    ASSERT_EQ(Run(L"save 3 4 4"), R::success);
    EXPECT_THAT(SaveFiles(project), ElementsAre("SaveData/saveslot3.mcdat", "SaveData/saveslot3.png"));

    // Each quarter of the frame becomes a 2x2 block of the picture.
    const std::optional<platform::Image> picture =
        platform::ImportImage(project.Read("SaveData/saveslot3.png", kWrite));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->Width(), 4);
    ASSERT_EQ(picture->Height(), 4);
    const platform::Image frame = Quarters();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const std::uint8_t* got = picture->Row(y) + x * 4;
            // Halving the coordinates maps the 4x4 picture back to the 2x2 frame: picture pixel
            // (3, 1) must equal frame pixel (1, 0). Both are compared as four bytes per pixel.
            const std::uint8_t* want = frame.Row(y / 2) + (x / 2) * 4;
            EXPECT_EQ(std::vector<std::uint8_t>(got, got + 4), std::vector<std::uint8_t>(want, want + 4));
        }
    }

    // A second save without sizes replaces the document and leaves the picture.
    const std::string png = project.Read("SaveData/saveslot3.png", kWrite);
    // A picture taken again from the same frame could have the same bytes and go unnoticed, so the
    // host's frame is taken away before the save.
    runner->Host().frame.reset();
    ASSERT_EQ(Run(L"save 3"), R::success);
    EXPECT_EQ(project.Read("SaveData/saveslot3.png", kWrite), png);
}

TEST_F(SaveTest, WithDeveloperSettingsTheSlotIsPlainXml) {
    project.Write("settings_dev.xml", "<Vantrelle><EditorSettings/></Vantrelle>");
    // Answers remembered from before the file was written could still decide the slot's format, so
    // they are dropped here, and again after the save so that those made with the file do not
    // outlast it.
    NHelperXML::ForgetRememberedAnswers();
    ASSERT_EQ(Run(L"quickSave 2 2"), R::success);
    NHelperXML::ForgetRememberedAnswers();
    project.Remove("settings_dev.xml");
    EXPECT_THAT(SaveFiles(project), ElementsAre("SaveData/saveslot0.png", "SaveData/saveslot0.xml"));
    EXPECT_TRUE(project.Read("SaveData/saveslot0.xml", kWrite).starts_with("<?xml"));
}

// The names are compared in order with the engine's own list, so an element added, dropped or
// moved on one side alone fails here.
TEST_F(SaveTest, TheSlotHoldsItsNineElementsInOrder) {
    ASSERT_EQ(Run(L"save 1"), R::success);
    const std::optional<pugi::xml_document> doc = SlotDocument(1);
    ASSERT_TRUE(doc);
    EXPECT_THAT(TopElements(*doc), ElementsAreArray(CGameStateMgr::kSaveElements));
    // No text area: the date alone.
    const pugi::xml_node info = doc->child("Info");
    ASSERT_EQ(std::distance(info.attributes_begin(), info.attributes_end()), 1);
    EXPECT_STREQ(info.first_attribute().name(), "date");
    EXPECT_STREQ(info.first_attribute().value(), "saved");
    EXPECT_THAT(Messages(), testing::IsSupersetOf({L"\nSAVE STARTED", L"SAVE COMPLETE "}));
}

// A slot without the camera or the mouse cursor is one its loader refuses: the save fails
// with the check of what is missing, writes no new slot and leaves the one before in place.
TEST_F(SaveTest, ASaveWithoutTheCameraOrTheCursorFailsAndWritesNothing) {
    // camera and cursor tell which of the two stays in place; check is the expression of the check
    // expected to fail.
    struct Case {
        const char* name;
        bool camera;
        bool cursor;
        const char* check;
    };
    const Case cases[] = {
        {"WithoutTheCamera", false, true, "entities.pCamera"},
        {"WithoutTheCursor", true, false, "entities.pMouseCursor"},
    };
    ASSERT_EQ(Run(L"save 1 2 2"), R::success);
    const std::vector<std::string> files = SaveFiles(project);
    const std::string document = project.Read("SaveData/saveslot1.mcdat", kWrite);
    const std::string picture = project.Read("SaveData/saveslot1.png", kWrite);
    Entities& entities = CoreHelper::Entities();
    // These copies keep both objects alive while the entities' own pointers are reset, so the same
    // objects can be put back after each case.
    const std::shared_ptr<NCamera> camera = entities.pCamera;
    const std::shared_ptr<NCursor> cursor = entities.pMouseCursor;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.camera) entities.pCamera.reset();
        if (!c.cursor) entities.pMouseCursor.reset();
        runner->FailedChecks();
        Messages();

        EXPECT_EQ(Run(L"save 1 2 2"), R::failed);
        // Slot 2 does not exist yet, so the unchanged file list below also shows that a failed
        // save creates no new slot.
        EXPECT_EQ(Run(L"save 2"), R::failed);
        EXPECT_THAT(runner->FailedChecks(), Contains(Check(c.check)));
        EXPECT_THAT(Messages(), testing::Not(Contains(L"SAVE COMPLETE ")));
        EXPECT_EQ(SaveFiles(project), files);
        // Compared inside EXPECT_TRUE so that a failure prints the short note and not the bytes of
        // the files.
        EXPECT_TRUE(project.Read("SaveData/saveslot1.mcdat", kWrite) == document) << "the slot was rewritten";
        EXPECT_TRUE(project.Read("SaveData/saveslot1.png", kWrite) == picture) << "the picture was rewritten";

        // Only EXPECT checks stand between the reset and this point, so a failed one still gets
        // here and the next case starts with both objects.
        entities.pCamera = camera;
        entities.pMouseCursor = cursor;
    }
}

// Slot 4 has a picture and slot 5 has none, and deleting succeeds for both. Deleting slot 4 a
// second time finds nothing and is a handled failure.
TEST_F(SaveTest, SavedeleteRemovesThePictureThenTheDocument) {
    ASSERT_EQ(Run(L"save 4 2 2"), R::success);
    ASSERT_EQ(Run(L"save 5"), R::success);
    EXPECT_EQ(Run(L"savedelete 4"), R::success);
    EXPECT_EQ(Run(L"savedelete 5"), R::success);
    EXPECT_THAT(SaveFiles(project), IsEmpty());
    EXPECT_EQ(Run(L"savedelete 4"), R::failed_assumed_handled);
}

TEST_F(SaveTest, QuickSaveAndLoadUseSlotZero) {
    ASSERT_EQ(Run(L"quickSave 2 2"), R::success);
    EXPECT_TRUE(Game().SaveExists(L"0"));
    EXPECT_EQ(Run(L"quickLoad"), R::success);
    // The command has only started the load; the state returns to normal once the frames run by
    // Settle have finished it.
    EXPECT_EQ(Core().engineState, EngineState::loading_save);
    Settle();
    EXPECT_EQ(Core().engineState, EngineState::normal);
}

// A maximum of 0 removes nothing. A maximum of 3 trims the existing points as soon as the command
// runs: of p0 to p4 the points p4, p3 and p2 stay, with the newest at the front.
TEST_F(SaveTest, RollbackPointsMaxKeepsTheNewest) {
    for (int i = 0; i < 5; ++i)
        Game().saveSaveData(NFilepath(L"_rollback_p" + std::to_wstring(i)), {false, 0, 0, true});
    ASSERT_EQ(Game().RollbackPoints().size(), 5u);
    EXPECT_EQ(Run(L"rollback_points_max 0"), R::success);
    EXPECT_EQ(Game().RollbackPoints().size(), 5u);
    EXPECT_EQ(Run(L"rollback_points_max 3"), R::success);
    ASSERT_EQ(Game().RollbackPoints().size(), 3u);
    EXPECT_EQ(Game().RollbackPoints().front().first, L"/_rollback_p4");
    EXPECT_EQ(Game().RollbackPoints().back().first, L"/_rollback_p2");
}

// An in-memory save writes nothing, but logs as a save does.
TEST_F(SaveTest, ARollbackPointWritesNoFile) {
    Messages();
    EXPECT_EQ(Run(L"rollback_point"), R::success);
    EXPECT_THAT(SaveFiles(project), IsEmpty());
    // SaveFiles passes over names that begin with "global", so this file needs its own check.
    EXPECT_FALSE(project.Exists("SaveData/global0.mcdat", kWrite));
    ASSERT_EQ(Game().RollbackPoints().size(), 1u);
    // The slot name is asked for after the point was made and still matches it, so making a point
    // does not by itself move on to another name.
    EXPECT_EQ(Game().RollbackPoints().front().first, Game().GetRollbackSlotName().GetText());
    EXPECT_THAT(Messages(), testing::IsSupersetOf({L"\nSAVE STARTED", L"SAVE COMPLETE "}));
}

// The same line is a handled failure in the table of result codes, where the flag is not set; here
// the flag alone turns the answer into success.
TEST_F(SaveTest, WaitSaveDataFetchFollowsTheHostsFlag) {
    Core().saveDataFetchAvailable = true;
    EXPECT_EQ(Run(L"waitSaveDataFetch a b"), R::success);
}

}  // namespace
}  // namespace tdl::test
