/*
 * Checks the single-colour square by drawing it into a small cleared window target and reading the
 * pixels back, and hands its two shader sources to an external compiler when one is installed.
 * Drawing goes through one helper that fixes the target, clear colour and blending before the
 * square is rendered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "88.Managers/BufferMgr/CSquareColouredImpl.h"
#include "88.Managers/ResourceMgrs/Shaders/ProgramDrawing.h"
#include "Platform/Gl/RenderState.h"

namespace tdl {
namespace {

using test::Pixel;
using test::Rgba;

class SquareColouredTest : public test::ProgramDrawingTest {
protected:
    // The square drawn into a cleared `size` × `size` target with blending off, so the
    // program's output is what is read.
    platform::Image Drawn(const glm::mat4& matrix, const CoreMath::Colour& colour, int size) {
        constexpr std::int32_t kOne = 1, kZero = 0, kAdd = 32774;
        gl->UseWindowTarget(size, size);
        platform::gl::ClearBound(0, 0, 0, 0);
        // Source × 1 + destination × 0, for colour and alpha alike, so an alpha of 128 is stored
        // as it left the shader.
        platform::gl::ApplyBlend(kOne, kZero, kAdd, kOne, kZero, kAdd);
        CSquareColouredImpl square;
        square.Render(matrix, colour);
        return *gl->ReadPixels();
    }
};

TEST_F(SquareColouredTest, ColourArrivesDividedBy255) {
    // Maps 0..1 to -1..1 as 2x - 1, so the unit square fills the target's single pixel.
    const glm::mat4 fill{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -1, -1, 0, 1};
    EXPECT_EQ(Pixel(Drawn(fill, {255, 0, 0, 128}, 1), 0, 0), (Rgba{255, 0, 0, 128}));
}

TEST_F(SquareColouredTest, IdentityCoversTheUpperRightQuarterOfClipSpace) {
    const auto image = Drawn(glm::mat4(1.f), {0, 255, 0, 255}, 4);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Identity leaves the square at 0..1 of clip space: of 4 pixels, number 2 has its
            // centre at 0.25, inside, and number 1 at -0.25, outside.
            const bool inside = x >= 2 && y >= 2;  // rows bottom first
            const Rgba expected = inside ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0};
            EXPECT_EQ(Pixel(image, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(SquareColouredTest, SourcesPassTheReferenceCompiler) {
    if (!test::HasReferenceCompiler()) GTEST_SKIP() << "glslangValidator is not installed";
    EXPECT_EQ(test::ReferenceCompilerComplaint(CSquareColouredImpl::VertexSource(), "vert"), "");
    EXPECT_EQ(test::ReferenceCompilerComplaint(CSquareColouredImpl::FragmentSource(), "frag"), "");
}

}  // namespace
}  // namespace tdl
