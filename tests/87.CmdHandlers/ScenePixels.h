#pragma once

#include <array>
#include <cstdlib>
#include <string>

#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {

// What the tests of whole scenes drawn by the engine's render step read back.
using ScenePixel = std::array<int, 4>;

// The window's pixel at (x, y), y counted from the top, after the render step.
inline ScenePixel SceneAt(ScriptRunner& runner, const GlContext& gl, int x, int y) {
    runner.Render();
    const auto pixels = gl.ReadPixels();
    if (!pixels) return {};
    const std::uint8_t* p = pixels->Row(pixels->Height() - 1 - y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Each channel within `tolerance`.
inline bool ScenePixelsNear(const ScenePixel& a, const ScenePixel& b, int tolerance) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    }
    return true;
}

// IPAGothic as Data/Fonts/gothic.ttf of `project`, and the shared GL context drawing into a
// window of `width` x `height`; why Japanese text cannot be drawn here, empty when it can.
inline std::string PrepareGothicDrawing(TempProject& project, GlContext*& gl, int width, int height) {
    gl = GlContext::Shared();
    if (!gl) return GlContext::WhyUnavailable();
    if (std::string why = MissingTestFont(TestFont::ipaGothic); !why.empty()) return why;
    project.Write("Data/Fonts/gothic.ttf", ReadTestFont(TestFont::ipaGothic));
    gl->UseWindowTarget(width, height);
    return {};
}

// After the engine is gone: the GL state the next test starts from.
inline void ReleaseSceneGl() {
    platform::gl::SetDepthTest(false);
    platform::gl::DrainGlErrors();
    platform::gl::DeleteQueuedGlNames();
}

}  // namespace tdl::test
