#pragma once

#include "81.Components/Renderable/BlendMode.h"

namespace tdl {

// The render manager's GL state setters, used by every drawing user. GL thread only.
class CRenderMgr {
public:
    // Applies the mode unless it is the one applied last: equal modes make no GL call. No
    // other code sets blending, so the cache always matches GL.
    static void SetBlendMode(const BlendMode& mode);
    // Follows "use_depth_test": with it off the depth test stays off whatever is asked.
    static void SetDepthTest(bool enable) { SetDepthTest(enable, false); }
    static void SetDepthTest(bool enable, bool forced);
};

}  // namespace tdl
