#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "88.Managers/RenderMgr/GLState/BlendMode.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/Video/ChromaKey.h"

namespace tdl {

// One frame's draw of a movie's picture, as the movie object fills it: its world-view-
// projection, its world colour (channels 0..1), its blend mode and chroma key, whether it
// sits on the camera (drawn without the depth test) and whether object shaders take the
// picture's place.
struct VideoDraw {
    glm::mat4 matrix{1.f};
    glm::vec4 colour{1.f};
    BlendMode blend = BlendAlpha;
    ChromaKey key;
    bool onCamera = false;
    bool objectShaders = false;
};

}  // namespace tdl
