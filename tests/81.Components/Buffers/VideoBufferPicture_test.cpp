/*
 * Checks what VideoBuffer draws for a movie by reading pixels back from a small GL target. A test
 * opens an MPEG-1 stream made for it, and each `Render` of the fixture clears the target, moves
 * the movie on by `frameMs`, draws it and returns one pixel. Colours are compared with
 * `Converted`, which repeats the picture program's arithmetic on the decoder's own samples. Frame
 * numbers come from `FrameShown`, which runs that arithmetic backwards on a grey pixel. Alpha 0
 * stands for nothing drawn throughout.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "80.Obj/Media/Movie/sMovie.h"
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/Shader_VideoBuffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Media/Mpeg1Decoder.h"
#include "support/GlContext.h"
#include "support/SceneFixture.h"
#include "support/SceneStandIn.h"
#include "support/VideoFiles.h"

namespace tdl::test {
namespace {

using Rgba = std::array<int, 4>;

constexpr int kSize = 16;
constexpr double kFrameMs = 40.0;

std::shared_ptr<NStream> StreamOf(std::string bytes) {
    return NStream::Create(NFilepath(L"Movies/test.mpg"), std::move(bytes));
}

// `trim=end_frame` keeps frames 0 up to but not including `frames`, so the default of 10 at 25 a
// second lasts 0.4 s.
std::string Solid(const std::string& colour, int width = kSize, int height = kSize, int frames = 10) {
    return MakeMpeg1({"color=c=" + colour + ":s=" + std::to_string(width) + "x" + std::to_string(height) +
                          ":r=25,trim=end_frame=" + std::to_string(frames),
                      ""});
}

// The RGB the picture's program makes of one decoded Y, Cb, Cr sample, channels 0..255.
std::array<double, 3> Converted(int y, int cb, int cr) {
    // Luma 16..235 is spread over the full range, and chroma is neutral at 128. With Cb and Cr at
    // 128, Y 16 comes out within about 1 of black, and Y 235 as about 255, 254.5, 255.
    const double Y = y / 255.0, Cb = cb / 255.0, Cr = cr / 255.0;
    const auto channel = [](double v) { return std::clamp(v, 0.0, 1.0) * 255.0; };
    return {channel(1.16438 * Y + 1.59603 * Cr - 0.87079), channel(1.16438 * Y - 0.39176 * Cb - 0.81297 * Cr + 0.52959),
            channel(1.16438 * Y + 2.01723 * Cb - 1.08139)};
}

// The first picture's samples at its centre, as the MPEG-1 decoder gives them.
std::array<int, 3> DecodedCentre(const std::string& bytes) {
    auto decoder = platform::OpenMpeg1Decoder({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    // -1 marks that no picture has arrived yet, and is also what the caller gets when the decoder
    // does not open.
    std::array<int, 3> samples{-1, -1, -1};
    if (!decoder) return samples;
    decoder->SetPictureCallback([&](const platform::VideoPicture& picture) {
        const auto at = [](const platform::VideoPlane& plane) {
            // Each plane is measured by its own size, as MPEG-1 stores chroma at half the width
            // and height: a 16 x 16 picture is read at row 8, column 8 in luma but at row 4,
            // column 4 in chroma. Rows lie `stride` bytes apart, which may be more than the width.
            return int{plane.data[(plane.height / 2) * plane.stride + plane.width / 2]};
        };
        // Only the first picture counts, even if the callback runs again.
        if (samples[0] < 0) samples = {at(picture.y), at(picture.cb), at(picture.cr)};
    });
    decoder->Decode(0.0);
    return samples;
}

// An object shader that never ends, with a program of its own.
class WithProgram : public NShader {
public:
    WithProgram() : NShader(L"with program") { m_shaderfile = std::make_shared<Shader_VideoBuffer>(); }
    bool Update(float) override { return false; }
};

// Movies drawn by their buffer on a scene in play mode whose camera maps the pixels of a
// kSize × kSize target, y downwards; each render moves the movie on by `frameMs`.
class VideoBufferPictureTest : public SceneTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        Begin(true);
        CCameraMgr::GetInstance().setBackbufferSize({kSize, kSize});
        // The matrices are brought up to date after the size is set, so that one pixel of the
        // movie covers one pixel of the target.
        CCameraMgr::GetInstance().UpdateMatrices();
        frameTimes.emplace(SceneStandIn::Answers{.renderMs = &frameMs});
        // Errors left by the set-up are dropped here, so the check in TearDown speaks only of what
        // the test did.
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        // Without a context SetUp stopped before `Begin`, so there is no scene to take down.
        if (!gl) return;
        frameTimes.reset();
        buffer.reset();
        runner.reset();
        // Checked after the buffer and the engine are gone, so GL errors raised by their
        // destruction fail the test as well.
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    bool Open(std::string bytes, bool loop = false) {
        // The buffer is kept even when opening fails, so a test can go on to play and render it.
        buffer = std::make_unique<VideoBuffer>();
        const bool opened = buffer->openFromStream(StreamOf(std::move(bytes)), loop);
        if (opened) buffer->play();
        return opened;
    }
    // One rendered frame: the target cleared, the movie drawn, one pixel read (x from the
    // left, y from the top).
    Rgba Render(int x = kSize / 2, int y = kSize / 2) {
        gl->UseWindowTarget(kSize, kSize);
        // Clearing to alpha 0 is what tells an undrawn pixel from a black one, since a drawn
        // picture has alpha 255.
        platform::gl::ClearBound(0, 0, 0, 0);
        buffer->Render(movie);
        return PixelAt(x, y);
    }
    Rgba PixelAt(int x, int y) const {
        const auto image = gl->ReadPixels();
        // The image's rows run from the bottom up, so y is turned round: y 3 of 16 is row 12. Each
        // pixel takes 4 bytes.
        const std::uint8_t* p = image->Row(image->Height() - 1 - y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // The numbered grey frame a pixel shows; -1 for nothing drawn.
    static int FrameShown(const Rgba& pixel) {
        if (pixel[3] == 0) return -1;
        // This undoes the red channel of `Converted` for a grey, whose Cr is 128. Luma 126 is
        // drawn as red 129, and 129 / 255 + 0.87079 - 0.80114 = 0.57553, divided by 1.16438 and
        // times 255, gives 126.04, rounded to 126. If the program's coefficients change, this line
        // has to change with them.
        const double luma = (pixel[0] / 255.0 + 0.87079 - 1.59603 * 128 / 255.0) / 1.16438 * 255.0;
        return FrameOfGreyLuma(static_cast<int>(std::lround(luma)));
    }

    GlContext* gl = nullptr;
    double frameMs = kFrameMs;
    std::optional<SceneStandIn> frameTimes;
    sMovie movie;
    std::unique_ptr<VideoBuffer> buffer;
};

TEST_F(VideoBufferPictureTest, FrameKShowsOnceTheRenderTimesReachKFrames) {
    ASSERT_TRUE(Open(NumberedGreyFrames(10)));
    EXPECT_EQ(buffer->GetSize(), (CoreMath::Vector2<int>{64, 48}));
    frameMs = 20.0;
    // A frame lasts 40 ms at 25 a second, and a time exactly on the boundary already belongs to
    // the next frame: 40 ms shows frame 1, not 0.
    const int expected[] = {0, 1, 1, 2, 2, 3};  // after 20, 40, 60, 80, 100, 120 ms
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(FrameShown(Render()), expected[step]);
    }
}

TEST_F(VideoBufferPictureTest, PauseHoldsPictureAndClockAndStopThenPlayStartsOver) {
    ASSERT_TRUE(Open(NumberedGreyFrames(10)));
    EXPECT_EQ(FrameShown(Render()), 1);
    EXPECT_EQ(FrameShown(Render()), 2);
    buffer->pause();
    // Three renders of 40 ms pass while paused. Had the clock taken them in, the render after
    // `play` would show frame 6 instead of 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FrameShown(Render()), 2);
    buffer->play();
    EXPECT_EQ(FrameShown(Render()), 3);
    buffer->stop();
    EXPECT_EQ(buffer->GetPlayState(), PlayState::stopped);
    EXPECT_EQ(FrameShown(Render()), -1);
    buffer->play();
    // The step is cut to 1 ms so that a clock started over is still inside frame 0; a 40 ms step
    // would already show frame 1.
    frameMs = 1.0;
    EXPECT_EQ(FrameShown(Render()), 0);
}

TEST_F(VideoBufferPictureTest, AtTheEndTheFinishTypeHidesOrKeepsTheLastPictureAndALoopNeverEnds) {
    const std::string video = NumberedGreyFrames(4);
    struct Case {
        const char* name;
        int finishType;
        bool loop;
        PlayState state;
        // The frame number expected at the end, -1 for nothing drawn, or -2 where any frame will
        // do.
        int shown;
    } const cases[] = {
        {"finish type 0 hides", 0, false, PlayState::finished, -1},
        {"finish type 1 keeps the last", 1, false, PlayState::finished, 3},
        {"looping goes on", 0, true, PlayState::playing, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movie.on_finish_display_type = c.finishType;
        ASSERT_TRUE(Open(video, c.loop));
        Rgba last{};
        // Twelve renders make 480 ms against a movie of 160 ms, so the end is well past, and a
        // looping movie has gone round.
        for (int i = 0; i < 12; ++i) last = Render();
        EXPECT_EQ(buffer->GetPlayState(), c.state);
        if (c.shown != -2) EXPECT_EQ(FrameShown(last), c.shown);
        if (c.loop) EXPECT_GE(FrameShown(last), 0);
    }
}

TEST_F(VideoBufferPictureTest, ASolidPictureDrawsTheConversionOfItsDecodedPlanes) {
    for (const char* colour : {"0xC04020", "0x2080E0", "0x808080"}) {
        SCOPED_TRACE(colour);
        const std::string video = Solid(colour);
        // The expected colour starts from the decoded samples, not from the colour asked for,
        // because encoding shifts it. A mismatch then points at the drawing.
        const auto [y, cb, cr] = DecodedCentre(video);
        const auto expected = Converted(y, cb, cr);
        ASSERT_TRUE(Open(video));
        const Rgba drawn = Render();
        for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(drawn[channel], expected[channel], 1.0) << channel;
        EXPECT_EQ(drawn[3], 255);
    }
}

TEST_F(VideoBufferPictureTest, AlphaZeroOrAnObjectShaderDrawsNoPicture) {
    ASSERT_TRUE(Open(Solid("white")));
    movie.GetComponent<CColour>().SetColour({255, 255, 255, 0});
    EXPECT_EQ(Render(), (Rgba{0, 0, 0, 0}));
    // Full alpha is put back first, so that only the object shader can be the reason for the empty
    // target below.
    movie.GetComponent<CColour>().SetColour({255, 255, 255, 255});
    movie.EmplaceComponent<CShaderCtrl>();
    ASSERT_TRUE(movie.GetComponent<CShaderCtrl>().AddShader(std::make_shared<WithProgram>()));
    EXPECT_EQ(Render(), (Rgba{0, 0, 0, 0}));
}

// A movie drawn with a visible colour counts one draw call, also when its object shaders
// leave the picture undrawn; a transparent one counts none.
TEST_F(VideoBufferPictureTest, AVisibleMovieCountsOneDrawCallEachTimeItIsDrawn) {
    ASSERT_TRUE(Open(Solid("white")));
    struct Case {
        const char* name;
        float alpha;
        bool objectShader;
        std::uint64_t draws;
    };
    // All cases share one movie and its shader is not taken off again, so the case with the object
    // shader has to stay last.
    const Case cases[] = {
        {"visible", 255, false, 1},
        {"transparent", 0, false, 0},
        {"under an object shader", 255, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        movie.GetComponent<CColour>().SetColour({255, 255, 255, c.alpha});
        if (c.objectShader) {
            movie.EmplaceComponent<CShaderCtrl>();
            ASSERT_TRUE(movie.GetComponent<CShaderCtrl>().AddShader(std::make_shared<WithProgram>()));
        }
        // The counter runs on between cases, so only its growth over one render is compared.
        const std::uint64_t before = CGLState::GetInstance().GetDrawCount();
        std::ignore = Render();
        EXPECT_EQ(CGLState::GetInstance().GetDrawCount() - before, c.draws);
    }
}

// A picture whose height is no whole number of macroblocks shows its own rows only: its
// white top rows stay where they are instead of being stretched over a padded plane.
TEST_F(VideoBufferPictureTest, APictureOfPartMacroblocksShowsNoPaddingRows) {
    const std::string video =
        MakeMpeg1({"color=c=white:s=16x10:r=25,drawbox=x=0:y=4:w=16:h=6:c=red:t=fill,trim=end_frame=2", ""});
    ASSERT_TRUE(Open(video));
    EXPECT_EQ(buffer->GetSize(), (CoreMath::Vector2<int>{16, 10}));
    Render();
    // Green tells the two colours apart, as white is high in it and red low. Row 3 is the last
    // white one: if 16 padded rows were squeezed into the 10 shown, white would end at row 2.5 and
    // row 3 would be red.
    EXPECT_GT(PixelAt(8, 3)[1], 200) << "row 3 white";
    EXPECT_LT(PixelAt(8, 5)[1], 60) << "row 5 red";
    EXPECT_EQ(PixelAt(8, 12)[3], 0) << "nothing below the picture";
}

TEST_F(VideoBufferPictureTest, KeyedOnGreenAGreenHalfIsCutOutAndTheRedHalfStays) {
    const std::string video =
        MakeMpeg1({"color=c=0x00FF00:s=16x16:r=25,drawbox=x=8:y=0:w=8:h=16:c=red:t=fill,trim=end_frame=10", ""});
    ASSERT_TRUE(Open(video));
    movie.chromakey = ChromaKey{true, false, {0, 255, 0, 255}, 0.4f, 0.1f, 0.1f};
    Render();
    // A cut-out pixel keeps the cleared colour in all four channels, not just alpha 0. The pixels
    // read, x 2 and x 13, lie well away from the seam at x 8, where half-resolution chroma mixes
    // the two colours.
    EXPECT_EQ(PixelAt(2, 8), (Rgba{0, 0, 0, 0}));
    const Rgba red = PixelAt(13, 8);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 40);
    EXPECT_EQ(red[3], 255);

    // The debug view shows the chroma distance to the key in grey and cuts out nothing.
    movie.chromakey.debug = true;
    Render();
    const Rgba green = PixelAt(2, 8);
    const Rgba other = PixelAt(13, 8);
    EXPECT_EQ(green[3], 255);
    EXPECT_LT(green[0], 25);
    // Equal channels show that the view is grey; near the key the distance is small and so dark,
    // while the red half is far off and bright.
    EXPECT_EQ(green[0], green[1]);
    EXPECT_GT(other[0], 150);
    EXPECT_EQ(other[0], other[2]);
}

TEST(VideoKeyChroma, PureGreenKeysAtItsJpegChroma) {
    const glm::vec2 key = Shader_VideoBuffer::KeyChroma(0, 255, 0);
    // For green alone, Cb is 0.5 - 0.3313 = 0.1687 and Cr is 0.5 - 0.4187 = 0.0813. The tolerance
    // of 1e-6 holds the code to these four-digit coefficients; with 0.331264 the result would be
    // 0.168736 and fail.
    EXPECT_NEAR(key.x, 0.1687, 1e-6);
    EXPECT_NEAR(key.y, 0.0813, 1e-6);
}

TEST_F(VideoBufferPictureTest, AStreamThatCannotBePlayedDoesNotOpenAndDrawsNothing) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"not MPEG", std::string(4096, 'x')},
        {"sound only", MakeMpeg1({"", "sine=frequency=441:sample_rate=44100:duration=0.3"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Open(c.bytes));
        // Playing and rendering after a failed open must be harmless and must not make the buffer
        // count as open.
        buffer->play();
        EXPECT_EQ(Render(), (Rgba{0, 0, 0, 0}));
        EXPECT_FALSE(buffer->IsOpen());
    }
}

TEST_F(VideoBufferPictureTest, WithoutAudioTheSoundIsRefusedOnceAndThePictureStillPlays) {
    ASSERT_TRUE(CAudioMgr::Exists());
    CAudioMgr::Destroy();
    runner->Log();
    const bool opened = Open(MakeMpeg1(
        {"color=c=white:s=16x16:r=25,trim=end_frame=5", "sine=frequency=441:sample_rate=44100:duration=0.2"}));
    // The manager is created again before the assertion, so a failed open does not leave the rest
    // of the fixture without it.
    CAudioMgr::Create();
    ASSERT_TRUE(opened);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Render()[3], 255);
    const auto log = runner->Log();
    // One opening and three renders leave a single line: the refusal is not repeated with each
    // frame, though the manager exists again by then.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"audio manager not ready. cannot load audio"), 1);
}

TEST_F(VideoBufferPictureTest, ACutStreamPlaysWhatItHolds) {
    std::string video = NumberedGreyFrames(10);
    video.resize(video.size() / 2);
    ASSERT_TRUE(Open(video));
    // Finish type 1 keeps the last picture. With type 0 the finished movie would show nothing, and
    // `last` would end as -1.
    movie.on_finish_display_type = 1;
    int last = -1;
    // Fifteen renders make 600 ms, more than the 400 ms of the uncut movie, so the end is reached
    // however many frames survived the cut.
    for (int i = 0; i < 15; ++i) last = FrameShown(Render());
    EXPECT_EQ(buffer->GetPlayState(), PlayState::finished);
    EXPECT_GE(last, 1);
}

}  // namespace
}  // namespace tdl::test
