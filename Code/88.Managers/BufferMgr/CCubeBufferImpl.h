#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "90.Utility/Math/ColourRGBA.h"

namespace tdl {

namespace platform::gl {
class CubeTexture;
class Mesh;
}  // namespace platform::gl
class CubeBufferShaderImpl;
class TextureCube;

// The skybox cube, -1 to 1 on every axis, sampled in the direction of each point, with its
// own program. GL thread only.
class CCubeBufferImpl {
public:
    // Builds the cube and its program. Needs a current context.
    CCubeBufferImpl();
    ~CCubeBufferImpl();

    // The draw of a skybox (the cube buffer's): its own cube taken into `impl` when it is
    // empty, placed by `matrix` (the camera's skybox matrix, no translation), tinted by
    // `colour`; nothing while the cube map has no texture.
    static void RenderObject(std::shared_ptr<CCubeBufferImpl>& impl, const glm::mat4& matrix, TextureCube& cube,
                             const CoreMath::Colour& colour);
    // Draws the cube under `matrix` with the cube map, alpha-blended in `colour` (channels
    // 0..255); nothing for an alpha of 0 or less.
    void Render(const glm::mat4& matrix, const platform::gl::CubeTexture& cube, const CoreMath::Colour& colour);

    static const std::string& VertexSource();
    static const std::string& FragmentSource();

private:
    void Draw(const glm::mat4& matrix, const platform::gl::CubeTexture& cube, const glm::vec4& tint);

    std::shared_ptr<platform::gl::Mesh> mesh;
    std::shared_ptr<CubeBufferShaderImpl> shader;
};

}  // namespace tdl
