#include "88.Managers/RenderMgr/RenderMgr.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "Platform/Gl/RenderState.h"

namespace tdl {

namespace {
BlendMode g_appliedBlend = BlendAlpha;
bool g_blendApplied = false;
}  // namespace

void CRenderMgr::SetBlendMode(const BlendMode& mode) {
    if (g_blendApplied && mode == g_appliedBlend) return;
    platform::gl::ApplyBlend(mode.rgbSrcFactor, mode.rgbDstFactor, mode.rgbEquation, mode.alphaSrcFactor,
                             mode.alphaDstFactor, mode.alphaEquation);
    g_appliedBlend = mode;
    g_blendApplied = true;
}

void CRenderMgr::SetDepthTest(bool enable, bool forced) {
    if (!forced && CoreHelper::SysVars_Exists() && !CoreHelper::SysVars().use_depth_test.getCurVal(true)) {
        platform::gl::SetDepthTest(false);
        return;
    }
    platform::gl::SetDepthTest(enable);
}

}  // namespace tdl
