/*
 * Saves a running scene with sounds, loads it back in its place, and checks which objects return
 * and in what condition. Each test runs a short script, waits for the last object it creates, and
 * saves into a slot element kept by the fixture. Two tests edit that element before loading, to
 * imitate a slot with a missing target name or a missing sound file. Objects that depend on
 * another, such as the synchronised sound and the checker, find it again by its saved name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "80.Obj/Media/Music/NMusic.h"
#include "80.Obj/Media/SoundChecker/NSoundChecker.h"
#include "80.Obj/Media/Sounds/NBGVoice.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "80.Obj/Media/SyncSound/NSyncSound.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "support/AudioTest.h"

namespace tdl::test {
namespace {

using testing::Contains;

class SoundSaveTest : public AudioTest {
protected:
    void SetUp() override {
        // The base has to run first, since the files are written into the project folder that it
        // provides. Each clip lasts three seconds, which leaves room for the loop region from 1000
        // to 2000 ms.
        AudioTest::SetUp();
        project.Write("Data/SFX/loop.wav", Constant(kRate * 3, .5f, .5f));
        project.Write("Data/BGM/theme.wav", Constant(kRate * 3, .5f, .5f));
        project.Write("Data/Voices/rain.wav", Constant(kRate * 3, .5f, .5f));
        project.Write("Data/Voices/line.wav", Constant(kRate * 3, .5f, .5f));
    }

    // Saves the scene; the slot element.
    pugi::xml_node Save() {
        // Every call appends a new slot to the same document and returns that one, so repeated
        // saves in a loop do not mix.
        pugi::xml_node slot = saved.append_child("slot");
        EXPECT_TRUE(CObjMgr::GetInstance().SaveToData(slot));
        return slot;
    }
    // The elements of the saved objects below the root.
    static pugi::xml_object_range<pugi::xml_node_iterator> SavedObjects(const pugi::xml_node& slot) {
        return slot.child("Entities").child("obj").child("children").children();
    }
    // Saves the scene and loads it back in its place.
    bool SaveAndLoad() { return CObjMgr::GetInstance().CreateFromData(Save()); }
    // Needs a living object of that name with a player, as both pointers are followed directly.
    static float Position(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CSoundPlayer>().GetPlayer()->getPositionMs();
    }
    static PlayState StateOf(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CPlayable>().GetPlayState();
    }

    // Held by the fixture because the nodes returned by Save point into it and are used after Save
    // has returned.
    pugi::xml_document saved;
};

TEST_F(SoundSaveTest, LoopingSoundsComeBackFromTheStartOfTheirFilesWithTheirTargets) {
    ScriptRunner& run = StartMain(
        "var vol = 100\nsoundEffect hum loop.wav repeat\nsoundEffect paused loop.wav repeat\nsoundEffect once "
        "loop.wav\n"
        "voice line line.wav\nbgvoice rain rain.wav vol voice_ 500\nbgm main theme.wav repeat\n"
        "loopRegion main 1000 2000\nsyncSound sync SFX/loop.wav main\nsoundChecker check main 99999 note x\n");
    // The checker is the last line of the script, so once it exists the lines before it have run
    // too.
    ASSERT_TRUE(StepUntilExists(L"check"));
    // Lets the sounds play well past 400 ms, so that a restored position could be told apart from
    // a fresh start, which is below 100 ms.
    run.StepFrames(30);
    ASSERT_TRUE(Exists(L"hum") && Exists(L"paused"));
    // Changed from the script's value, so that the 40 found after loading can only have come from
    // the save.
    getObjWithName(L"hum")->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = 40.f;
    getObjWithName(L"paused")
        ->GetAbstractState(NStateGetMethod::PUSH)
        .GetComponent<CPlayable>()
        .SetPlayState(PlayState::paused, false);
    run.StepFrames(1);
    ASSERT_GT(Position(L"hum"), 400.f);

    ASSERT_TRUE(SaveAndLoad());
    run.StepFrames(1);
    // Only looping sounds are saved; their position is not.
    EXPECT_FALSE(Exists(L"once"));
    EXPECT_FALSE(Exists(L"line"));
    EXPECT_EQ(StateOf(L"hum"), PlayState::playing);
    EXPECT_LT(Position(L"hum"), 100.f);
    EXPECT_EQ(getObjWithName(L"hum")->GetAbstractState().GetComponent<CVolume>().val, 40.f);
    // A paused sound returns as stopped: neither playing nor still paused.
    EXPECT_EQ(StateOf(L"paused"), PlayState::stopped);

    auto* bg = Find<NBGVoice>(L"rain");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->volume_var, L"vol");
    EXPECT_EQ(bg->pause_on_voice_with_prefix, L"voice_");
    EXPECT_EQ(bg->fade_total_ms, 500.f);
    EXPECT_EQ(StateOf(L"rain"), PlayState::playing);

    auto* music = Find<NMusic>(L"main");
    ASSERT_TRUE(music);
    EXPECT_EQ(music->GetState().GetLoopRegion(), (CoreMath::Vector2<int>{1000, 2000}));
    EXPECT_TRUE(music->GetMusic()->isLooping());
    EXPECT_LT(Position(L"main"), 100.f);

    ASSERT_TRUE(Exists(L"sync"));
    ASSERT_TRUE(Exists(L"check"));
    run.StepFrames(10);
    // Ten frames are given for the synchronised sound to line up with the music, within 20 ms.
    EXPECT_NEAR(Position(L"sync"), Position(L"main"), 20.f);
    // Removing the restored music must take both dependants with it within two frames, which shows
    // that they are bound to the new object and not just present.
    getObjWithName(L"main")->Destroy();
    run.StepFrames(2);
    EXPECT_FALSE(Exists(L"sync"));
    EXPECT_FALSE(Exists(L"check"));
    EXPECT_THAT(run.FailedChecks(), testing::IsEmpty());
}

TEST_F(SoundSaveTest, SavedElementsWithoutWhatTheyNeedAreNotRestored) {
    ScriptRunner& run = StartMain(
        "bgm main theme.wav repeat\nsyncSound sync SFX/loop.wav main\n"
        "soundChecker check main 99999 note x\n");
    ASSERT_TRUE(StepUntilExists(L"check"));
    const pugi::xml_node slot = Save();
    // Removing an attribute that is not there does nothing in pugixml, so the loop need not pick
    // out the two objects that have a target.
    for (pugi::xml_node obj : SavedObjects(slot)) obj.child("properties").remove_attribute("_target_name");
    // Empties the log, so that the messages found below come from the load.
    run.Log();
    EXPECT_TRUE(CObjMgr::GetInstance().CreateFromData(slot));
    EXPECT_TRUE(Exists(L"main"));
    EXPECT_FALSE(Exists(L"sync"));
    EXPECT_FALSE(Exists(L"check"));
    const auto log = run.Log();
    EXPECT_THAT(log, Contains(L"sound_sync: 'sync' was saved without its target. not restored"));
    EXPECT_THAT(log, Contains(L"sound_checker: 'check' was saved without its target. not restored"));
}

// A saved sound whose file has gone since is left out with the pool's report; the slot's
// other objects load and the load succeeds.
TEST_F(SoundSaveTest, ASoundWhoseFileHasGoneIsLeftOutAndTheRestLoads) {
    // The path is stored under a different attribute depending on the kind of sound, so each case
    // names the object, its attribute and the path to put there.
    struct Case {
        const wchar_t* gone;
        const char* fileAttribute;
        const char* missing;
    };
    const Case cases[] = {
        {L"hum", "m_filepath_from_root", "/sfx/gone.wav"},
        {L"rain", "m_filepath_from_root", "/voices/gone.wav"},
        {L"main", "playFilename", "/bgm/gone.wav"},
        {L"sync", "filepath", "/sfx/gone.wav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Starts each case afresh, so that objects of the previous one cannot satisfy the checks
        // on existence.
        Restart();
        ScriptRunner& run = StartMain(
            "soundEffect hum loop.wav repeat\nbgvoice rain rain.wav\nbgm main theme.wav repeat\n"
            "syncSound sync SFX/loop.wav main\n");
        ASSERT_TRUE(StepUntilExists(L"sync"));
        const pugi::xml_node slot = Save();
        for (pugi::xml_node obj : SavedObjects(slot)) {
            if (NHelperXML::readTextAttribute(obj, "name") == c.gone) {
                // Only the saved path is changed and the real files stay, so the other three
                // sounds can still be loaded.
                obj.child("properties").attribute(c.fileAttribute).set_value(c.missing);
            }
        }
        run.Log();
        EXPECT_TRUE(CObjMgr::GetInstance().CreateFromData(slot));
        EXPECT_THAT(run.Log(), Contains(L"failed to load: '" + NHelper::utf8ToWide(c.missing) +
                                        L"': the file is missing"));
        for (const std::wstring name : {L"hum", L"rain", L"main", L"sync"}) {
            // Exactly the one object may be absent. When the music is left out, the synchronised
            // sound that targets it is still expected here; no frame runs between the load and
            // this check.
            EXPECT_EQ(Exists(name.c_str()), name != c.gone) << name;
        }
    }
}

}  // namespace
}  // namespace tdl::test
