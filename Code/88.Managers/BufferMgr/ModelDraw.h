#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace tdl {

// One frame's draw of a model object, as the object fills it: the camera's view and
// projection for its camera relationship, its world matrix and world colour (channels
// 0..1), whether lights act on it, and then every light of the scene where the view puts it
// and in its colour (channels 0..1).
struct ModelDraw {
    struct Light {
        glm::vec4 position{0.f};
        glm::vec4 colour{0.f};
    };

    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::mat4 world{1.f};
    glm::vec4 colour{1.f};
    bool lit = false;
    std::vector<Light> lights;
};

}  // namespace tdl
