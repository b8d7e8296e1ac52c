#include "88.Managers/BufferMgr/RenderResource.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/vec3.hpp>

#include "Platform/Gl/FramebufferRestore.h"

namespace tdl {

namespace {

constexpr float kNear = -100.f;
constexpr float kFar = 100.f;
constexpr float kHalf = 0.5f;

}  // namespace

std::optional<CBufferMgr::RenderResource> CBufferMgr::RenderResource::Build(int width, int height, std::string& error) {
    // Making the framebuffers binds them; the caller's target stays bound.
    const platform::gl::FramebufferRestore callersTarget;
    RenderResource resource;
    for (auto& texture : resource.textures) {
        auto allocated = platform::gl::Texture2D::Allocate(platform::PixelFormat::RGBA8, width, height, error);
        if (!allocated) return std::nullopt;
        texture = std::make_shared<platform::gl::Texture2D>(std::move(*allocated));
    }
    for (std::size_t k = 0; k < resource.framebuffers.size(); ++k) {
        auto framebuffer = platform::gl::Framebuffer::Create(width, height);
        framebuffer.AttachColour(*resource.textures[k]);
        resource.framebuffers[k] = std::make_shared<platform::gl::Framebuffer>(std::move(framebuffer));
    }
    resource.transformationProjectionMatrix = TargetMatrix(width, height);
    return resource;
}

glm::mat4 CBufferMgr::RenderResource::TargetMatrix(int width, int height) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // A camera at the rectangle's centre looking down -z with y pointing down: its
    // transformation inverted is the view, which glm's look-at gives at once.
    const glm::vec3 eye(w * kHalf, h * kHalf, 1.f);
    const glm::vec3 target(w * kHalf, h * kHalf, 0.f);
    const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0.f, -1.f, 0.f));
    const glm::mat4 projection = glm::ortho(-w * kHalf, w * kHalf, -h * kHalf, h * kHalf, kNear, kFar);
    return projection * view;
}

}  // namespace tdl
