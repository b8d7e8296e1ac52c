#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "81.Components/SpriteAnimation/TextureInfo.h"
#include "88.Managers/BufferMgr/SpritePass.h"

namespace tdl {

namespace platform::gl {
class Mesh;
class Texture2D;
}  // namespace platform::gl
class CMask;
class CRenderable;
class CSpriteAnimationCtrl;
class NObj;
class NState_Abstract;
struct BlendMode;

// The quad every sprite is drawn with: local (0, 0) to (width, height), texture coordinate
// v = 1 at local y = 0 so that local y runs down the picture. GL thread only.
class CSpriteBufferImpl {
public:
    // Builds the quad. Needs a current context.
    CSpriteBufferImpl(float width, float height, bool flipX, bool flipY);
    ~CSpriteBufferImpl();

    // The draw of an object's picture (the sprite buffer's): the shared quad taken into
    // `impl` when it is empty, scaled to the picture's size and placed by the object's
    // world-view-projection. An on-camera object draws without the depth test, which then
    // follows "objectDepthTest" again.
    static void RenderObject(std::shared_ptr<CSpriteBufferImpl>& impl, NObj& obj, std::vector<SpritePass> passes);

    const platform::gl::Mesh& Mesh() const { return *mesh; }
    float Width() const { return width; }
    float Height() const { return height; }

private:
    // The state's components a render uses, each null when the state lacks it.
    struct Found {
        NState_Abstract& state;
        CSpriteAnimationCtrl* animation;
        CMask* mask;
        const CRenderable* renderable;
    };
    // What a draw takes of the object's state, looked up once.
    struct Parts {
        NState_Abstract& state;
        CSpriteAnimationCtrl& animation;
        CMask& mask;
        const BlendMode& blendMode;
    };

    // Draws the state's picture (its sprite animation's current one) with the quad under
    // `matrix` in `colour` (channels 0..1): through the built-in sprite program without
    // passes, through the one program of a single pass, through the passes in turn (the last
    // first, off screen) otherwise.
    void Render(const Found& found, const TextureInfo& picture, const glm::mat4& matrix, const glm::vec4& colour,
                const std::vector<SpritePass>& passes) const;
    void Draw(const Parts& parts, const TextureInfo& picture, const glm::mat4& matrix, const glm::vec4& colour,
              const std::vector<SpritePass>& passes) const;
    void DrawDefault(const Parts& parts, const TextureInfo& current, const glm::mat4& matrix,
                     const glm::vec4& colour) const;
    void DrawChained(const platform::gl::Texture2D& source, CoreMath::Vector2<int> size, const glm::mat4& matrix,
                     const glm::vec4& colour, const std::vector<SpritePass>& passes) const;

    float width;
    float height;
    bool flipX;
    bool flipY;
    std::shared_ptr<platform::gl::Mesh> mesh;
};

}  // namespace tdl
