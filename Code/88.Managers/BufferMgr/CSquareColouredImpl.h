#pragma once

#include <glm/mat4x4.hpp>
#include <memory>
#include <string>

#include "90.Utility/Math/ColourRGBA.h"

namespace tdl {

namespace platform::gl {
class Mesh;
}
class CSquareColouredImplShader;

// A unit square, (0, 0) to (1, 1), in one flat colour: the render manager fills the window
// around the scene with it. Blending, depth and the bound framebuffer are the caller's.
// GL thread only.
class CSquareColouredImpl {
public:
    // Builds the square; its program waits for the first draw. Needs a current context.
    CSquareColouredImpl();
    ~CSquareColouredImpl();

    // Draws the square placed by `matrix`; colour channels 0..255.
    void Render(const glm::mat4& matrix, const CoreMath::Colour& colour);

    static const std::string& VertexSource();
    static const std::string& FragmentSource();

private:
    std::shared_ptr<platform::gl::Mesh> mesh;
    std::shared_ptr<CSquareColouredImplShader> shader;
};

}  // namespace tdl
