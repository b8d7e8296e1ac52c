#pragma once

#include <functional>
#include <memory>

#include "90.Utility/Math/Vector2.h"

namespace tdl {

class CMask;
class NObj;
class NShader_SpriteImpl;

// The settings of a nine-slice program: cut lines in texture coordinates of the source and
// of the drawn quad, and how often the middle band repeats.
struct NineSliceUniforms {
    int stretch_type = 0;
    CoreMath::Vector2<float> x_cuts_u;
    CoreMath::Vector2<float> y_cuts_v;
    CoreMath::Vector2<float> x_cuts_u_in_extended;
    CoreMath::Vector2<float> y_cuts_v_in_extended;
    float original_times_in_extended_u = 1;
    float original_times_in_extended_v = 1;
};

// How the flowing and nine-slice images reach their GL programs, which the shader manager
// owns. It installs the parts while it exists; left empty, no program is made and nothing
// is drawn through one.
struct EffectProgramHooks {
    // A new flowing-image program; none without a context.
    std::function<std::shared_ptr<NShader_SpriteImpl>()> makeFlow;
    std::function<void(NShader_SpriteImpl& program, const CoreMath::Vector2<float>& uv_offset)> setFlowOffset;
    // A new nine-slice program with its settings; none without a context.
    std::function<std::shared_ptr<NShader_SpriteImpl>(const NineSliceUniforms& uniforms)> makeNineSlice;
    // The mask stage of the nine-slice program for a draw of `drawn`.
    std::function<void(NShader_SpriteImpl& program, NObj& drawn, CMask& mask)> setNineSliceMask;

    // The process-wide hooks; core thread only.
    static EffectProgramHooks& Installed();
};

}  // namespace tdl
