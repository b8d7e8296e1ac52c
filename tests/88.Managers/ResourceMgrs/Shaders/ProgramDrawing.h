#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <vector>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Shader.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Gl/VertexArray.h"
#include "support/GlContext.h"
#include "support/ShellCommand.h"

namespace tdl::test {

using Rgba = std::array<std::uint8_t, 4>;

// A texture of RGBA pixels given bottom row first, sampled at its texel centres.
inline platform::gl::Texture2D TextureOf(int width, int height, const std::vector<Rgba>& pixels) {
    std::vector<std::uint8_t> bytes;
    for (const auto& pixel : pixels) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
    auto image = platform::Image::FromBytes(platform::PixelFormat::RGBA8, width, height, std::move(bytes));
    std::string error;
    auto texture = platform::gl::Texture2D::FromImage(*image, error);
    texture->SetFilters(platform::gl::TextureFilter::nearest, platform::gl::TextureFilter::nearest);
    return std::move(*texture);
}
inline platform::gl::Texture2D Plain(const Rgba& pixel) { return TextureOf(1, 1, {pixel}); }

// Draws the unit quad through an engine program into the window target, `width` ×
// `height`, and reads the pixels back (bottom row first): the quad fills the target,
// texture coordinate (0, 0) at the bottom left, blending off so the program's output is
// what is read.
inline std::optional<platform::Image> DrawQuad(GlContext& gl, const NShader_SpriteImpl& program, int width, int height,
                                               const glm::vec4& colour = glm::vec4(1.f)) {
    constexpr std::int32_t kOne = 1, kZero = 0, kAdd = 32774;
    gl.UseWindowTarget(width, height);
    platform::gl::ClearBound(0, 0, 0, 0);
    platform::gl::ApplyBlend(kOne, kZero, kAdd, kOne, kZero, kAdd);
    static constexpr float kQuad[] = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 0, 1, 1};
    auto buffer = platform::gl::Buffer::Create();
    buffer.SetData(kQuad, sizeof kQuad, platform::gl::Buffer::Usage::staticDraw);
    auto mesh = platform::gl::VertexArray::Create();
    constexpr int kStride = 5 * sizeof(float);
    mesh.SetFloatAttribute(NShader_SpriteImpl::kPositionLocation, buffer, 3, kStride, 0);
    mesh.SetFloatAttribute(NShader_SpriteImpl::kTextureCoordinatesLocation, buffer, 2, kStride, 3 * sizeof(float));
    // Quad (0, 0)..(1, 1) onto the whole clip square.
    const glm::mat4 toClip{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    program.SetTransformationProjectionMatrix(toClip);
    program.SetColour(colour);
    mesh.Draw(platform::gl::VertexArray::Primitive::triangleStrip, 0, 4);
    return gl.ReadPixels();
}

inline Rgba Pixel(const platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.Row(y) + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// Tests of programs on the shared GL context.
class ProgramDrawingTest : public testing::Test {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        platform::gl::DrainGlErrors();
    }
    void TearDown() override {
        if (!gl) return;
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
    }

    std::optional<platform::Image> Draw(const NShader_SpriteImpl& program, int width, int height,
                                        const glm::vec4& colour = glm::vec4(1.f)) {
        return DrawQuad(*gl, program, width, height, colour);
    }

    GlContext* gl = nullptr;
};

// What the reference compiler says of one stage's text (the version line put in front as
// the program does); empty when it takes the text. `stage` is "vert" or "frag".
inline std::string ReferenceCompilerComplaint(const std::string& text, const char* stage) {
    const std::string file = ::testing::TempDir() + "tdl_glsl_" + std::to_string(::getpid()) + "." + stage;
    std::ofstream(file) << platform::gl::Shader::PrepareSource(text);
    const auto run = RunShellCommand("glslangValidator " + ShellQuoted(file) + " 2>&1");
    std::remove(file.c_str());
    return run.exitCode == 0 ? std::string() : run.output;
}
inline bool HasReferenceCompiler() { return RunShellCommand("command -v glslangValidator").exitCode == 0; }

// Channels within one step of rounding.
MATCHER_P(NearRgba, expected, "") {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(static_cast<int>(arg[i]) - static_cast<int>(expected[i])) > 1) return false;
    }
    return true;
}

}  // namespace tdl::test
