/*
 * Runs the GL wrappers on a real context shared by the tests and judges them by the pixels they
 * produce. A typical test uploads an image, draws it over a small window target, reads the target
 * back and compares bytes, then checks that no GL error is pending. Since the context and its
 * state outlive each test, every test that needs it begins by clearing queued names and old
 * errors, and tests that switch blending on switch it off again. Shader source preparation is the
 * one part tested without a context.
 */
#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <thread>

#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Gl/CubeTexture.h"
#include "Platform/Gl/EglContext.h"
#include "Platform/Gl/FlatProgram.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Program.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Shader.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Gl/VertexArray.h"
#include "Platform/Gl/WindowTarget.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"

namespace tdl::platform::gl {
namespace {

// Expands to several statements, so it has to stand at the top of a void test body and not under
// an unbraced if. It declares `gl` for the test, skips when no context can be had, and then throws
// away names and errors that earlier tests left behind, which would otherwise be counted here. The
// last statement takes its semicolon from the place of use.
#define TDL_NEED_GL()                                           \
    auto* gl = test::GlContext::Shared();                       \
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable(); \
    DeleteQueuedGlNames();                                      \
    DrainGlErrors()

// The version line goes in only when the mark is the very first text of the source; one newline
// before it is enough to leave the source alone. The mark itself stays, as it is an ordinary
// comment to the compiler.
TEST(PlatformGlShader, DualVersionSourcesGetTheVersionLine) {
    const struct {
        const char* name;
        const char* source;
        const char* prepared;
    } cases[] = {
        {"MarkedSource", "//#version 100\nvoid main() {}", "#version 300 es\n//#version 100\nvoid main() {}"},
        {"OwnVersionKept", "#version 300 es\nvoid main() {}", "#version 300 es\nvoid main() {}"},
        {"MarkNotAtTheStart", "\n//#version 100\n", "\n//#version 100\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shader::PrepareSource(c.source), c.prepared);
    }
}

TEST(PlatformGlShader, CompileAndLinkFailuresGiveTheLog) {
    TDL_NEED_GL();
    std::string error;
    EXPECT_TRUE(
        Shader::Compile(ShaderStage::vertex, "//#version 100\nvoid main() { gl_Position = vec4(0.0); }", error));
    EXPECT_FALSE(Shader::Compile(ShaderStage::fragment, "#version 300 es\nvoid main() { nonsense; }", error));
    // The log quotes the unknown identifier, which shows that the driver's own message was passed
    // on and not just some fixed text.
    EXPECT_NE(error.find("nonsense"), std::string::npos) << error;
    // Without this the last check could pass on the text left by the compile failure above.
    error.clear();
    // A fragment output the vertex stage does not provide fails at link time.
    EXPECT_FALSE(Program::Build("#version 300 es\nvoid main() { gl_Position = vec4(0.0); }",
                                "#version 300 es\nin highp vec4 v; out highp vec4 o; void main() { o = v; }", {},
                                error));
    EXPECT_FALSE(error.empty());
}

TEST(PlatformGlErrors, DrainTakesInjectedThenRealErrors) {
    TDL_NEED_GL();
    InjectGlError(GlError::outOfMemory);
    // GL itself records an invalid enum for this, so the drain has one injected and one real error
    // to return, the injected one first.
    glBindTexture(0x1234, 0);  // an invalid target
    const auto errors = DrainGlErrors();
    EXPECT_EQ(errors, (std::vector<GlError>{GlError::outOfMemory, GlError::invalidEnum}));
    EXPECT_TRUE(DrainGlErrors().empty());
    EXPECT_EQ(GlErrorName(GlError::outOfMemory), "GL_OUT_OF_MEMORY");
    // A code without a known name is still reported, as its hexadecimal value.
    EXPECT_EQ(GlErrorName(static_cast<GlError>(0x9999)), "0x9999");
}

// The headless host makes a context of its own beside the tests' shared one.
TEST(PlatformGlContext, AContextThatGoesLeavesTheOthersUsable) {
    TDL_NEED_GL();
    {
        std::string error;
        const auto second = EglContext::Create(error);
        ASSERT_TRUE(second) << error;
    }
    // The block's end has destroyed the second context, and the shared one must still accept being
    // made current, or the tests that follow would fail.
    EXPECT_TRUE(gl->MakeCurrent());
}

TEST(PlatformGlNames, NamesReleasedOnAnotherThreadWaitForTheGlThread) {
    TDL_NEED_GL();
    std::string error;
    auto texture = Texture2D::Allocate(PixelFormat::RGBA8, 2, 2, error);
    ASSERT_TRUE(texture);
    // Read before the move, since the texture gives its name away with it.
    const unsigned name = texture->Id();
    // The lambda owns the texture, so it is destroyed along with the thread's work. That thread
    // has no current context, where a GL delete call would have no effect, so the name is queued
    // instead.
    std::thread([moved = std::move(*texture)] {}).join();
    // Exactly one: the moved-from texture and the temporary lambda no longer own a name and queue
    // nothing.
    EXPECT_EQ(QueuedGlNameCount(), 1u);
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    DeleteQueuedGlNames();
    EXPECT_EQ(QueuedGlNameCount(), 0u);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
}

TEST(PlatformGlTexture, SizesBeyondTheLimitAreRefused) {
    TDL_NEED_GL();
    std::string error;
    // The limit differs between drivers, so both the refused size and the expected message are
    // built from it.
    const int limit = MaxTextureSize();
    EXPECT_FALSE(Texture2D::Allocate(PixelFormat::RGBA8, 0, 4, error));
    EXPECT_EQ(error, "texture size 0x4 is not positive");
    EXPECT_FALSE(CubeTexture::Allocate(PixelFormat::RGB8, limit + 1, 1, error));
    EXPECT_EQ(error, "texture size " + std::to_string(limit + 1) + "x1 exceeds the limit of " + std::to_string(limit));
}

// Draws `texture` over the whole 4 × 4 window target with the textured flat program.
// The texture over the whole target through the program in white.
void DrawFullScreen(const Texture2D& texture, const FlatProgram& program) {
    // Four vertices of five floats, x y z then u v, in strip order: bottom left, bottom right, top
    // left, top right. Texture coordinate 0,0 sits at the bottom left, so the image's first row
    // lands in the target's row 0.
    static constexpr float kQuad[] = {-1, -1, 0, 0, 0, 1, -1, 0, 1, 0, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1};
    auto buffer = Buffer::Create();
    buffer.SetData(kQuad, sizeof kQuad, Buffer::Usage::staticDraw);
    auto mesh = VertexArray::Create();
    mesh.SetFloatAttribute(FlatProgram::kPositionLocation, buffer, 3, 5 * sizeof(float), 0);
    // The coordinates start after the three position floats, 12 bytes into each 20-byte vertex.
    mesh.SetFloatAttribute(FlatProgram::kTextureCoordinatesLocation, buffer, 2, 5 * sizeof(float), 3 * sizeof(float));
    program.Use(glm::mat4(1.f), glm::vec4(1.f));
    program.BindTexture(texture);
    mesh.Draw(VertexArray::Primitive::triangleStrip, 0, 4);
}

// The same through the textured flat program, blending off.
void DrawFullScreen(const Texture2D& texture) {
    std::string error;
    auto program = FlatProgram::Build(true, error);
    // A failed assertion leaves only this helper; the calling test goes on and then fails on its
    // pixels.
    ASSERT_TRUE(program) << error;
    glDisable(GL_BLEND);
    DrawFullScreen(texture, *program);
}

TEST(PlatformGlTexture, OneLevelTexturesSampleUnderEveryFilter) {
    TDL_NEED_GL();
    gl->UseWindowTarget(4, 4);
    // An RGB row of one pixel takes 3 bytes but is padded to 4, so the last 0 is padding and not a
    // colour.
    const auto image = Image::FromBytes(PixelFormat::RGB8, 1, 1, {200, 100, 50, 0});
    ASSERT_TRUE(image);
    std::string error;
    auto texture = Texture2D::FromImage(*image, error);
    ASSERT_TRUE(texture);
    for (const bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth" : "sharp");
        // Both settings choose a mipmap minification filter although the texture has a single
        // level. GL treats a texture that lacks levels its filter needs as incomplete and samples
        // it as black, so the expected colour shows that the level range was limited. Alpha reads
        // 255 because an RGB texture has none of its own.
        texture->SetFilters(MagnificationFor(smooth), MinificationFor(smooth));
        EXPECT_EQ(texture->Minification(),
                  smooth ? TextureFilter::linearMipmapLinear : TextureFilter::nearestMipmapNearest);
        DrawFullScreen(*texture);
        const auto pixels = gl->ReadPixels();
        ASSERT_TRUE(pixels);
        EXPECT_EQ(std::vector<std::uint8_t>(pixels->Row(0), pixels->Row(0) + 4),
                  (std::vector<std::uint8_t>{200, 100, 50, 255}));
    }
    EXPECT_TRUE(DrainGlErrors().empty());
}

// The untinted form leaves out the product with a colour of white, which changes no channel:
// stretched, smoothly sampled and blended over a coloured target, it must leave the bytes
// the textured form leaves.
TEST(PlatformGlTexture, TheUntintedFlatProgramShowsATextureAsTheTexturedOneInWhite) {
    TDL_NEED_GL();
    // The alphas 0 to 3, 128 and 255 sit at the ends and the middle of the range, where a small
    // difference in rounding or blending would show.
    const auto image =
        Image::FromBytes(PixelFormat::RGBA8, 3, 2, {200, 100, 50, 0, 10, 20, 30, 1,   255, 255, 255, 2,  //
                                                    0,   128, 64, 3, 90, 80, 70, 128, 1,   2,   3,   255});
    ASSERT_TRUE(image);
    std::string error;
    auto texture = Texture2D::FromImage(*image, error);
    ASSERT_TRUE(texture) << error;
    texture->SetFilters(MagnificationFor(true), MinificationFor(true));
    auto textured = FlatProgram::Build(true, error);
    auto untinted = FlatProgram::BuildUntinted(error);
    ASSERT_TRUE(textured && untinted) << error;
    const auto drawn = [&](const FlatProgram& program, bool blended) {
        // Stretching 3 × 2 texels over 7 × 5 pixels makes the linear filter mix neighbours, so the
        // two programs are compared on in-between values and not just on plain texels.
        gl->UseWindowTarget(7, 5);
        // Every run starts from the same colour, so the blended result depends only on the program
        // and not on the run before it.
        ClearBound(0.1f, 0.6f, 0.3f, 0.4f);
        if (blended) {
            ApplyBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD);
        } else {
            glDisable(GL_BLEND);
        }
        DrawFullScreen(*texture, program);
        return test::BytesOf(*gl->ReadPixels());
    };
    for (const bool blended : {false, true}) {
        SCOPED_TRACE(blended ? "blended" : "not blended");
        EXPECT_EQ(drawn(*untinted, blended), drawn(*textured, blended));
    }
    // Blending belongs to the shared context and would carry over into the next test.
    glDisable(GL_BLEND);
    EXPECT_TRUE(DrainGlErrors().empty());
}

TEST(PlatformGlTexture, SixteenBitImagesUploadAsEightBits) {
    TDL_NEED_GL();
    gl->UseWindowTarget(4, 4);
    std::vector<std::uint8_t> bytes(8);
    // 16-bit samples become 8-bit ones by dividing by 257: 0xFFFF gives 255 and 0x8080 (32,896)
    // gives exactly 128, so no rounding rule affects the expected bytes.
    const std::uint16_t samples[] = {0xFFFF, 0x8080, 0x0000, 0xFFFF};
    std::memcpy(bytes.data(), samples, sizeof samples);
    const auto image = Image::FromBytes(PixelFormat::RGBA16, 1, 1, bytes);
    std::string error;
    auto texture = Texture2D::FromImage(*image, error);
    ASSERT_TRUE(texture);
    DrawFullScreen(*texture);
    const auto pixels = gl->ReadPixels();
    // Byte 12 of row 3 is the fourth pixel of the top row, the corner farthest from the origin;
    // the single texel has to reach it.
    EXPECT_EQ(std::vector<std::uint8_t>(pixels->Row(3) + 12, pixels->Row(3) + 16),
              (std::vector<std::uint8_t>{255, 128, 0, 255}));
}

// Translucent, transparent and opaque pixels, at every edge of a picture of odd sizes.
TEST(PlatformGlWindow, ACopyIntoTheWindowKeepsEveryByteAndLeavesTheWindowBound) {
    TDL_NEED_GL();
    constexpr int kWidth = 3;
    constexpr int kHeight = 2;
    const std::vector<std::uint8_t> bytes{200, 100, 50, 0, 10, 20, 30, 1,   255, 255, 255, 2,  //
                                          0,   128, 64, 3, 90, 80, 70, 128, 1,   2,   3,   255};
    const auto image = Image::FromBytes(PixelFormat::RGBA8, kWidth, kHeight, bytes);
    ASSERT_TRUE(image);
    std::string error;
    auto picture = Texture2D::FromImage(*image, error);
    ASSERT_TRUE(picture) << error;
    Framebuffer source = Framebuffer::Create(kWidth, kHeight);
    source.AttachColour(*picture);
    ASSERT_TRUE(source.IsComplete());
    const RenderTarget& target = gl->UseWindowTarget(kWidth, kHeight);
    const WindowTarget window = WindowTarget::Current();
    EXPECT_TRUE(window.TakesExactCopies());
    // Binding the source first takes away the window's binding from UseWindowTarget, so the checks
    // below hold only if the copy binds the window again.
    source.Bind();
    window.CopyColourFrom(source.Id(), kWidth, kHeight);
    GLint drawn = 0;
    GLint read = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    EXPECT_EQ(static_cast<unsigned>(drawn), target.Framebuffer());
    EXPECT_EQ(static_cast<unsigned>(read), target.Framebuffer());
    // Each row is 3 × 4 = 12 bytes with no padding, so the whole picture compares in one go. A
    // copy that blended or multiplied by alpha would change pixels such as 200, 100, 50 with alpha
    // 0.
    EXPECT_EQ(test::BytesOf(*gl->ReadPixels()), bytes);
    EXPECT_TRUE(DrainGlErrors().empty());
}

TEST(PlatformGlRenderState, OnlyClearColoursBelowFullAlphaAreCountedTranslucent) {
    TDL_NEED_GL();
    gl->UseWindowTarget(1, 1);
    // GL clamps the clear colour, so an alpha of 2 is as opaque as 1 and is not counted. NaN has
    // to be counted, although a plain "alpha < 1" is false for it, as every ordered comparison
    // with NaN is.
    const struct {
        float alpha;
        std::uint64_t counted;
    } cases[] = {{1.f, 0}, {2.f, 0}, {0.999f, 1}, {0.f, 1}, {std::nanf(""), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        for (const bool withDepth : {false, true}) {
            // The counter keeps running across cases and tests, so only its growth over one clear
            // is compared.
            const std::uint64_t before = TranslucentClearColourCount();
            if (withDepth) {
                ClearBound(0.f, 0.f, 0.f, c.alpha);
            } else {
                ClearFramebuffer(0.f, 0.f, 0.f, c.alpha);
            }
            EXPECT_EQ(TranslucentClearColourCount() - before, c.counted);
        }
    }
}

// A plane read in place: each row starts its stride after the one before; the uploads after
// it read tight rows again.
TEST(PlatformGlTexture, RowsReadInPlaceSkipThePaddingOfTheirStride) {
    TDL_NEED_GL();
    gl->UseWindowTarget(4, 4);
    std::string error;
    auto texture = Texture2D::Allocate(PixelFormat::R8, 2, 2, error);
    ASSERT_TRUE(texture) << error;
    // With nearest sampling each of the 2 × 2 texels fills a clean 2 × 2 block of the 4 × 4
    // target; smoothing would mix the neighbours.
    texture->SetFilters(TextureFilter::nearest, TextureFilter::nearest);
    // One red sample of each texel, the first row first.
    const auto texels = [&] {
        DrawFullScreen(*texture);
        const auto pixels = gl->ReadPixels();
        // Pixels are 4 bytes wide, so offset 8 is the third pixel. Columns 0 and 2 of rows 0 and 2
        // fall into four different blocks, one for each texel.
        return std::array<int, 4>{pixels->Row(0)[0], pixels->Row(0)[8], pixels->Row(2)[0], pixels->Row(2)[8]};
    };
    constexpr int kStride = 5;
    // With a stride of 5 the second row starts at byte 5 and gives 30, 40. If the stride were
    // ignored, padding bytes of 99 would turn up in the texture.
    const std::uint8_t plane[] = {10, 20, 99, 99, 99, 30, 40, 99, 99, 99};
    texture->UploadRows(plane, kStride);
    EXPECT_EQ(texels(), (std::array<int, 4>{10, 20, 30, 40}));
    constexpr int kTightRows = 1;
    const auto tight = Image::FromBytes(PixelFormat::R8, 2, 2, {1, 2, 3, 4}, kTightRows);
    ASSERT_TRUE(tight);
    // The unpack settings are context state that lasts beyond one upload. A row length of 5 left
    // over from the call before would make this one read past the image's four bytes.
    texture->Upload(*tight);
    EXPECT_EQ(texels(), (std::array<int, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(DrainGlErrors().empty());
}

// Samples the cube map along each axis and answers the six colours in GL's face order.
std::array<std::array<std::uint8_t, 4>, 6> SampleCubeAxes(test::GlContext& gl, const CubeTexture& cube) {
    static constexpr char kVertex[] = R"(#version 300 es
layout(location = 0) in highp vec4 position;
void main() { gl_Position = position; })";
    static constexpr char kFragment[] = R"(#version 300 es
uniform highp vec3 direction;
uniform lowp samplerCube cube;
out lowp vec4 colour;
void main() { colour = texture(cube, direction); })";
    // One triangle reaching out to 3 covers the whole target after clipping, so no quad is needed.
    static constexpr float kTriangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    static constexpr float kAxes[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::string error;
    auto program = Program::Build(kVertex, kFragment, {}, error);
    EXPECT_TRUE(program) << error;
    auto buffer = Buffer::Create();
    buffer.SetData(kTriangle, sizeof kTriangle, Buffer::Usage::staticDraw);
    auto mesh = VertexArray::Create();
    mesh.SetFloatAttribute(0, buffer, 3, 3 * sizeof(float), 0);
    gl.UseWindowTarget(1, 1);
    // Uniforms are set on the program in use, so this has to come before the glUniform calls.
    program->Use();
    glUniform1i(program->UniformLocation("cube"), 0);
    cube.Bind(0);
    std::array<std::array<std::uint8_t, 4>, 6> colours{};
    for (std::size_t face = 0; face < 6; ++face) {
        glUniform3fv(program->UniformLocation("direction"), 1, kAxes[face]);
        mesh.Draw(VertexArray::Primitive::triangles, 0, 3);
        const auto pixels = gl.ReadPixels();
        std::copy(pixels->Row(0), pixels->Row(0) + 4, colours[face].begin());
    }
    return colours;
}

TEST(PlatformGlCube, FacesKeepTheirTargetsAndTakeTheCubeFormat) {
    TDL_NEED_GL();
    std::string error;
    auto cube = CubeTexture::Allocate(PixelFormat::RGBA8, 1, 1, error);
    ASSERT_TRUE(cube);
    cube->SetFilters(TextureFilter::nearest, TextureFilter::nearestMipmapNearest);
    std::array<std::array<std::uint8_t, 4>, 6> expected{};
    for (int face = 0; face < 6; ++face) {
        // Gives 40, 80, up to 240: a different value for each face that still fits in a byte, so
        // faces that were swapped would show.
        const auto value = static_cast<std::uint8_t>(40 * (face + 1));
        // Odd faces come as RGB, even ones as grey: both are converted to the cube's RGBA.
        const auto image = face % 2 ? Image::FromBytes(PixelFormat::RGB8, 1, 1, {value, 7, 9, 0})
                                    : Image::FromBytes(PixelFormat::R8, 1, 1, {value, 0, 0, 0});
        // Face 1 is RGB and expects 80, 7, 9, 255; face 2 is grey and expects 120 in all three
        // colours. Neither source has alpha, so it is filled in as opaque.
        expected[static_cast<std::size_t>(face)] = face % 2 ? std::array<std::uint8_t, 4>{value, 7, 9, 255}
                                                            : std::array<std::uint8_t, 4>{value, value, value, 255};
        cube->Upload(static_cast<CubeTexture::Face>(face), *image);
    }
    EXPECT_EQ(SampleCubeAxes(*gl, *cube), expected);
    EXPECT_TRUE(DrainGlErrors().empty());
}

}  // namespace
}  // namespace tdl::platform::gl
