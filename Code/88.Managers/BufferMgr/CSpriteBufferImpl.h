#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "88.Managers/BufferMgr/SpritePass.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

namespace platform::gl {
class Mesh;
class Texture2D;
}  // namespace platform::gl
struct SpriteDraw;

// The quad every sprite is drawn with: local (0, 0) to (width, height), texture coordinate
// v = 1 at local y = 0 so that local y runs down the picture. GL thread only.
class CSpriteBufferImpl {
public:
    // Builds the quad. Needs a current context.
    CSpriteBufferImpl(float width, float height, bool flipX, bool flipY);
    ~CSpriteBufferImpl();

    // The draw of an object's picture (the sprite buffer's) with this quad, scaled to the
    // picture's size and placed by the object's world-view-projection. An on-camera object
    // draws without the depth test, which then follows "objectDepthTest" again.
    void RenderObject(const SpriteDraw& draw, const std::vector<SpritePass>& passes) const;

    const platform::gl::Mesh& Mesh() const { return *mesh; }
    float Width() const { return width; }
    float Height() const { return height; }

private:
    // Draws the picture with the quad under `matrix` in the draw's colour: through
    // the built-in sprite program without passes, through the one program of a single pass,
    // through the passes in turn (the last first, off screen) otherwise.
    void Render(const SpriteDraw& draw, const glm::mat4& matrix, const std::vector<SpritePass>& passes) const;
    void Draw(const SpriteDraw& draw, const glm::mat4& matrix, const std::vector<SpritePass>& passes) const;
    void DrawDefault(const SpriteDraw& draw, const glm::mat4& matrix) const;
    void DrawChained(const platform::gl::Texture2D& source, CoreMath::Vector2<int> size, const glm::mat4& matrix,
                     const glm::vec4& colour, const std::vector<SpritePass>& passes) const;

    float width;
    float height;
    bool flipX;
    bool flipY;
    std::shared_ptr<platform::gl::Mesh> mesh;
};

}  // namespace tdl
