/*
 * Checks the targets that drawing goes to: the order of rows when pixels are read back, offscreen
 * framebuffers and who owns them, and windows opened through SDL. The first tests use the shared
 * context directly. The window tests make a context of their own through SDL, so their fixture
 * selects a driver that needs no display beforehand and makes the shared context current again
 * afterwards. Refused sizes are checked by their message as well as by the failure.
 */
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Gl/RenderTarget.h"
#include "Platform/Gl/SdlWindowContext.h"
#include "support/GlContext.h"

namespace tdl::platform::gl {
namespace {

using test::GlContext;

TEST(PlatformGl, ReadPixelsGivesTheBottomRowFirst) {
    auto* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    const auto& target = gl->UseWindowTarget(3, 4);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL counts rows from the bottom, and so does the image: the scissor's upper row is its last.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, target.Height() - 1, target.Width(), 1);
    // An alpha of 0.5 is stored in 8 bits as 127.5 rounded to 128, which is the value expected
    // below.
    glClearColor(1.0f, 0.0f, 0.0f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor also limits glClear, so left on it would confine later clears in the shared
    // context to one row.
    glDisable(GL_SCISSOR_TEST);

    const auto pixels = gl->ReadPixels();
    ASSERT_TRUE(pixels);
    ASSERT_EQ(pixels->Width(), 3);
    ASSERT_EQ(pixels->Height(), 4);
    for (int x = 0; x < 3; ++x) {
        const std::uint8_t* top = pixels->Row(3) + x * 4;
        const std::uint8_t* bottom = pixels->Row(0) + x * 4;
        EXPECT_EQ(top[0], 255);
        EXPECT_EQ(top[3], 128);
        EXPECT_EQ(bottom[2], 255);
        EXPECT_EQ(bottom[0], 0);
    }
}

TEST(PlatformGl, OffscreenTargetRefusesSizesNoFramebufferCanHave) {
    auto* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    struct Case {
        const char* name;
        int width;
        int height;
    } const cases[] = {
        {"ZeroWidth", 0, 8},
        {"ZeroHeight", 8, 0},
        {"NegativeWidth", -4, 8},
        {"BeyondTheLimit", 1 << 20, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(RenderTarget::CreateOffscreen(c.width, c.height, error).has_value());
        EXPECT_NE(error.find(std::to_string(c.width) + "x" + std::to_string(c.height)), std::string::npos) << error;
    }
    // A refused size must not leave an error pending in GL, where a later, unrelated check would
    // pick it up.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The name has one owner at a time. Destroying the moved-from target must not delete the
// framebuffer, and assigning an empty target over the owner must delete it at once.
TEST(PlatformGl, MovedTargetOwnsTheFramebufferOnce) {
    auto* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    std::string error;
    auto made = RenderTarget::CreateOffscreen(2, 2, error);
    ASSERT_TRUE(made.has_value()) << error;
    const unsigned name = made->Framebuffer();
    RenderTarget kept = std::move(*made);
    EXPECT_EQ(made->Framebuffer(), 0u);
    made.reset();
    EXPECT_TRUE(glIsFramebuffer(name));
    kept = RenderTarget();
    EXPECT_FALSE(glIsFramebuffer(name));
}

class PlatformSdlWindow : public testing::Test {
protected:
    void SetUp() override {
        test::KeepGlDriverLoaded();
        // SDL reads this variable when its video part starts, so it has to be set before a test
        // creates its window.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    // The test's window is a local of its body and is already gone when this runs.
    void TearDown() override {
        // The shared EGL context stays the current one for the next test.
        if (auto* gl = GlContext::Shared()) gl->MakeCurrent();
    }
};

TEST_F(PlatformSdlWindow, OpensAtTheAskedSizeAndTitle) {
    std::string error;
    auto window = SdlWindowContext::Create("Tandrel \xc3\xa9", 320, 200, error);
    ASSERT_TRUE(window) << error;
    EXPECT_STREQ(SDL_GetWindowTitle(window->Window()), "Tandrel \xc3\xa9");
    const RenderTarget target = window->Target();
    // Framebuffer 0 is the window's own surface, which GL provides and nobody has to delete.
    EXPECT_EQ(target.Framebuffer(), 0u);
    EXPECT_EQ(target.Width(), 320);
    EXPECT_EQ(target.Height(), 200);
    target.Bind();
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    // Read before the swap, because the back buffer's content is undefined after it.
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    window->Swap();
}

TEST_F(PlatformSdlWindow, RefusesSizesNoWindowCanHave) {
    struct Case {
        const char* name;
        int width;
        int height;
        const char* message;
    } const cases[] = {
        {"Zero", 0, 600, "no window can be 0x600 pixels (each side from 1 to 16384)"},
        {"Negative", 800, -1, "no window can be 800x-1 pixels (each side from 1 to 16384)"},
        {"Huge", 100000, 600, "no window can be 100000x600 pixels (each side from 1 to 16384)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SdlWindowContext::Create("x", c.width, c.height, error));
        EXPECT_EQ(error, c.message);
    }
}

}  // namespace
}  // namespace tdl::platform::gl
