/*
 * Runs short scripts that create sound effects, music, background voices and sync sounds, steps
 * the engine frame by frame and checks what comes out. Loudness is read from the rendered samples:
 * the constant-level files make the left sample equal to .5 times the gain. Timing is read from
 * player positions and play states, using ramp files long enough for the loops tested. Tests wait
 * until an object exists before they look it up, then change its state and step frames so that the
 * change reaches the player and the output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/Music/NMusic.h"
#include "80.Obj/Media/Sounds/NBGVoice.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "80.Obj/Media/SyncSound/NSyncSound.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/AudioTest.h"

namespace tdl::test {
namespace {

constexpr float kTolerance = 1e-3f;
constexpr float kLevel = .5f;  // the left channel of the test files

class SoundObjectTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // kRate frames last one second and kRate * 4 four, so loop points up to 3000 ms lie inside
        // the ramps; short.wav, at 50 ms, runs out after about three frames of 1/60 s.
        project.Write("Data/SFX/loop.wav", Constant(kRate, kLevel, kLevel));
        project.Write("Data/SFX/short.wav", Constant(MsFrames(50), kLevel, kLevel));
        project.Write("Data/BGM/theme.wav", Constant(kRate, kLevel, kLevel));
        project.Write("Data/Voices/rain.wav", Constant(kRate, kLevel, kLevel));
        project.Write("Data/Voices/quiet.wav", Constant(MsFrames(300), 0.f, 0.f));
        project.Write("Data/SFX/ramp.wav", Ramp(kRate * 4));
        project.Write("Data/BGM/ramp.wav", Ramp(kRate * 4));
    }

    template <class T>
    static PlayState StateOf(T& obj) {
        return obj.GetState().template GetComponent<CPlayable>().GetPlayState();
    }
    template <class T>
    static void SetPlayState(T& obj, PlayState state) {
        // Writes go through the state obtained with PUSH, while StateOf reads the plain one; the
        // template keyword is needed because T is a dependent type.
        obj.GetState(NStateGetMethod::PUSH).template GetComponent<CPlayable>().SetPlayState(state, false);
    }
};

TEST_F(SoundObjectTest, TheGainIsTheProductOfTheVolumes) {
    struct Case {
        const char* name;
        std::string line;
        const wchar_t* object;
        const wchar_t* channel;
        float master;
        float channel_volume;
        float object_volume;
        float gain;
    };
    // Volumes are percentages that multiply: .8 * .5 * .5 = .2 in the first case. 250 gives 2.5,
    // so the expected sample is 1.25 and is not cut at full scale, while -20 counts as 0.
    const Case cases[] = {
        {"sound effect", "soundEffect s loop.wav repeat", L"s", L"vn_sysSfxVolume", 80.f, 50.f, 50.f, .2f},
        {"music", "bgm m theme.wav repeat", L"m", L"vn_sysBgmVolume", 50.f, 80.f, 100.f, .4f},
        {"above full scale", "soundEffect s loop.wav repeat", L"s", L"vn_sysSfxVolume", 100.f, 100.f, 250.f, 2.5f},
        {"a negative volume is silence", "soundEffect s loop.wav repeat", L"s", L"vn_sysSfxVolume", 100.f, 100.f, -20.f,
         0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ScriptRunner& run = StartMain(c.line + "\n");
        SetVolumeVar(L"vn_sysMasterVolume", c.master);
        SetVolumeVar(c.channel, c.channel_volume);
        ASSERT_TRUE(StepUntilExists(c.object));
        NObj* obj = getObjWithName(c.object).get();
        ASSERT_TRUE(obj);
        obj->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = c.object_volume;
        // The volume is set on an object that already exists, so a few frames must pass before the
        // last sample reflects it.
        run.StepFrames(3);
        EXPECT_NEAR(LastLeft(), kLevel * c.gain, kTolerance);
    }
}

TEST_F(SoundObjectTest, MutedSoundsPlaySilentlyAndShortOnesStillEnd) {
    struct Case {
        const char* name;
        bool leave_play_mode;       // once the sounds are made
        const wchar_t* off_switch;  // null: none switched off
        bool skipping;
        bool short_one_is_made;  // while skipping it ends as it is made
    };
    const Case cases[] = {
        {"the sound effect switch off", false, L"vn_sysSfxVolumeOn", false, true},
        {"the master switch off", false, L"vn_sysMasterVolumeOn", false, true},
        {"outside play mode", true, nullptr, false, true},
        {"skipping text", false, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        ScriptRunner& run = Engine();
        // The switches are set before the script starts, so they already hold when the sounds are
        // made.
        if (c.off_switch) SetSwitchVar(c.off_switch, false);
        if (c.skipping) {
            SetSwitchVar(L"vn_sysTextSkipOn", true);
            CoreHelper::SysVars().sysTextSkipMethod = 0;  // all text, read or not
            CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
        }
        project.Write("Data/Scripts/main.txt", "soundEffect hum loop.wav repeat\nsoundEffect short short.wav\n");
        ASSERT_TRUE(run.Start(L"main.txt"));
        ASSERT_TRUE(StepUntilExists(L"hum"));
        if (c.short_one_is_made) {
            EXPECT_TRUE(StepUntilExists(L"short"));
        }
        if (c.leave_play_mode) CoreHelper::CoreVars().gameplaymode = false;
        // A muted sound keeps its play time: short still has to run out and remove itself, while
        // the repeating hum stays.
        EXPECT_TRUE(StepUntil([] { return !Exists(L"short"); }));
        run.StepFrames(10);
        EXPECT_FALSE(Exists(L"short"));
        ASSERT_TRUE(Exists(L"hum"));
        EXPECT_EQ(audio.Peak(audio.FrameCount() - 200, 200), 0.f);
        // The flag is put back here because it is shared core state, and the next case has to
        // begin in play mode.
        CoreHelper::CoreVars().gameplaymode = true;
    }
}

TEST_F(SoundObjectTest, PlayStatesOfASoundEffect) {
    // short is started before hum, and the four frames stepped below take about 67 ms, longer than
    // the 50 ms that short lasts.
    ScriptRunner& run = StartMain("soundEffect short short.wav\nsoundEffect hum loop.wav repeat\n");
    ASSERT_TRUE(StepUntilExists(L"hum"));
    auto* loop = Find<NSound>(L"hum");
    ASSERT_TRUE(loop);
    EXPECT_EQ(StateOf(*loop), PlayState::playing);
    SetPlayState(*loop, PlayState::paused);
    run.StepFrames(2);
    EXPECT_EQ(StateOf(*loop), PlayState::paused);
    EXPECT_EQ(loop->Player()->cur_source_status(), PlayState::paused);
    // Stopped by a command: the object stays, reading stopped and not finished.
    SetPlayState(*loop, PlayState::stopped);
    run.StepFrames(2);
    ASSERT_TRUE(Exists(L"hum"));
    EXPECT_EQ(StateOf(*loop), PlayState::stopped);
    // A short sound runs out: finished, and the object ends itself.
    EXPECT_FALSE(Exists(L"short"));
}

TEST_F(SoundObjectTest, PauseAndResumeContinueWherePaused) {
    ScriptRunner& run = StartMain("soundEffect r ramp.wav\n");
    ASSERT_TRUE(StepUntilExists(L"r"));
    run.StepFrames(10);
    auto* sound = Find<NSound>(L"r");
    ASSERT_TRUE(sound);
    SetPlayState(*sound, PlayState::paused);
    // Read before any frame is stepped, so the exact comparison after ten frames shows that the
    // pause takes hold at once.
    const float paused_at = sound->Player()->getPositionMs();
    run.StepFrames(10);
    EXPECT_EQ(sound->Player()->getPositionMs(), paused_at);
    SetPlayState(*sound, PlayState::playing);
    run.StepFrames(1);
    EXPECT_NEAR(sound->Player()->getPositionMs(), paused_at + 1000.f / 60.f, 1.f);
}

TEST_F(SoundObjectTest, ABackgroundVoiceFadesUnderPrefixedVoicesAndBackFromTheLevelReached) {
    // 60 frames per second: 30 frames are the 500 ms fade; the voices last 300 ms.
    ScriptRunner& run = StartMain(
        "bgvoice rain rain.wav none voice_ 500\nwait 700\nvoice narrator quiet.wav\nwait 500\n"
        "voice voice_a quiet.wav\n");
    ASSERT_TRUE(StepUntilExists(L"rain"));
    // 35 frames are 583 ms: past the 500 ms fade-in but before the 700 ms wait ends, so only rain
    // is sounding.
    run.StepFrames(35);
    auto* bg = Find<NBGVoice>(L"rain");
    ASSERT_TRUE(bg);
    EXPECT_NEAR(LastLeft(), kLevel, kTolerance);
    EXPECT_EQ(bg->pause_on_voice_with_prefix, L"voice_");
    EXPECT_EQ(bg->fade_total_ms, 500.f);
    EXPECT_TRUE(bg->volume_var.empty());

    // A voice of another name leaves it alone.
    ASSERT_TRUE(StepUntil([] { return Exists(L"narrator"); }));
    run.StepFrames(5);
    EXPECT_NEAR(LastLeft(), kLevel, kTolerance);

    // The prefixed voice fades it out until the voice ends, then it turns back from there.
    ASSERT_TRUE(StepUntil([] { return Exists(L"voice_a"); }));
    // 10 frames are 167 ms, a third of the fade, so the level should be near .5 * .67 = .33,
    // within the bounds of .1 and .4.
    run.StepFrames(10);
    const float during = LastLeft();
    EXPECT_LT(during, kLevel * .8f);
    EXPECT_GT(during, kLevel * .2f);
    float lowest = during;
    float previous = during;
    float largest_step = 0.f;
    // The loop covers the turn: the voice ends at 300 ms, about eight frames in, when the level is
    // near .2. An even fade moves .5 / 30 = .017 a frame, so a largest step under .05 rules out a
    // jump to silence or back to full.
    for (int i = 0; i < 30; ++i) {
        run.StepFrames(1);
        lowest = std::min(lowest, LastLeft());
        largest_step = std::max(largest_step, std::fabs(LastLeft() - previous));
        previous = LastLeft();
    }
    EXPECT_GT(lowest, 0.f);
    EXPECT_LT(largest_step, kLevel / 10.f);
    // By the end of this step 60 frames, or 1000 ms, have passed since the voice began, enough for
    // 300 ms down and the way back up.
    run.StepFrames(20);
    EXPECT_NEAR(LastLeft(), kLevel, kTolerance);
}

TEST_F(SoundObjectTest, ASyncSoundFollowsItsTargetsPauseAndResume) {
    ScriptRunner& run = StartMain("bgm main ramp.wav repeat\nsyncSound s SFX/ramp.wav main\n");
    ASSERT_TRUE(StepUntilExists(L"s"));
    run.StepFrames(30);
    auto* music = Find<NMusic>(L"main");
    auto* sync = Find<NSyncSound>(L"s");
    ASSERT_TRUE(music && sync);
    // Goes through the abstract state so that one lambda serves both the music and the sync sound.
    const auto position = [](NObj& obj) {
        return obj.GetAbstractState().GetComponent<CSoundPlayer>().GetPlayer()->getPositionMs();
    };
    // One frame's difference at most: the jump lands in the frame it is made.
    constexpr float kFrameMs = 1000.f / 60.f + 1.f;
    EXPECT_NEAR(position(*sync), position(*music), kFrameMs);
    SetPlayState(*music, PlayState::paused);
    // One frame is enough for the sync sound to take over the pause, and its position then equals
    // the music's exactly.
    run.StepFrames(1);
    EXPECT_EQ(StateOf(*sync), PlayState::paused);
    EXPECT_EQ(position(*sync), position(*music));
    SetPlayState(*music, PlayState::playing);
    run.StepFrames(1);
    EXPECT_EQ(StateOf(*sync), PlayState::playing);
    run.StepFrames(20);
    EXPECT_NEAR(position(*sync), position(*music), kFrameMs);
    // With the target gone the sync sound ends itself.
    music->Destroy();
    run.StepFrames(2);
    EXPECT_FALSE(Exists(L"s"));
}

TEST_F(SoundObjectTest, MusicLoopRegions) {
    ScriptRunner& run = StartMain("bgm main ramp.wav repeat\n");
    ASSERT_TRUE(StepUntilExists(L"main"));
    auto* music = Find<NMusic>(L"main");
    ASSERT_TRUE(music);
    music->SetLoopRegion(1000, 2000);
    EXPECT_EQ(music->GetState().GetLoopRegion(), (CoreMath::Vector2<int>{1000, 2000}));
    // (-1, -1) records no region and keeps the points on the file.
    music->SetLoopRegion(-1, -1);
    EXPECT_EQ(music->GetState().GetLoopRegion(), (CoreMath::Vector2<int>{-1, -1}));
    audio.Clear();
    run.StepFrames(150);  // 2.5 s: once round the loop
    // From about 0, 2500 ms of playing passes 2000 once and lands near 1500; without the kept loop
    // points it would read about 2500.
    EXPECT_LT(music->GetMusic()->getPositionMs(), 2000.f);
    EXPECT_GT(music->GetMusic()->getPositionMs(), 1000.f);
    // (-1, 3000) loops from the start of the file.
    music->SetLoopRegion(-1, 3000);
    // 200 frames are 3333 ms: from about 1500 the position reaches 3000, returns to 0 and ends
    // near 1833.
    run.StepFrames(200);
    EXPECT_LT(music->GetMusic()->getPositionMs(), 3000.f);
}

}  // namespace
}  // namespace tdl::test
