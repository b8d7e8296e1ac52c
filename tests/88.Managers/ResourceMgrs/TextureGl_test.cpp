/*
 * Runs textures, cube maps, overlays, shaders and blend state on a real GL context shared between
 * tests. A picture is decoded, uploaded when it is drawn or when a frame has time left, and its
 * decoded copy is then let go; the tests follow this through memory counts, pixel reads and drawn
 * texels. Some effects are deferred, so tests call RunQueuedEvents or Update before checking them.
 * Without a context the tests are skipped.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <fmt/xchar.h>

#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/ShaderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureCube.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "Platform/Gl/CubeTexture.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Gl/TextureParameters.h"
#include "Platform/Gl/VertexArray.h"
#include "TextureTestBase.h"
#include "support/GlContext.h"
#include "support/TestClock.h"

namespace tdl {
namespace {

using CoreMath::Colour;
using platform::gl::TextureFilter;

// The texture tests on the shared GL context.
class TextureGlTest : public test::TextureTestBase {
protected:
    void SetUp() override {
        gl = test::GlContext::Shared();
        // Skipping returns from SetUp before the base fixture has been set up, so TearDown has to
        // leave early on the same condition.
        if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
        TextureTestBase::SetUp();
        CShaderMgr::Create();
        // The context outlives a single test, so names and errors left by an earlier one are
        // cleared; otherwise they would show up in this test's counts and error checks.
        platform::gl::DeleteQueuedGlNames();
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        CShaderMgr::Destroy();
        TextureTestBase::TearDown();
        // This comes last because tearing down the managers can drop textures and queue their GL
        // names.
        platform::gl::DeleteQueuedGlNames();
    }
    static void SetQuality(ImageQuality quality) { Settings().imageDefaultQuality.setCurVal(quality); }

    // Stays null when there is no context, which is how TearDown knows that nothing was set up.
    test::GlContext* gl = nullptr;
};

TEST_F(TextureGlTest, DefaultQualityChangesTheFiltersOfTheSameGlTexture) {
    project.Write("Data/Images/a.png", test::Png8(2, 2, 3, std::vector<std::uint8_t>(12, 9)));
    auto following = Get(L"/images/a.png");
    SetQuality(ImageQuality::smooth);
    const auto* texture = following->getTextureToRender();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->Magnification(), TextureFilter::linear);
    EXPECT_EQ(texture->Minification(), TextureFilter::linearMipmapLinear);
    SetQuality(ImageQuality::nearest);
    // Getting the same pointer back shows that the quality switch altered the sampling parameters
    // and built no second texture.
    EXPECT_EQ(following->getTextureToRender(), texture);
    EXPECT_EQ(texture->Magnification(), TextureFilter::nearest);
    EXPECT_EQ(texture->Minification(), TextureFilter::nearestMipmapNearest);

    // A texture's own setting outranks the default: with the default at nearest it still magnifies
    // linearly.
    following->setSmooth(true);
    SetQuality(ImageQuality::nearest);
    EXPECT_EQ(following->getTextureToRender(), texture);
    EXPECT_EQ(texture->Magnification(), TextureFilter::linear);
}

TEST_F(TextureGlTest, DrawingReleasesTheDecodedImageAndReadBackDecodesAgain) {
    project.Write("Data/Images/a.png", test::Png8(4, 2, 4, Rgba4x2()));
    auto texture = Get(L"/images/a.png");
    // Queued events run before each reading, so that pending changes do not blur the difference
    // between the two counts.
    RunQueuedEvents();
    const std::uint64_t before = Textures().GetMemoryUsage();
    ASSERT_TRUE(texture->getTextureToRender());
    RunQueuedEvents();
    // The decoded copy (4 × 2 RGBA) is let go; its GPU size stays counted.
    EXPECT_EQ(Textures().GetMemoryUsage(), before - 32);
    // The decoded copy is gone by now, so reading a pixel has to decode the file again. {3, 1} is
    // the last pixel of the 4 × 2 picture.
    EXPECT_EQ(texture->GetPixelColour({3, 1}), Colour(70, 200, 1, 255));
    // Drawing must still work after the image was brought back for the read.
    const auto* rebuilt = texture->getTextureToRender();
    ASSERT_TRUE(rebuilt);
    EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
}

// Building GL textures waits for a frame with time to spare: a spent budget leaves the pool
// for the next frame, decoded copies and all.
TEST_F(TextureGlTest, ASpentFrameBudgetLeavesThePoolForTheNextFrame) {
    test::TestClock clock;
    CTimeMgr::Create();
    project.Write("Data/Images/a.png", test::Png8(4, 2, 4, Rgba4x2()));
    // The texture is never drawn in this test, so a drop in memory can only come from Update
    // building it.
    auto texture = Get(L"/images/a.png");
    RunQueuedEvents();
    const std::uint64_t decoded = Textures().GetMemoryUsage();

    CTimeMgr::GetInstance().AddUpdateFrame();  // the frame starts
    // Nine milliseconds into the frame its budget counts as spent, so the following Update must
    // build nothing.
    clock.AdvanceMs(9);
    Textures().Update();
    RunQueuedEvents();
    EXPECT_EQ(Textures().GetMemoryUsage(), decoded);

    // The clock stands still from here on, so the new frame still has its whole budget when Update
    // runs.
    CTimeMgr::GetInstance().AddUpdateFrame();
    Textures().Update();
    RunQueuedEvents();
    // Built on the next frame: the decoded 4 × 2 RGBA copy is let go.
    EXPECT_EQ(Textures().GetMemoryUsage(), decoded - 32);
    // The manager is ended while the test clock still exists, since the clock goes at the end of
    // this scope.
    CTimeMgr::Destroy();
}

TEST_F(TextureGlTest, ATextureWithNeitherImageNorStreamFailsLikeADecodeFailure) {
    // Loaded from raw pixels, this texture has no file behind it from which it could be decoded
    // again.
    Texture texture;
    ASSERT_TRUE(texture.loadFromData(platform::PixelFormat::RGBA8, {1, 1}, {1, 2, 3, 4}));
    // Read back before the first draw: the image stays, so the texture still draws.
    EXPECT_EQ(texture.GetPixelColour({0, 0}), Colour(1, 2, 3, 4));
    ASSERT_TRUE(texture.getTextureToRender());
    Texture drawn;
    ASSERT_TRUE(drawn.loadFromData(platform::PixelFormat::RGBA8, {1, 1}, {1, 2, 3, 4}));
    // Drawing lets the only copy of the pixels go, so whatever needs them afterwards must fail
    // instead of returning made-up colours.
    ASSERT_TRUE(drawn.getTextureToRender());
    Logged();
    EXPECT_FALSE(drawn.GetPixelColour({0, 0}));
    EXPECT_FALSE(drawn.SetPixelColour({0, 0}, Colour::Black));
    EXPECT_FALSE(drawn.resize({2, 2}));
    EXPECT_FALSE(drawn.saveAsPng(L"Screenshots/x.png"));
    // The exact comparison also shows that the three failures before the save logged nothing.
    EXPECT_EQ(Logged(), L"Texture::saveAsPng failed. filepath: 'Screenshots/x.png'\n");
}

// The texels of a GL texture of the window target's size, drawn 1:1 without blending;
// rows top first.
std::vector<std::array<int, 4>> Texels(test::GlContext& gl, const platform::gl::Texture2D& texture) {
    // Five floats per corner: x, y, z, then u, v. With the identity matrix the strip's four
    // corners at ±1 fill the whole target. The stride is 5 × 4 = 20 bytes and the texture
    // coordinates start at byte 12.
    static constexpr float kQuad[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1};
    std::string error;
    auto program = platform::gl::FlatProgram::Build(true, error);
    auto buffer = platform::gl::Buffer::Create();
    buffer.SetData(kQuad, sizeof kQuad, platform::gl::Buffer::Usage::staticDraw);
    auto mesh = platform::gl::VertexArray::Create();
    mesh.SetFloatAttribute(platform::gl::FlatProgram::kPositionLocation, buffer, 3, 5 * sizeof(float), 0);
    mesh.SetFloatAttribute(platform::gl::FlatProgram::kTextureCoordinatesLocation, buffer, 2, 5 * sizeof(float),
                           3 * sizeof(float));
    // With a target of the texture's own size each texel lands on one pixel, so filtering has no
    // neighbours to mix in.
    gl.UseWindowTarget(texture.Width(), texture.Height());
    // Blending would mix transparent texels with the target, and their stored colour and alpha
    // could not be read back.
    CGLState::SetBlendMode(BlendNone);
    program->Use(glm::mat4(1.f), glm::vec4(1.f));
    program->BindTexture(texture);
    mesh.Draw(platform::gl::VertexArray::Primitive::triangleStrip, 0, 4);
    const auto image = gl.ReadPixels();
    std::vector<std::array<int, 4>> texels;
    // The rows read back start at the bottom, so counting down puts the texel at (x, y), y from
    // the top, at index y * width + x.
    for (int y = image->Height() - 1; y >= 0; --y) {
        for (int x = 0; x < image->Width(); ++x) {
            const std::uint8_t* p = image->Row(y) + x * 4;
            texels.push_back({p[0], p[1], p[2], p[3]});
        }
    }
    return texels;
}

bool Near(const std::array<int, 4>& a, const std::array<int, 4>& b) {
    for (std::size_t i = 0; i < 4; ++i) {
        // One step per channel is allowed for rounding when colours are blended: 126 passes for
        // 127, 125 does not.
        if (std::abs(a[i] - b[i]) > 1) return false;
    }
    return true;
}

TEST_F(TextureGlTest, PixelWritesReachTheGlTexture) {
    project.Write("Data/Images/a.png", test::Png8(1, 1, 4, {0, 0, 0, 255}));
    auto texture = Get(L"/images/a.png");
    ASSERT_TRUE(texture->getTextureToRender());
    // The picture has been drawn, so its decoded copy is gone; the write has to bring it back, and
    // the next draw has to upload the changed pixel.
    ASSERT_TRUE(texture->SetPixelColour({0, 0}, {10, 20, 30, 255}));
    const auto* rebuilt = texture->getTextureToRender();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(Texels(*gl, *rebuilt).front(), (std::array<int, 4>{10, 20, 30, 255}));
}

// Beyond the GL's largest texture side or the pixel budget a picture is refused from its
// header: a line gives its size, and the failure says it is too large.
TEST_F(TextureGlTest, PicturesBeyondTheLimitsFailAsTooLargeWithTheirSize) {
    // The largest side depends on the GL in use, so the "side" case is built from it at run time
    // and its size text stays null until the loop formats it.
    const auto side = static_cast<std::uint32_t>(platform::gl::MaxTextureSize());
    ASSERT_GT(side, 0u);
    const std::string rgba = test::Png8(1, 1, 4, {1, 2, 3, 4});
    const std::vector<std::uint8_t> rgb(27, 5);
    const struct {
        const char* name;
        std::string file;
        // Zero stands for the default budget. The "budget" case sets 8 against 3 × 3 = 9 pixels,
        // one too many, while "side" exceeds only the width by one and has few pixels.
        std::uint64_t budget;
        const wchar_t* size;
    } cases[] = {
        {"png16", test::ClaimingSize(test::Png16(1, 1, 4, {1, 2, 3, 4}), 3, 7733250), 0, L"3x7733250"},
        {"webp", test::ClaimingSize(test::WebP8(3, 3, 3, rgb), 11280, 13187), 0, L"11280x13187"},
        {"jpg", test::ClaimingSize(test::Jpeg8(3, 3, 3, rgb), 20000, 20000), 0, L"20000x20000"},
        {"bmp", test::ClaimingSize(test::Bmp8(3, 3, 3, rgb), 20000, 20000), 0, L"20000x20000"},
        {"side", test::ClaimingSize(rgba, side + 1, 1), 0, nullptr},
        {"budget", test::Png8(3, 3, 3, rgb), 8, L"3x3"},
    };
    // What a picture too large logs after its size, by its name.
    const auto failureOf = [](const std::wstring& name) {
        return fmt::format(L"failed to load: '/images/{}.png': the picture is too large\n", name);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring name(c.name, c.name + std::strlen(c.name));
        // The limit is set anew for each case, since it would otherwise carry over from the one
        // before.
        PictureImport::SetMaxPixels(c.budget > 0 ? c.budget : PictureImport::kDefaultMaxPixels);
        // Every file is named .png whatever its format, so the sizes in the log show that the
        // header is read by content and not by extension.
        project.Write(std::string("Data/Images/") + c.name + ".png", c.file);
        EXPECT_FALSE(Get((L"/images/" + name + L".png").c_str()));
        const std::wstring size = c.size ? std::wstring(c.size) : fmt::format(L"{}x1", side + 1);
        EXPECT_EQ(Logged(), fmt::format(L"image too large: /images/{}.png ({})\n", name, size) + failureOf(name));
    }
}

// A picture as wide as GL allows and with as many pixels as the budget allows loads and draws.
TEST_F(TextureGlTest, APictureAtBothLimitsDraws) {
    const int side = platform::gl::MaxTextureSize();
    // The picture is side × 1 pixels, exactly the budget and exactly the largest width, so both
    // limits must be inclusive.
    PictureImport::SetMaxPixels(static_cast<std::uint64_t>(side));
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(side) * 3, 40);
    // Only the first pixel's red and the last pixel's blue differ from 40, so a picture that was
    // cropped, shifted or scaled down would fail at one of its ends.
    samples.front() = 200;
    samples.back() = 90;
    project.Write("Data/Images/wide.png", test::Png8(side, 1, 3, samples));
    auto texture = Get(L"/images/wide.png");
    ASSERT_TRUE(texture);
    const auto* drawn = texture->getTextureToRender();
    ASSERT_TRUE(drawn);
    const auto texels = Texels(*gl, *drawn);
    ASSERT_EQ(texels.size(), static_cast<std::size_t>(side));
    EXPECT_EQ(texels.front(), (std::array<int, 4>{200, 40, 40, 255}));
    EXPECT_EQ(texels[static_cast<std::size_t>(side / 2)], (std::array<int, 4>{40, 40, 40, 255}));
    EXPECT_EQ(texels.back(), (std::array<int, 4>{40, 40, 90, 255}));
    EXPECT_EQ(Logged(), L"");
}

TEST_F(TextureGlTest, OverlayComposesImagesOnTheFirstOnesCanvas) {
    // A: 16 × 16, opaque red left of x = 12, transparent red right of it. B: 8 × 8
    // half-transparent blue.
    std::vector<std::uint8_t> a, b;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) a.insert(a.end(), {255, 0, 0, static_cast<std::uint8_t>(x < 12 ? 255 : 0)});
    }
    for (int i = 0; i < 64; ++i) b.insert(b.end(), {0, 0, 255, 128});
    project.Write("Data/Images/a.png", test::Png8(16, 16, 4, a));
    project.Write("Data/Images/b.png", test::Png8(8, 8, 4, b));
    Texture canvas;
    // B starts at 10 and would reach 17, but the canvas keeps A's 16 × 16, so B is cut off after
    // 15.
    ASSERT_TRUE(canvas.overlayTexture({{L"a.png", {0, 0}}, {L"b.png", {10, 10}}}));
    ASSERT_EQ(canvas.getTextureSize(), CoreMath::Vector2<int>(16, 16));
    const auto texels = Texels(*gl, *canvas.getTextureToRender());
    const auto at = [&](int x, int y) { return texels[static_cast<std::size_t>(y * 16 + x)]; };
    const struct {
        const char* name;
        int x, y;
        // B's alpha of 128 is about 0.502. Over A's red that gives 255 × 0.498 = 127 red and 128
        // blue, whether A is opaque or not. Alpha adds up separately: 128 + 255 × 0.498 = 255 over
        // the opaque part, and 128 + 0 = 128 over the transparent part.
        std::array<int, 4> expected;
    } cases[] = {
        {"OpaqueAOnly", 4, 12, {255, 0, 0, 255}},          {"TransparentAStaysTransparent", 13, 4, {255, 0, 0, 0}},
        {"BOverOpaqueA", 10, 10, {127, 0, 128, 255}},      {"BOverTransparentA", 13, 13, {127, 0, 128, 128}},
        {"BottomRightCorner", 15, 15, {127, 0, 128, 128}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(at(c.x, c.y), c.expected))
            << at(c.x, c.y)[0] << "," << at(c.x, c.y)[1] << "," << at(c.x, c.y)[2] << "," << at(c.x, c.y)[3];
    }
    EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
    Logged();
    EXPECT_FALSE(canvas.overlayTexture({}));
    SetQuality(ImageQuality::smooth);
    // The first layer is good and the second is missing, so the overlay fails partway. The default
    // quality set just before must still be in force afterwards.
    EXPECT_FALSE(canvas.overlayTexture({{L"a.png", {0, 0}}, {L"missing.png", {1, 1}}}));
    EXPECT_NE(Logged().find(L"[overlayTexture] could not fetch: /images/missing.png\n"), std::wstring::npos);
    EXPECT_EQ(Settings().imageDefaultQuality.getCurVal(true), ImageQuality::smooth);
}

TEST_F(TextureGlTest, GlNamesOfATextureDroppedOnAWorkerDieOnTheCoreThread) {
    project.Write("Data/Images/a.png", test::Png8(1, 1, 3, {1, 2, 3}));
    auto texture = Get(L"/images/a.png");
    ASSERT_TRUE(texture->getTextureToRender());
    // The pool's reference has to go first, so that the one moved into the thread is the last and
    // the texture is destroyed there.
    Textures().Erase(NFilepath(L"/images/a.png"));
    std::thread([dropped = std::move(texture)]() mutable { dropped.reset(); }).join();
    // The worker has no GL context of its own, so the destructor only queues the name; Update on
    // this thread then deletes it.
    EXPECT_EQ(platform::gl::QueuedGlNameCount(), 1u);
    Textures().Update();
    EXPECT_EQ(platform::gl::QueuedGlNameCount(), 0u);
}

TEST_F(TextureGlTest, CubeMapIsBuiltOnceAndAgainWhenTheQualityFlips) {
    const char* names[] = {"ny", "py", "pz", "nz", "nx", "px"};
    for (const char* name : names) {
        project.Write(std::string("Data/Images/") + name + ".png",
                      test::Png8(2, 2, 3, std::vector<std::uint8_t>(12, 9)));
    }
    TextureCube cube;
    ASSERT_TRUE(cube.loadFromFilepaths(L"ny.png", L"py.png", L"pz.png", L"nz.png", L"nx.png", L"px.png"));
    SetQuality(ImageQuality::smooth);
    const auto* smooth = cube.getTextureToRender();
    ASSERT_TRUE(smooth);
    // The name is copied before the switch, because the old cube texture may no longer exist once
    // a new one is built.
    const unsigned smoothName = smooth->Id();
    EXPECT_EQ(cube.getTextureToRender(), smooth);
    EXPECT_EQ(smooth->Minification(), TextureFilter::linearMipmapLinear);
    SetQuality(ImageQuality::nearest);
    const auto* sharp = cube.getTextureToRender();
    ASSERT_TRUE(sharp);
    // Unlike a 2D texture, which keeps its GL texture and changes filters, the cube map is built
    // again under a new name.
    EXPECT_NE(sharp->Id(), smoothName);
    EXPECT_EQ(sharp->Magnification(), TextureFilter::nearest);
    EXPECT_EQ(sharp->Minification(), TextureFilter::nearestMipmapNearest);
    EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
}

TEST_F(TextureGlTest, TheShaderManagerServesEachFlatProgramOnce) {
    auto& shaders = CShaderMgr::GetInstance();
    const auto textured = shaders.loadShaderAs<platform::gl::FlatProgram>(L"vn_magnum_FlatGL3D_tex");
    ASSERT_TRUE(textured);
    EXPECT_TRUE(textured->Textured());
    // The second request must return the very same program object instead of building another.
    EXPECT_EQ(shaders.loadShaderAs<platform::gl::FlatProgram>(L"vn_magnum_FlatGL3D_tex"), textured);
    const auto plain = shaders.loadShaderAs<platform::gl::FlatProgram>(L"vn_magnum_flat3d");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->Textured());
    Logged();
    // This differs from the first name only in letter case, so resource names are matched exactly.
    EXPECT_FALSE(shaders.loadShader(L"vn_magnum_flatgl3d_tex"));
    EXPECT_NE(Logged().find(L"FAILED CHECK: resource"), std::wstring::npos);
}

TEST_F(TextureGlTest, EqualBlendModesMakeNoGlCall) {
    CGLState::SetBlendMode(BlendAdd);
    // This goes straight to GL and leaves CGLState still believing that BlendAdd is set.
    platform::gl::ApplyBlend(1, 0, 32774, 1, 0, 32774);  // GL changed behind the cache's back
    CGLState::SetBlendMode(BlendAdd);
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, 1);  // the second call reached no GL
    // A mode other than the remembered one does reach GL, so the source factor changes from 1 to
    // 770.
    CGLState::SetBlendMode(BlendAlpha);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(source, 770);
}

}  // namespace
}  // namespace tdl
