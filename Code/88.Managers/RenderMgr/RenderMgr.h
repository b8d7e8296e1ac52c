#pragma once

#include <cstdint>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/Renderable/BlendMode.h"
#include "88.Managers/ObjMgr/ReferenceObject.h"
#include "88.Managers/RenderMgr/OpaqueScene.h"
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
// post shader when one runs. Owns the GL state switches every drawing user goes through.
// GL thread only.
class CRenderMgr : public CoreUtility::Singleton<CRenderMgr> {
public:
    class BufferImpl;
    class CWireBufferImpl;

    CRenderMgr();
    virtual ~CRenderMgr();

    // Makes the scene target and the automatic shader's target at the game size, the
    // screen quad and an empty post-shader list (the shaders before are dropped, their
    // waiting parsers released). On a failure nothing is replaced.
    bool Init(int width, int height);
    // The game size Init made the targets for; (0, 0) before.
    CoreMath::Vector2<int> GetTargetSize() const;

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

    // Applies the mode unless it is the one applied last: equal modes make no GL call. No
    // other code sets blending, so the cache always matches GL.
    static void SetBlendMode(const BlendMode& mode);
    // Follows "use_depth_test": with it off the depth test stays off whatever is asked, and so
    // it does while the scene list is drawn without it.
    static void SetDepthTest(bool enable) { SetDepthTest(enable, false); }
    static void SetDepthTest(bool enable, bool forced);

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

    // Outlines: a box (the unit cube under the matrix, already scaled to the object) in a
    // colour of 0..255 channels; only with the bounding-box display on and outside the
    // application run mode, unless forced.
    void RenderWireframe(const CoreMath::Matrix4& matrix, const CoreMath::Colour& colour, bool force);
    // Whether unforced outlines show: the bounding-box display is on outside the application
    // run mode.
    static bool DisplaysBoundingBoxes();
    // A collider's rectangle in magenta over everything, or its circle; only with the
    // collider display on, outside the application run mode.
    void RenderColliderRect(const CoreMath::Matrix4& matrix);
    void RenderColliderSphere(const CoreMath::Matrix4& matrix);
    bool HasWireBuffer() const { return _wire_buffer != nullptr; }

    // The draw calls of the frame: every sprite, glyph, model mesh, tile and movie picture
    // drawn counts one, and each scene pass starts again from 0. Counts nothing while no
    // render manager exists.
    static void CountDraws(std::uint64_t draws = 1);
    std::uint64_t GetDrawCount() const { return _draw_count; }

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
    // The next SetBlendMode reaches GL whatever it asks.
    static void ForgetAppliedBlendMode();
    // The mode GL blends with; null until one was applied.
    static const BlendMode* AppliedBlendMode();
    // Turns the depth test off and keeps it off until called with false.
    static void SetDepthTestIdle(bool idle);
    CWireBufferImpl& WireBuffer();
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
    std::shared_ptr<CWireBufferImpl> _wire_buffer;
    OpaqueScene _scene_opacity;
    ReferenceObject _render_filter_obj;
    std::uint64_t _draw_count = 0;
};

}  // namespace tdl
