/*
 * Plays small generated sound files through SoundPlayer and checks the rendered samples instead of
 * listening to a device. Each test writes a file, loads it through the audio manager and wraps the
 * data in a player. Time moves only as far as the test renders, so positions and states can be
 * predicted to the frame. Ramp files make a sample's value reveal its place in the file, and
 * constant files expose the gain.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/AudioTest.h"

namespace tdl::test {
namespace {

constexpr float kTolerance = 1e-4f;
// Frames after which a gain change has settled (OpenAL fades it in over its mixing steps).
constexpr int kRampFrames = 4096;

class SoundPlayerTest : public AudioTest {
protected:
    // Writes the file before loading it and calls Engine() before asking for the manager instance.
    // Returns null when loading fails, as EXPECT_TRUE does not stop the test, so callers assert on
    // the result. The name is widened character by character, which suits plain ASCII names only.
    std::shared_ptr<SoundPlayer> Player(const std::string& file, const std::string& bytes) {
        project.Write("Data/SFX/" + file, bytes);
        Engine();
        const std::wstring path = L"SFX/" + std::wstring(file.begin(), file.end());
        auto data = CAudioMgr::GetInstance().GetResource(NFilepath(path), StreamLifetime::temporary);
        EXPECT_TRUE(data);
        return data ? std::make_shared<SoundPlayer>(data) : nullptr;
    }
    // The ramp value of frame `frame` of a Ramp(total) file.
    static float RampAt(int frame, int total) { return static_cast<float>(frame) / static_cast<float>(total); }
};

TEST_F(SoundPlayerTest, PlayStatesFollowTheSource) {
    const auto player = Player("a.wav", Constant(MsFrames(100), .5f, .5f));
    ASSERT_TRUE(player);
    EXPECT_EQ(player->updatePlayState(), PlayState::not_started);
    player->pause();  // not playing: nothing happens
    EXPECT_EQ(player->updatePlayState(), PlayState::not_started);
    player->startPlay(false);
    EXPECT_EQ(player->updatePlayState(), PlayState::playing);
    // Renders 150 ms of a 100 ms sound, so the end is certainly passed.
    audio.RenderMs(150);
    EXPECT_EQ(player->updatePlayState(), PlayState::finished);
    EXPECT_EQ(player->updatePlayState(), PlayState::finished);
    // A finished player can be started again without being reloaded.
    player->play();
    EXPECT_EQ(player->updatePlayState(), PlayState::playing);
    player->stop();
    EXPECT_EQ(player->updatePlayState(), PlayState::stopped);
}

TEST_F(SoundPlayerTest, TheGainIsThePercentOfFullScale) {
    const auto player = Player("a.wav", Constant(kRate, .5f, -.25f));
    ASSERT_TRUE(player);
    struct Case {
        const char* name;
        float percent;
        float gain;
    };
    // At 20 percent the left channel gives .5 * .2 = .1 and the right -.25 * .2 = -.05. At 250
    // percent the left reaches 1.25, so the output must not be clipped at 1.
    const Case cases[] = {
        {"a fifth", 20.f, .2f},
        {"above full scale", 250.f, 2.5f},
        {"a negative percent is silence", -20.f, 0.f},
        {"back to full", 100.f, 1.f},
    };
    player->startPlay(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->setVolume(c.percent);
        EXPECT_NEAR(player->getVolume(), c.gain * 100.f, kTolerance);
        // Empties the recording so that frame indexes start from 0 for each case. Only the last
        // rendered frame is compared, since the earlier ones may still be fading from the previous
        // gain.
        audio.Clear();
        audio.RenderFrames(kRampFrames);
        EXPECT_NEAR(audio.Left(kRampFrames - 1), .5f * c.gain, kTolerance);
        EXPECT_NEAR(audio.Right(kRampFrames - 1), -.25f * c.gain, kTolerance);
    }
}

TEST_F(SoundPlayerTest, PauseAndResumeContinueWherePaused) {
    const int total = MsFrames(1000);
    const auto player = Player("r.wav", Ramp(total));
    ASSERT_TRUE(player);
    player->setVolume(100.f);
    player->play();
    // 4410 frames are 100 ms here, as the position check below expects.
    audio.RenderFrames(4410);
    player->pause();
    EXPECT_EQ(player->updatePlayState(), PlayState::paused);
    const float paused_at = player->getPositionMs();
    EXPECT_NEAR(paused_at, 100.f, .1f);
    audio.Clear();
    audio.RenderFrames(4410);
    EXPECT_EQ(audio.Peak(0, 4410), 0.f);
    EXPECT_NEAR(player->getPositionMs(), paused_at, .01f);
    player->play();
    audio.Clear();
    audio.RenderFrames(kRampFrames);
    // Rendering resumed at frame 4410, so the last of 4096 new frames is 4410 + 4095 = 8505 of the
    // file. Starting over would give the value of frame 4095 instead.
    EXPECT_NEAR(audio.Left(kRampFrames - 1), RampAt(4410 + kRampFrames - 1, total), 1e-3f);
}

TEST_F(SoundPlayerTest, ALoopRegionRepeatsItsSamples) {
    const int total = MsFrames(6000);
    const auto player = Player("r.wav", Ramp(total));
    ASSERT_TRUE(player);
    player->setVolume(100.f);
    player->startPlay(true);
    EXPECT_EQ(player->updatePlayState(), PlayState::playing);
    // Set while playing, to show that the sound goes on playing and that the region takes effect
    // at once.
    player->setLoopPoints(1000, 5000);
    // A playing source starts again from the beginning of the file.
    EXPECT_EQ(player->updatePlayState(), PlayState::playing);
    EXPECT_TRUE(player->isLooping());
    audio.Clear();
    audio.RenderFrames(MsFrames(5100));
    // 100 ms past the loop end the samples are those 100 ms past the loop start.
    EXPECT_NEAR(audio.Left(MsFrames(5100) - 1), RampAt(MsFrames(1100) - 1, total), 1e-3f);
    // Before the loop end the file plays straight through: 4900 ms of 6000 gives about .82. The
    // check above expects about .18, where an unlooped file would give .85.
    EXPECT_NEAR(audio.Left(MsFrames(4900)), RampAt(MsFrames(4900), total), 1e-3f);
}

// Unlike a playing sound, a paused one is not restarted by new loop points, and its paused state
// is lost.
TEST_F(SoundPlayerTest, LoopPointsOnAPausedSoundLeaveItStopped) {
    const auto player = Player("a.wav", Constant(MsFrames(3000), .5f, .5f));
    ASSERT_TRUE(player);
    player->play();
    audio.RenderMs(50);
    player->pause();
    player->setLoopPoints(0, 1000);
    EXPECT_EQ(player->updatePlayState(), PlayState::stopped);
}

TEST_F(SoundPlayerTest, TheAmplitudeIsTheLoudestChannelOfTheFrame) {
    struct Case {
        const char* name;
        std::string bytes;
        int lookahead_ms;
        int amplitude;
    };
    // The amplitude is the largest absolute sample times 255. For -32768 that is 1.0 * 255, and
    // the quiet right channel does not count. Unsigned 8-bit samples centre on 128, so byte 0 is
    // -1.0. A float of 2.0 gives 510, so there is no upper clamp. The last case looks 10 ms ahead
    // in a file of a single frame and gets 0.
    const Case cases[] = {
        {"16-bit: -32768 on the left, 100 on the right", Wav16(2, kRate, {-32768, 100}), 0, 255},
        {"8-bit byte 128 is silence", Wav8(1, kRate, {128}), 0, 0},
        {"8-bit byte 0 is full scale", Wav8(1, kRate, {0}), 0, 255},
        {"float above full scale gives more", EncodeSound(SoundFileKind::wavFloat, 1, kRate, {2.f}), 0, 510},
        {"past the end", Wav16(2, kRate, {-32768, 100}), 10, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name for each case keeps one case from being handed the data loaded for
        // another.
        const auto player = Player("amp" + std::to_string(n++) + ".wav", c.bytes);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->GetAmplitude(c.lookahead_ms), c.amplitude);
    }
}

}  // namespace
}  // namespace tdl::test
