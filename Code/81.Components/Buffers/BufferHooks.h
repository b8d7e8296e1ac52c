#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "81.Components/Buffers/SpritePass.h"

namespace tdl {

class CCubeBufferImpl;
class CSpriteBufferImpl;
class NObj;
class TextureCube;

// How the render buffers reach the GPU side the buffer manager owns. The buffer manager
// installs the parts while it exists; left empty, nothing is drawn.
struct BufferHooks {
    // Draws the object's picture through the passes (none: the built-in sprite program),
    // taking the shared quad into `impl` first when it is empty.
    std::function<void(std::shared_ptr<CSpriteBufferImpl>& impl, NObj& obj, std::vector<SpritePass> passes)>
        renderSprite;
    // Draws the skybox cube with the cube map, building `impl` first when it is empty.
    std::function<void(std::shared_ptr<CCubeBufferImpl>& impl, NObj& skybox, TextureCube& cube)> renderCube;

    // The process-wide hooks; core thread only.
    static BufferHooks& Installed();
};

}  // namespace tdl
