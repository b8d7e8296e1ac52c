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
#include "support/AudioTest.h"

namespace tdl::test {
namespace {

using testing::Contains;

class SoundSaveTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        project.Write("Data/SFX/loop.wav", Constant(kRate * 3, .5f, .5f));
        project.Write("Data/BGM/theme.wav", Constant(kRate * 3, .5f, .5f));
        project.Write("Data/Voices/rain.wav", Constant(kRate * 3, .5f, .5f));
        project.Write("Data/Voices/line.wav", Constant(kRate * 3, .5f, .5f));
    }

    // Saves the scene and loads it back in its place.
    bool SaveAndLoad() {
        pugi::xml_node slot = saved.append_child("slot");
        if (!CObjMgr::GetInstance().SaveToData(slot)) return false;
        return CObjMgr::GetInstance().CreateFromData(slot);
    }
    static float Position(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CSoundPlayer>().GetPlayer()->getPositionMs();
    }
    static PlayState StateOf(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CPlayable>().GetPlayState();
    }

    pugi::xml_document saved;
};

TEST_F(SoundSaveTest, LoopingSoundsComeBackFromTheStartOfTheirFilesWithTheirTargets) {
    ScriptRunner& run = StartMain(
        "var vol = 100\nsoundEffect hum loop.wav repeat\nsoundEffect paused loop.wav repeat\nsoundEffect once "
        "loop.wav\n"
        "voice line line.wav\nbgvoice rain rain.wav vol voice_ 500\nbgm main theme.wav repeat\n"
        "loopRegion main 1000 2000\nsyncSound sync SFX/loop.wav main\nsoundChecker check main 99999 note x\n");
    ASSERT_TRUE(StepUntilExists(L"check"));
    run.StepFrames(30);
    ASSERT_TRUE(Exists(L"hum") && Exists(L"paused"));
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
    EXPECT_NEAR(Position(L"sync"), Position(L"main"), 20.f);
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
    pugi::xml_document doc;
    pugi::xml_node slot = doc.append_child("slot");
    ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(slot));
    for (pugi::xml_node obj : slot.child("Entities").child("obj").child("children").children()) {
        obj.child("properties").remove_attribute("_target_name");
    }
    run.Log();
    EXPECT_FALSE(CObjMgr::GetInstance().CreateFromData(slot));
    EXPECT_TRUE(Exists(L"main"));
    EXPECT_FALSE(Exists(L"sync"));
    EXPECT_FALSE(Exists(L"check"));
    const auto log = run.Log();
    EXPECT_THAT(log, Contains(L"sound_sync: 'sync' was saved without its target. not restored"));
    EXPECT_THAT(log, Contains(L"sound_checker: 'check' was saved without its target. not restored"));
}

}  // namespace
}  // namespace tdl::test
