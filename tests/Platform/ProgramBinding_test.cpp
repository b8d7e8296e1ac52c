#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Platform/Gl/Buffer.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Program.h"
#include "Platform/Gl/ProgramBinding.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/VertexArray.h"
#include "support/GlContext.h"

namespace tdl::platform::gl {
namespace {

using Rgba = std::array<std::uint8_t, 4>;

// A program that fills what it draws with its `colour` uniform.
Program Filling() {
    static constexpr char kVertex[] = R"(#version 300 es
layout(location = 0) in highp vec4 position;
void main() { gl_Position = position; })";
    static constexpr char kFragment[] = R"(#version 300 es
uniform lowp vec4 colour;
out lowp vec4 result;
void main() { result = colour; })";
    std::string error;
    std::optional<Program> program = Program::Build(kVertex, kFragment, {}, error);
    EXPECT_TRUE(program) << error;
    return std::move(*program);
}

void SetColour(const Program& program, const Rgba& colour) {
    program.SetUniform(program.UniformLocation("colour"),
                       glm::vec4(colour[0], colour[1], colour[2], colour[3]) / 255.f);
}

// One triangle over the whole clip square.
struct Cover {
    static constexpr float kTriangle[] = {-1, -1, 0, 3, -1, 0, -1, 3, 0};
    Buffer buffer = Buffer::Create();
    VertexArray mesh = VertexArray::Create();

    Cover() {
        buffer.SetData(kTriangle, sizeof kTriangle, Buffer::Usage::staticDraw);
        mesh.SetFloatAttribute(0, buffer, 3, 3 * sizeof(float), 0);
    }
};

// Clears the 1 × 1 window target, draws the cover with `program` made current as a draw
// makes it, and reads the pixel.
Rgba DrawnWith(test::GlContext& gl, const Cover& cover, const Program& program) {
    ClearBound(0, 0, 0, 0);
    program.Use();
    cover.mesh.Draw(VertexArray::Primitive::triangles, 0, 3);
    const auto pixels = gl.ReadPixels();
    const std::uint8_t* p = pixels->Row(0);
    return {p[0], p[1], p[2], p[3]};
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Each case draws with the red program, lets something change GL's program behind the
// record's back, and draws with the program it answers: the pixel must be that program's
// colour, not what was in use before.
struct StaleCase {
    const char* name;
    std::function<const Program&(std::optional<Program>& red, const Program& green, std::optional<Program>& made)>
        between;
    Rgba expected;
};

const StaleCase kStaleCases[] = {
    // A program deleted while in use stays in use until another one is made current: the
    // next one made, maybe under a name freed before, is drawn with.
    {"DeletedInUse",
     [](std::optional<Program>& red, const Program&, std::optional<Program>& made) -> const Program& {
         red.reset();
         DeleteQueuedGlNames();
         made = Filling();
         SetColour(*made, kBlue);
         return *made;
     },
     kBlue},
    // A context made current may have any program in use, here none, as a new one has.
    {"ContextMadeCurrent",
     [](std::optional<Program>& red, const Program&, std::optional<Program>&) -> const Program& {
         glUseProgram(0);
         EXPECT_TRUE(test::GlContext::Shared()->MakeCurrent());
         return *red;
     },
     kRed},
    // Code that uses a program past the record drops it.
    {"UsedPastTheRecord",
     [](std::optional<Program>& red, const Program& green, std::optional<Program>&) -> const Program& {
         glUseProgram(green.Id());
         ProgramBinding::Forget();
         return *red;
     },
     kRed},
    // Setting another program's uniform makes that program current.
    {"AnotherProgramsUniformSet",
     [](std::optional<Program>& red, const Program& green, std::optional<Program>&) -> const Program& {
         SetColour(green, kGreen);
         return *red;
     },
     kRed},
};

TEST(PlatformGlProgramBinding, ADrawAfterAChangeUsesTheProgramAskedFor) {
    auto* gl = test::GlContext::Shared();
    if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
    DeleteQueuedGlNames();
    DrainGlErrors();
    gl->UseWindowTarget(1, 1);
    const Cover cover;
    const Program green = Filling();
    SetColour(green, kGreen);
    for (const StaleCase& c : kStaleCases) {
        SCOPED_TRACE(c.name);
        std::optional<Program> red = Filling();
        SetColour(*red, kRed);
        ASSERT_EQ(DrawnWith(*gl, cover, *red), kRed);
        std::optional<Program> made;
        const Program& wanted = c.between(red, green, made);
        EXPECT_EQ(DrawnWith(*gl, cover, wanted), c.expected);
    }
    EXPECT_TRUE(DrainGlErrors().empty());
}

}  // namespace
}  // namespace tdl::platform::gl
