#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Platform/Audio/AlBuffer.h"
#include "Platform/Audio/AlSource.h"
#include "Platform/Audio/FixedStepMix.h"

namespace tdl::platform::audio {
namespace {

using testing::ElementsAre;

// At 44,100 Hz a 16 ms frame is 705.6 samples: each frame renders the whole samples its end
// reaches, so the fraction is carried and five frames are exactly 3,528 samples.
TEST(FixedStepMix, EachFrameRendersTheSamplesItsEndReaches) {
    FixedStepMix mix(16, true);
    if (!mix.IsOpen()) GTEST_SKIP() << "the OpenAL loopback device is not available";
    std::vector<std::size_t> totals;
    for (int i = 0; i < 5; ++i) {
        mix.RenderFrame();
        totals.push_back(mix.Recording().size() / FixedStepMix::kChannels);
    }
    EXPECT_THAT(totals, ElementsAre(705u, 1411u, 2116u, 2822u, 3528u));
}

// A source moves on by the frames rendered, whatever time passed; a mix louder than full
// scale is clipped in the recording, never wrapped round to the other sign.
TEST(FixedStepMix, ASourcePlaysOnTheFramesRenderedAndLoudMixesClip) {
    FixedStepMix mix(10, true);
    if (!mix.IsOpen()) GTEST_SKIP() << "the OpenAL loopback device is not available";
    const std::vector<float> samples(2 * FixedStepMix::kFrequency, 0.9f);
    AlBuffer buffer;
    buffer.Upload(SampleFormat::stereoFloat, samples.data(), samples.size() * sizeof(float), FixedStepMix::kFrequency);
    AlSource source;
    source.AttachBuffer(buffer.Id());
    source.SetMaxGain(10.f);
    source.SetGain(4.f);
    source.Play();
    for (int i = 0; i < 3; ++i) mix.RenderFrame();
    EXPECT_EQ(source.SampleOffset(), 3 * 441);
    const std::vector<std::int16_t>& recorded = mix.Recording();
    ASSERT_EQ(recorded.size(), std::size_t{3 * 441 * 2});
    EXPECT_EQ(recorded[2 * 800], 32767);
    EXPECT_EQ(recorded[2 * 800 + 1], 32767);
}

}  // namespace
}  // namespace tdl::platform::audio
