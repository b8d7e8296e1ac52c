#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "81.Components/SpriteAnimation/TextureInfo.h"
#include "88.Managers/RenderMgr/GLState/BlendMode.h"

namespace tdl {

class SpriteSource;

// One frame's draw of an object's picture, as the object fills it: its world-view-
// projection, its world colour (channels 0..1), the picture it shows now, its blend mode,
// whether it sits on the camera (drawn without the depth test), and what the draw asks of
// the object only once it draws.
struct SpriteDraw {
    SpriteSource& source;
    glm::mat4 wvp{1.f};
    glm::vec4 colour{1.f};
    TextureInfo picture;
    BlendMode blend;
    bool onCamera = false;
};

}  // namespace tdl
