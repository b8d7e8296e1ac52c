#pragma once

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ObjMgr/ReferenceObject.h"
#include "88.Managers/RenderMgr/RenderOrder.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

namespace platform::gl {
class Framebuffer;
class Renderbuffer;
class Texture2D;
class WindowTarget;
}  // namespace platform::gl

class CShaderCtrl;
class CSquareColouredImpl;
class NObj;
class NShader;
class Texture;

// Draws the frames: the scene at game resolution into an off-screen target, then that
// picture fitted into the window with bars on the two remaining sides, through the screen's
// post shader when one runs. Makes the GL state (CGLState) every drawing user goes through
// and lets it go with itself. GL thread only.
class CRenderMgr : public CoreUtility::Singleton<CRenderMgr> {
public:
    class BufferImpl;

    CRenderMgr();
    virtual ~CRenderMgr();

    // Makes the scene target and the automatic shader's target at the game size, the
    // screen quad and an empty post-shader list (the shaders before are dropped, their
    // waiting parsers released). On a failure nothing is replaced.
    bool Init(int width, int height);
    // The game size Init made the targets for; (0, 0) before.
    CoreMath::Vector2<int> GetTargetSize() const;
    // Whether Init has made the scene target (at the first frame drawn).
    bool HasTarget() const { return _frame_buffer && _rendertex; }

    // The window's framebuffer and its size.
    static platform::gl::WindowTarget GetDefaultFramebuffer();
    // Back to the scene target (after drawing into a framebuffer of one's own).
    void BindForRendering();
    // Clears the scene target with "clear" and binds it, the depth test on whatever
    // "use_depth_test" says.
    bool ClearRender();

    // One frame; answers whether the scene was drawn ("allow_render").
    bool Render();
    // Collects, orders and draws the scene into the bound scene target.
    void RenderEntities();
    void BindAutoShaderForRendering();
    void FinishAutoShaderForRendering(float last_rendered_layer);

    // The screen's post shader: this one only, the ones before dropped without their end
    // (their waiting parsers released). False, logged, for none.
    bool AddPostShader(const std::shared_ptr<NShader>& shader, std::function<void()> on_finish = {});
    void ClearPostShaders();
    bool HasPostShaders() const;
    // Advances the post shaders once; answers HasPostShaders afterwards.
    bool UpdatePostShaders();

    // The last scene picture at game size (no bars, no post shader); an empty texture
    // before Init.
    std::shared_ptr<Texture> GetScreenshot();

private:
    // Whether there is a picture to fit into a window of that size: after Init, for sizes that fit.
    bool ShowsFinalPicture(CoreMath::Vector2<int> windowSize) const;
    // Whether copying the scene picture into the window leaves the bytes the final picture's
    // draw over the clear colour would: an opaque picture filling the window exactly, no post
    // shader, a window that takes copies unchanged.
    bool CopiesSceneInto(const platform::gl::WindowTarget& window) const;
    // The picture over a square of "clear" covering the game area (unless the window's clear
    // gave its pixels already).
    void DrawFinalPicture(CoreMath::Vector2<int> windowSize, const CoreMath::Colour& clear, bool withSquare);
    // Orders the collected keys into the draw list, and answers whether the depth test passes
    // every fragment it draws when `flat` (false otherwise): flat depths that only come nearer.
    bool OrderRenderList(const RenderOrder& order, bool flat);

    std::shared_ptr<platform::gl::Framebuffer> _frame_buffer;
    std::shared_ptr<platform::gl::Texture2D> _rendertex;
    std::shared_ptr<platform::gl::Renderbuffer> _depth_buffer;
    std::shared_ptr<CShaderCtrl> _post_shaders;
    std::shared_ptr<platform::gl::Framebuffer> _frame_buffer_shader_auto;
    std::shared_ptr<platform::gl::Texture2D> _rendertex_shader_auto;
    std::shared_ptr<BufferImpl> _buffer_impl;
    std::vector<NObj*> _render_list;
    // Scratch of the scene pass, kept between frames: the keys and flat depths in collected
    // order, and the draw order, which the next frame tries first.
    std::vector<RenderOrder::Key> _render_keys;
    std::vector<std::optional<float>> _render_depths;
    std::vector<std::uint32_t> _render_order;
    std::shared_ptr<CSquareColouredImpl> _square;
    ReferenceObject _render_filter_obj;
};

}  // namespace tdl
