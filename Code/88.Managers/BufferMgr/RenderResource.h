#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <memory>
#include <optional>

#include "88.Managers/BufferMgr/BufferMgr.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

// Two off-screen RGBA8 targets of one pixel size, for drawing a picture through several
// programs in turn: framebuffer k draws into texture k.
struct CBufferMgr::RenderResource {
    // Needs a current context; nothing when the size is not one a texture can have (the
    // reason in `error`).
    static std::optional<RenderResource> Build(int width, int height, std::string& error);

    // Maps the world rectangle (0, 0)-(width, height) onto the whole target, y downwards
    // and x leftwards (world x = 0 lands on the right edge).
    static glm::mat4 TargetMatrix(int width, int height);

    std::array<std::shared_ptr<platform::gl::Framebuffer>, 2> framebuffers;
    std::array<std::shared_ptr<platform::gl::Texture2D>, 2> textures;
    glm::mat4 transformationProjectionMatrix{1.f};
};

}  // namespace tdl
