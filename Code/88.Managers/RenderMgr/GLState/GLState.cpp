/*
 * Passes blend and depth settings on to the GL and remembers the last blend mode, so that an
 * unchanged one is not sent again. That record lives in the process state and holds whether or not
 * a CGLState exists. The scene opacity and the draw count belong to the instance and are skipped
 * without one.
 */
#include "88.Managers/RenderMgr/GLState/GLState.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/RenderMgr/GLState/CWireBufferImpl.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// What the GL was last told, whichever render manager told it.
struct AppliedGlState {
    // Means nothing until blendApplied is set, as the GL has not been told this start value.
    BlendMode blend = BlendAlpha;
    bool blendApplied = false;
    // Set while the scene list is drawn without the depth test, which could change none of its pixels.
    bool depthTestIdle = false;
};

AppliedGlState& Applied() { return platform::ProcessState::Get<AppliedGlState>(); }

}  // namespace

CGLState::CGLState() = default;

CGLState::~CGLState() = default;

void CGLState::SetBlendMode(const BlendMode& mode) {
    AppliedGlState& applied = Applied();
    if (applied.blendApplied && mode == applied.blend) return;
    platform::gl::ApplyBlend(mode.rgbSrcFactor, mode.rgbDstFactor, mode.rgbEquation, mode.alphaSrcFactor,
                             mode.alphaDstFactor, mode.alphaEquation);
    applied.blend = mode;
    applied.blendApplied = true;
    if (Exists()) GetInstance()._scene_opacity.BlendApplied(mode);
}

// The next SetBlendMode then reaches the GL even if its mode equals the remembered one.
void CGLState::ForgetAppliedBlendMode() { Applied().blendApplied = false; }

const BlendMode* CGLState::AppliedBlendMode() {
    const AppliedGlState& applied = Applied();
    return applied.blendApplied ? &applied.blend : nullptr;
}

void CGLState::SetDepthTest(bool enable, bool forced) {
    // Unless forced, an idle pass or the switched-off variable turns the test off, whatever
    // `enable` says.
    if (!forced && (Applied().depthTestIdle ||
                    (CoreHelper::SysVars_Exists() && !CoreHelper::SysVars().use_depth_test.getCurVal(true)))) {
        platform::gl::SetDepthTest(false);
        return;
    }
    platform::gl::SetDepthTest(enable);
}

void CGLState::SetDepthTestIdle(bool idle) {
    Applied().depthTestIdle = idle;
    // Ending the idle state does not turn the test back on: that takes the next SetDepthTest.
    if (idle) platform::gl::SetDepthTest(false);
}

void CGLState::CountDraws(std::uint64_t draws) {
    if (Exists()) GetInstance()._draw_count += draws;
}

}  // namespace tdl
