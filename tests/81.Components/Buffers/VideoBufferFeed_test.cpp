/*
 * Tests how VideoBuffer feeds a movie's decoded sound to an audio source, and when it gives up on
 * the picture. The scripted decoder hands out chosen amounts of samples, `Render` moves the movie
 * on and queues sound, and rendering the loopback device then plays that sound so its peak can be
 * measured. Movie time and sound time advance separately, so a test has to move both. One test
 * plays a real MPEG-1 stream instead, to check level and pitch through the whole path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "80.Obj/Media/Movie/sMovie.h"
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/AudioTest.h"
#include "support/GlContext.h"
#include "support/SceneStandIn.h"
#include "support/ScriptedVideoDecoder.h"
#include "support/VideoFiles.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::Not;

constexpr float kLevel = 0.5f;
// Floats of 0.1 s of stereo sound at 44,100 Hz: one sample buffer.
constexpr std::size_t kBufferFloats = 8820;

// A movie's sound streamed by its buffer into the loopback device; the movie moves on by
// `frameMs` each render, and the test renders the sound's time itself.
class VideoBufferFeedTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // A skip in the base class only returns from the base's own SetUp, so this one has to look
        // for it and stop too.
        if (IsSkipped()) return;
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        Engine();
        frameTimes.emplace(SceneStandIn::Answers{.renderMs = &frameMs});
    }
    void TearDown() override {
        if (!gl) return;
        // The buffer goes before the engine, and the queued GL names are deleted last, so names
        // queued while either is torn down are included.
        frameTimes.reset();
        buffer.reset();
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    void Open(std::string bytes = "scripted") {
        buffer = std::make_unique<VideoBuffer>();
        // ASSERT_TRUE leaves only this helper: after a failed open the test body goes on, with a
        // buffer that was never told to play.
        ASSERT_TRUE(buffer->openFromStream(NStream::Create(NFilepath(L"Movies/a.mpg"), std::move(bytes)), false));
        buffer->play();
    }
    // The peak of the next `ms` of sound.
    float NextPeak(double ms) {
        const std::size_t first = audio.FrameCount();
        audio.RenderMs(ms);
        return audio.Peak(first, audio.FrameCount() - first);
    }

    GlContext* gl = nullptr;
    double frameMs = 40.0;
    std::optional<SceneStandIn> frameTimes;
    sMovie movie;
    std::unique_ptr<VideoBuffer> buffer;
};

TEST_F(VideoBufferFeedTest, TheFirstBufferWaitsForTheLeadTimeOfSoundAndSetsTheLeadToWhatWaited) {
    ScriptedDecoders decoders;
    Open();
    // 17,638 floats at 88,200 a second are 0.19998 s and still too few; the single float added
    // below is what starts the source.
    decoders.last->Sound(17638, kLevel);
    buffer->Render(movie);
    EXPECT_EQ(buffer->GetAudioLeadTime(), VideoBuffer::kInitialAudioLeadSeconds);
    EXPECT_EQ(NextPeak(50), 0.f);

    decoders.last->Sound(1, kLevel);
    buffer->Render(movie);
    EXPECT_DOUBLE_EQ(buffer->GetAudioLeadTime(), 17639.0 / 88200.0);
    EXPECT_DOUBLE_EQ(decoders.last->leadTime, 17639.0 / 88200.0);
    EXPECT_NEAR(NextPeak(50), kLevel, 0.01);
}

TEST_F(VideoBufferFeedTest, QueuedSoundPlaysOutAfterStopAndADrySourceStartsAgain) {
    ScriptedDecoders decoders;
    Open();
    decoders.last->Sound(2 * kBufferFloats, kLevel);
    buffer->Render(movie);
    buffer->stop();
    EXPECT_NEAR(NextPeak(80), kLevel, 0.01) << "what was queued plays on after stop";
    NextPeak(500);
    EXPECT_EQ(NextPeak(50), 0.f) << "ran dry";

    buffer->play();
    // One buffer of 0.1 s is enough to start again here, while the first start in the test above
    // stays silent at almost twice that.
    decoders.last->Sound(kBufferFloats, kLevel);
    buffer->Render(movie);
    EXPECT_NEAR(NextPeak(50), kLevel, 0.01) << "started again";
}

// At 5 frames a second each frame decodes 0.2 s of sound; queuing one 0.1 s buffer a frame
// would leave the source dry half the time.
TEST_F(VideoBufferFeedTest, BelowTenFramesASecondTheSoundKeepsUpWithThePicture) {
    ScriptedDecoders decoders;
    decoders.onDecode = [](ScriptedVideoDecoder& self, double seconds) {
        // For a 200 ms frame this is 0.2 * 88,200 = 17,640 floats, exactly two sample buffers.
        self.Sound(static_cast<std::size_t>(std::lround(seconds * 88200.0)), kLevel);
    };
    frameMs = 200.0;
    Open();
    decoders.last->Sound(2 * kBufferFloats, kLevel);
    buffer->Render(movie);
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        // Ten slices of 20 ms make one 200 ms frame, so sound is used up as fast as it is decoded.
        // A single peak over the whole frame would hide a gap that a slice shows.
        for (int slice = 0; slice < 10; ++slice) EXPECT_GT(NextPeak(20), 0.4f) << "slice " << slice;
        buffer->Render(movie);
    }
}

TEST_F(VideoBufferFeedTest, VolumeStartsFullFollowsSetVolumeAndStopsAtZero) {
    ScriptedDecoders decoders;
    Open();
    EXPECT_FLOAT_EQ(buffer->getVolume(), 100.f);
    buffer->setVolume(50.f);
    EXPECT_FLOAT_EQ(buffer->getVolume(), 50.f);
    buffer->setVolume(-20.f);
    EXPECT_FLOAT_EQ(buffer->getVolume(), 0.f);
}

TEST_F(VideoBufferFeedTest, AMoviesSinePlaysAtItsLevelTimesTheGain) {
    const std::string video =
        MakeMpeg1({"color=c=gray:s=16x16:r=25,trim=end_frame=50", "sine=frequency=441:sample_rate=44100:duration=2"});
    for (const float volume : {100.f, 50.f}) {
        SCOPED_TRACE(volume);
        Open(video);
        buffer->setVolume(volume);
        for (int frame = 0; frame < 10; ++frame) {
            buffer->Render(movie);
            audio.RenderMs(frameMs);
        }
        // ffmpeg's sine source plays at an eighth of full scale, and its mono is spread
        // over the two channels 3 dB down.
        const std::size_t first = audio.FrameCount();
        audio.RenderMs(200);
        // Volume 100 gives 0.125 * 0.7071 = 0.088, and volume 50 gives 0.044.
        const float expected = 0.125f * std::sqrt(0.5f) * volume / 100.f;
        EXPECT_NEAR(audio.Peak(first, audio.FrameCount() - first), expected, 0.05f * expected);
        // A sine changes sign twice a period, so 0.2 s of 441 Hz gives about 176 crossings; the
        // tolerance of 4 covers where the window cuts the wave.
        int crossings = 0;
        for (std::size_t i = first + 1; i < audio.FrameCount(); ++i) {
            if ((audio.Left(i - 1) < 0.f) != (audio.Left(i) < 0.f)) ++crossings;
        }
        EXPECT_NEAR(crossings, 2 * 441 / 5, 4) << "441 Hz over 0.2 s";
        buffer.reset();
    }
}

TEST_F(VideoBufferFeedTest, DecodingTooSlowAfterTheFirstFramesTurnsThisMoviesPictureOff) {
    ScriptedDecoders decoders;
    decoders.onDecode = [this](ScriptedVideoDecoder&, double seconds) {
        // Each decode that moves time on costs 8 ms of the test clock, half of a 16 ms frame; a
        // decode of zero seconds costs nothing.
        if (seconds > 0) runner->Clock().AdvanceMs(8.0);
    };
    frameMs = 16.0;
    runner->Log();
    Open();
    EXPECT_THAT(runner->Log(), Contains(L"opening new video. fps: 25"));
    const std::wstring slow =
        L"video decoding too slow (8ms). device cpu old or video quality too high. turning off video";
    buffer->Render(movie);
    buffer->Render(movie);
    EXPECT_THAT(runner->Log(), Not(Contains(slow)));
    EXPECT_TRUE(decoders.last->videoEnabled);
    // The first two slow renders are let pass; the third one logs the message and switches the
    // picture off.
    buffer->Render(movie);
    EXPECT_THAT(runner->Log(), Contains(slow));
    EXPECT_FALSE(decoders.last->videoEnabled);

    Open();
    EXPECT_TRUE(decoders.last->videoEnabled) << "the next movie decodes its pictures";
}

}  // namespace
}  // namespace tdl::test
