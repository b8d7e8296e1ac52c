#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/CSquareColouredImpl.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "88.Managers/RenderMgr/Letterbox.h"
#include "88.Managers/RenderMgr/RenderBufferImpl.h"
#include "88.Managers/RenderMgr/RenderCamera.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Gl/ClearFramebuffer.h"
#include "Platform/Gl/Framebuffer.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Gl/Renderbuffer.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Gl/WindowTarget.h"

// The frame: the scene target, the final picture fitted into the window, screenshots and
// the automatic shader's target.

namespace tdl {

namespace {

constexpr float kChannelMax = 255.f;

// Whole channels from 0 to 255 and full alpha: drawn over anything with alpha blending, the
// colour replaces what was there, to the same bytes a clear writes.
bool IsOpaqueWholeColour(const CoreMath::Colour& colour) {
    const auto whole = [](float channel) {
        return channel >= 0.f && channel <= kChannelMax && std::floor(channel) == channel;
    };
    return colour.a == kChannelMax && whole(colour.r) && whole(colour.g) && whole(colour.b);
}

void ClearBoundColour(const CoreMath::Colour& colour) {
    const glm::vec4 unit = ToUnitColour(colour);
    platform::gl::ClearFramebuffer(unit.r, unit.g, unit.b, unit.a);
}

// Both completeness answers; the incomplete ones go to the error output.
bool check_framebuffer_status(const platform::gl::Framebuffer& framebuffer) {
    const unsigned read = framebuffer.ReadStatus();
    const unsigned draw = framebuffer.DrawStatus();
    if (read != platform::gl::Framebuffer::kComplete) {
        platform::OutputLine(platform::OutputChannel::Error) << "framebuffer status read error:" << read;
    }
    if (draw != platform::gl::Framebuffer::kComplete) {
        platform::OutputLine(platform::OutputChannel::Error) << "framebuffer status draw error:" << draw;
    }
    return read == platform::gl::Framebuffer::kComplete && draw == platform::gl::Framebuffer::kComplete;
}

// A colour target of the game size, and a framebuffer drawing into it (and the depth
// buffer when one is given); none, reported, when GL refuses.
struct Target {
    std::shared_ptr<platform::gl::Texture2D> texture;
    std::shared_ptr<platform::gl::Framebuffer> framebuffer;
};

std::optional<Target> MakeTarget(int width, int height, const platform::gl::Renderbuffer* depth) {
    std::string error;
    auto texture = platform::gl::Texture2D::Allocate(platform::PixelFormat::RGBA8, width, height, error);
    if (!texture) {
        LogOrPrint(fmt::format("the render target cannot be made: {}", error), LOG_ERROR);
        return std::nullopt;
    }
    Target target{std::make_shared<platform::gl::Texture2D>(std::move(*texture)),
                  std::make_shared<platform::gl::Framebuffer>(platform::gl::Framebuffer::Create(width, height))};
    target.framebuffer->AttachColour(*target.texture);
    if (depth) target.framebuffer->AttachDepth(*depth);
    if (!TDL_CHECK_AS_IN(check_framebuffer_status(*target.framebuffer), "check_framebuffer_status(*frame_buffer)",
                         "Init")) {
        return std::nullopt;
    }
    return target;
}

}  // namespace

bool CRenderMgr::Init(int width, int height) {
    CheckRendererStatusForced(__FILE__, __LINE__);
    std::string error;
    auto depth =
        platform::gl::Renderbuffer::Allocate(platform::gl::Renderbuffer::Format::depth32f, width, height, error);
    if (!depth) {
        LogOrPrint(fmt::format("the render target cannot be made: {}", error), LOG_ERROR);
        return false;
    }
    auto depthBuffer = std::make_shared<platform::gl::Renderbuffer>(std::move(*depth));
    std::optional<Target> scene = MakeTarget(width, height, depthBuffer.get());
    if (!scene) return false;
    CheckRendererStatusForced(__FILE__, __LINE__);
    std::optional<Target> automatic = MakeTarget(width, height, nullptr);
    if (!automatic) return false;
    CheckRendererStatusForced(__FILE__, __LINE__);
    std::shared_ptr<BufferImpl> quad = BufferImpl::Create(width, height);
    if (!quad) return false;

    // Replaced together: a picture nothing draws into is never shown.
    _rendertex = std::move(scene->texture);
    _depth_buffer = std::move(depthBuffer);
    _frame_buffer = std::move(scene->framebuffer);
    _rendertex_shader_auto = std::move(automatic->texture);
    _frame_buffer_shader_auto = std::move(automatic->framebuffer);
    _buffer_impl = std::move(quad);
    CGLState::GetInstance().SceneOpacity().Forget();
    ClearPostShaders();
    _post_shaders = std::make_shared<CShaderCtrl>();
    // The first point where a context is sure to be current: GL's blending is made to match
    // the cache.
    CGLState::ForgetAppliedBlendMode();
    CGLState::SetBlendMode(BlendAlpha);
    return true;
}

CoreMath::Vector2<int> CRenderMgr::GetTargetSize() const {
    return _rendertex ? CoreMath::Vector2<int>{_rendertex->Width(), _rendertex->Height()} : CoreMath::Vector2<int>{};
}

bool CRenderMgr::HasSceneTarget() const { return _frame_buffer && _rendertex; }

platform::gl::WindowTarget CRenderMgr::GetDefaultFramebuffer() { return platform::gl::WindowTarget::Current(); }

void CRenderMgr::BindForRendering() {
    if (!TDL_CHECK_AS_IN(_frame_buffer && _rendertex, "_frame_buffer && _rendertex", "BindForRendering")) return;
    _frame_buffer->Bind();
}

bool CRenderMgr::ClearRender() {
    const CoreMath::Colour clear = CoreHelper::SysVars().clear.getCurVal(true);
    if (!TDL_CHECK_AS_IN(_frame_buffer && _rendertex, "_frame_buffer && _rendertex", "ClearRender")) return false;
    CGLState::SetDepthTest(true, true);
    platform::gl::SetDepthWrites(true);
    platform::gl::SetDepthFunctionLessOrEqual();
    _frame_buffer->Bind();
    const glm::vec4 unit = ToUnitColour(clear);
    platform::gl::ClearBound(unit.r, unit.g, unit.b, unit.a);
    CGLState::GetInstance().SceneOpacity().Cleared(unit.a, CGLState::AppliedBlendMode(),
                                                   platform::gl::TranslucentClearColourCount());
    return true;
}

bool CRenderMgr::Render() {
    SysVars& settings = CoreHelper::SysVars();
    const bool allowRender = settings.allow_render.getCurVal(true);
    CheckRendererStatusForced(__FILE__, __LINE__);
    const CoreMath::Colour clear = settings.clear.getCurVal(true);
    // Before Init there is no scene target to draw into.
    if (allowRender && _frame_buffer) {
        std::ignore = ClearRender();
        CGLState::SetDepthTest(true);
        RenderEntities();
    }
    CheckRendererStatusForced(__FILE__, __LINE__);
    CGLState::SetDepthTest(false);
    const platform::gl::WindowTarget window = GetDefaultFramebuffer();
    window.Bind();
    const CoreMath::Vector2<int> windowSize{window.Width(), window.Height()};
    if (!_square) _square = std::make_shared<CSquareColouredImpl>();
    CGLState::SetBlendMode(BlendAlpha);
    if (CopiesSceneInto(window)) {
        // Every pixel of the window is the picture's: no clear, no full-screen draw.
        window.CopyColourFrom(_frame_buffer->Id(), windowSize.x, windowSize.y);
    } else {
        // An opaque square of "clear" over the whole window leaves exactly the pixels a clear
        // with that colour leaves, for a full-screen pass less.
        const bool squareIsClear = ShowsFinalPicture(windowSize) && windowSize == CoreHelper::CoreVars().viewportSize &&
                                   IsOpaqueWholeColour(clear);
        ClearBoundColour(squareIsClear ? clear : settings.windowClearColour.getCurVal(true));
        DrawFinalPicture(windowSize, clear, !squareIsClear);
    }
    CheckRendererStatusForced(__FILE__, __LINE__);
    return allowRender;
}

bool CRenderMgr::ShowsFinalPicture(CoreMath::Vector2<int> windowSize) const {
    // Nothing to show before Init, nor for a size nothing fits into.
    return _buffer_impl && _rendertex && Letterbox::Fit(windowSize, CoreHelper::CoreVars().viewportSize);
}

bool CRenderMgr::CopiesSceneInto(const platform::gl::WindowTarget& window) const {
    const CoreMath::Vector2<int> windowSize{window.Width(), window.Height()};
    // Equal sizes place the picture's pixels on the window's one to one, as a copy does; over
    // an opaque pixel the draw's alpha blending gives the pixel itself.
    return ShowsFinalPicture(windowSize) && !HasPostShaders() && windowSize == CoreHelper::CoreVars().viewportSize &&
           windowSize == GetTargetSize() &&
           CGLState::GetInstance().SceneOpacity().IsOpaque(platform::gl::TranslucentClearColourCount()) &&
           window.TakesExactCopies();
}

void CRenderMgr::DrawFinalPicture(CoreMath::Vector2<int> windowSize, const CoreMath::Colour& clear, bool withSquare) {
    if (!ShowsFinalPicture(windowSize)) return;
    const CoreMath::Vector2<int> game = CoreHelper::CoreVars().viewportSize;
    const Letterbox fit = *Letterbox::Fit(windowSize, game);
    CheckRendererStatus(__FILE__, __LINE__);
    const glm::mat4 placement = fit.Placement(windowSize);
    const bool smooth =
        fit.scale != 1.f && CoreHelper::SysVars().imageDefaultQuality.getCurVal(true) != ImageQuality::nearest;
    _rendertex->SetFilters(platform::gl::MagnificationFor(smooth), platform::gl::MinificationFor(smooth));
    // Under the picture: where the scene left pixels transparent the game area shows
    // "clear", not the window's bars colour.
    if (withSquare) {
        _square->Render(placement * glm::scale(glm::mat4(1.f),
                                               glm::vec3(static_cast<float>(game.x), static_cast<float>(game.y), 1.f)),
                        clear);
    }
    NShader* shader = nullptr;
    if (HasPostShaders()) {
        shader = _post_shaders->GetShadersToRender().front();
        shader->UpdateShaderVars();
    }
    _buffer_impl->Draw(placement, *_rendertex, shader);
    CheckRendererStatus(__FILE__, __LINE__);
}

std::shared_ptr<Texture> CRenderMgr::GetScreenshot() {
    auto shot = std::make_shared<Texture>();
    if (!_frame_buffer) return shot;
    std::optional<platform::Image> image = _frame_buffer->ReadImage();
    std::ignore = TDL_CHECK_AS_IN(image && shot->loadFromData(std::move(*image)), "ret.loadFromData(std::move(image))",
                                  "GetScreenshot");
    return shot;
}

void CRenderMgr::BindAutoShaderForRendering() {
    if (!TDL_CHECK_AS_IN(_frame_buffer_shader_auto != nullptr, "_frame_buffer_shader_auto",
                         "BindAutoShaderForRendering")) {
        return;
    }
    _frame_buffer_shader_auto->Bind();
    platform::gl::ClearFramebuffer(1.f, 1.f, 1.f, 0.f);
}

void CRenderMgr::FinishAutoShaderForRendering(float last_rendered_layer) {
    BindForRendering();
    const SysVars::AutoShader automatic = CoreHelper::SysVars().shader_auto_applied.getCurVal(true);
    if (!TDL_CHECK_AS_IN(_rendertex_shader_auto && automatic.shader,
                         "_rendertex_shader_auto && auto_shader_info.shader", "FinishAutoShaderForRendering") ||
        !_buffer_impl) {
        return;
    }
    // The pass advances the shader but never drops it, finished or not.
    const double delta = CTimeMgr::Exists() ? CTimeMgr::GetInstance().GetDeltaRenderMs() : 0.0;
    std::ignore = automatic.shader->Update(static_cast<float>(delta));
    CheckRendererStatus(__FILE__, __LINE__);
    const RenderCamera camera = RenderCamera::Current();
    const float w = static_cast<float>(_rendertex_shader_auto->Width());
    const float h = static_cast<float>(_rendertex_shader_auto->Height());
    // Composited at the depth of the greatest layer drawn, never in front of the camera.
    CTransform place;
    place.SetXYR({-w / 2.f, -h / 2.f, std::min(camera.layer, last_rendered_layer) - camera.layer});
    const glm::mat4 projection = glm::ortho(-w / 2.f, w / 2.f, h / 2.f, -h / 2.f, -camera.nearPlane, -camera.farPlane);
    const glm::mat4 matrix = projection * glm::make_mat4(place.GetTransformWorld().Data().data());
    _buffer_impl->Draw(matrix, *_rendertex_shader_auto, automatic.shader.get());
    CheckRendererStatus(__FILE__, __LINE__);
}

}  // namespace tdl
