#pragma once

#include <cstdint>
#include <memory>

#include "88.Managers/RenderMgr/GLState/BlendMode.h"
#include "88.Managers/RenderMgr/GLState/OpaqueScene.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class CWireBufferImpl;

// The GL state every drawing user goes through: the blend mode and the depth test (cached,
// so that asking for what GL already has makes no call), the frame's draw count, whether
// the scene target is known to be opaque, and the debug outlines. The render manager makes
// the instance with itself and lets it go with itself; the switches work without one, the
// count, the opacity and the outlines only with one. GL thread only.
class CGLState : public CoreUtility::Singleton<CGLState> {
public:
    CGLState();
    ~CGLState();

    // Applies the mode unless it is the one applied last: equal modes make no GL call. No
    // other code sets blending, so the cache always matches GL.
    static void SetBlendMode(const BlendMode& mode);
    // The next SetBlendMode reaches GL whatever it asks.
    static void ForgetAppliedBlendMode();
    // The mode GL blends with; null until one was applied.
    static const BlendMode* AppliedBlendMode();
    // Follows "use_depth_test": with it off the depth test stays off whatever is asked, and so
    // it does while the scene list is drawn without it.
    static void SetDepthTest(bool enable) { SetDepthTest(enable, false); }
    static void SetDepthTest(bool enable, bool forced);
    // Turns the depth test off and keeps it off until called with false.
    static void SetDepthTestIdle(bool idle);

    // The draw calls of the frame: every sprite, glyph, model mesh, tile and movie picture
    // drawn counts one, and each scene pass starts again from 0. Counts nothing while no
    // instance exists.
    static void CountDraws(std::uint64_t draws = 1);
    std::uint64_t GetDrawCount() const { return _draw_count; }
    void StartDrawCount() { _draw_count = 0; }

    // What the scene target's pixels are known to be; every blend mode applied is told to it.
    OpaqueScene& SceneOpacity() { return _scene_opacity; }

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

private:
    CWireBufferImpl& WireBuffer();

    std::shared_ptr<CWireBufferImpl> _wire_buffer;
    OpaqueScene _scene_opacity;
    std::uint64_t _draw_count = 0;
};

}  // namespace tdl
