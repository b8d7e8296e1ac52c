/*
 * Decodes short MPEG-1 movies made for each test and checks the streams reported, the timing of
 * pictures and sound, rewinding, looping and the refusal of other data. The decoder has a clock
 * that moves only by the seconds passed to Decode, and it hands out its results through callbacks.
 * The tests therefore set the callbacks first, then step the clock and look at what has been
 * collected.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Platform/Media/Mpeg1Decoder.h"
#include "support/VideoFiles.h"

namespace tdl::platform {
namespace {

// The span only points into the string, which must outlive every use of it; the tests keep it in a
// named variable for this reason.
std::span<const std::uint8_t> BytesOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// What a decoder handed out: picture times and lumas, sound pieces in floats.
struct Output {
    std::vector<double> times;
    std::vector<int> lumas;
    std::vector<std::size_t> pieces;

    // The callbacks hold `this`, so the Output must stay where it is for as long as the decoder
    // may call them.
    void Listen(VideoDecoder& decoder) {
        decoder.SetPictureCallback([this](const VideoPicture& picture) {
            times.push_back(picture.time);
            // The test pictures are one even grey, so the first luma byte stands for the whole
            // picture.
            lumas.push_back(picture.y.data[0]);
        });
        decoder.SetAudioCallback([this](std::span<const float> samples) { pieces.push_back(samples.size()); });
    }
    std::size_t Floats() const {
        std::size_t total = 0;
        for (const std::size_t piece : pieces) total += piece;
        return total;
    }
};

TEST(Mpeg1Decoder, ReportsTheStreamsOfAMovieWithSound) {
    const std::string bytes = test::MakeMpeg1(
        {"color=c=gray:s=48x32:r=25,trim=end_frame=5", "sine=frequency=441:sample_rate=44100:duration=0.2"});
    const auto decoder = OpenMpeg1Decoder(BytesOf(bytes));
    ASSERT_TRUE(decoder);
    EXPECT_EQ(decoder->VideoStreamCount(), 1);
    EXPECT_EQ(decoder->AudioStreamCount(), 1);
    EXPECT_EQ(decoder->SampleRate(), 44100);
    EXPECT_DOUBLE_EQ(decoder->FrameRate(), 25.0);
    EXPECT_EQ(decoder->Width(), 48);
    EXPECT_EQ(decoder->Height(), 32);

    const std::string soundOnly = test::MakeMpeg1({"", "sine=frequency=441:sample_rate=44100:duration=0.2"});
    const auto withoutPictures = OpenMpeg1Decoder(BytesOf(soundOnly));
    ASSERT_TRUE(withoutPictures);
    EXPECT_EQ(withoutPictures->VideoStreamCount(), 0);
    EXPECT_EQ(withoutPictures->Width(), 0);
    EXPECT_EQ(withoutPictures->FrameRate(), 0.0);
}

TEST(Mpeg1Decoder, HandsOutPicturesWhenTheirTimeComesAndSoundUpToTheLeadAhead) {
    const std::string bytes =
        test::MakeMpeg1({"color=c=black:s=32x32:r=25,format=yuv420p,geq=lum='24+8*N':cb=128:cr=128,"
                         "trim=end_frame=6",
                         "sine=frequency=441:sample_rate=44100:duration=0.24"});
    const auto decoder = OpenMpeg1Decoder(BytesOf(bytes));
    ASSERT_TRUE(decoder);
    Output out;
    out.Listen(*decoder);
    decoder->SetAudioLeadTime(0.1);
    decoder->Decode(0.0);
    EXPECT_THAT(out.times, testing::ElementsAre(0.0));
    // A tenth of a second of sound at least, in whole pieces of at most 1152 pairs.
    EXPECT_GE(out.Floats(), 8820u);
    // 0.1 s * 44100 * 2 channels = 8820 floats. Whole pieces may overshoot this, by less than two
    // pieces of 1152 * 2 = 2304.
    EXPECT_LT(out.Floats(), 8820u + 2 * 2304u);
    EXPECT_THAT(out.pieces, testing::Each(testing::Le(2304u)));

    // At 25 pictures a second the second one is due at 0.04 s: a clock of 0.039 is too early, and
    // the next step of 0.001 reaches it.
    decoder->Decode(0.039);
    EXPECT_EQ(out.times.size(), 1u);
    decoder->Decode(0.001);
    EXPECT_EQ(out.times.size(), 2u);
    // The clock goes from 0.04 to 0.12, so one call hands out both pictures due by then. Picture N
    // has luma 24 + 8 * N.
    decoder->Decode(0.08);
    EXPECT_THAT(out.lumas, testing::ElementsAre(24, 32, 40, 48));
    while (!decoder->HasEnded()) decoder->Decode(0.04);
    EXPECT_EQ(out.lumas.size(), 6u);

    decoder->Rewind();
    EXPECT_FALSE(decoder->HasEnded());
    decoder->Decode(0.0);
    // The list keeps growing over the rewind, so its last entry is the picture just decoded.
    EXPECT_EQ(out.lumas.back(), 24) << "the first picture again";
}

TEST(Mpeg1Decoder, WithPicturesOffTheMovieStillEndsByItsClockAndALoopNeverEnds) {
    const std::string bytes = test::NumberedGreyFrames(5);
    const auto silent = OpenMpeg1Decoder(BytesOf(bytes));
    ASSERT_TRUE(silent);
    Output out;
    out.Listen(*silent);
    silent->SetVideoEnabled(false);
    silent->Decode(0.1);
    EXPECT_FALSE(silent->HasEnded());
    // Steps add up, so the clock is now at 0.3 s, past the end of the five frames.
    silent->Decode(0.2);
    EXPECT_TRUE(silent->HasEnded());
    EXPECT_TRUE(out.times.empty());

    const auto looping = OpenMpeg1Decoder(BytesOf(bytes));
    looping->SetLoop(true);
    // 30 * 0.04 = 1.2 s, four times the clock at which the movie without a loop had ended.
    for (int i = 0; i < 30; ++i) looping->Decode(0.04);
    EXPECT_FALSE(looping->HasEnded());
}

TEST(Mpeg1Decoder, RefusesWhatIsNoMpegProgramStream) {
    const struct {
        const char* name;
        // A std::string because the WAV header holds zero bytes, which would cut a plain C string
        // short.
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", std::string(2000, 'a')},
        {"a WAV header", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(64, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OpenMpeg1Decoder(BytesOf(c.bytes)));
    }
}

}  // namespace
}  // namespace tdl::platform
