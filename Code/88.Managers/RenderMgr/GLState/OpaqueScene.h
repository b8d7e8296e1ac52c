#pragma once

#include <cstdint>

#include "88.Managers/RenderMgr/GLState/BlendMode.h"

namespace tdl {

// Whether every pixel of the scene target is known to be opaque, so that the final picture
// may be copied into the window instead of drawn over the clear colour, to the same bytes:
// the target was cleared with an opaque colour and since then written only under blend
// modes that keep an opaque pixel opaque, while no clear colour with an alpha below 1 was
// set anywhere. Draws reach the target through the render manager's blend cache, which
// leaves blending on once it applied a mode, and clears through the platform's clears, which
// count translucent colours; anything else writing the target must not.
class OpaqueScene {
public:
    // Whether an opaque destination stays opaque under the mode whatever the source: the
    // mode is one GL takes (else GL would keep the mode before it), and its alpha is the
    // destination's plus a part of the source's, or the source's alpha composited over it.
    static bool KeepsOpaque(const BlendMode& mode);

    // The target was cleared with `alpha` (0 to 1) while `inForce` was the blend mode
    // applied (null when none is known to be); `translucentClears` is the platform's count
    // of translucent clear colours after that clear.
    void Cleared(float alpha, const BlendMode* inForce, std::uint64_t translucentClears);
    void BlendApplied(const BlendMode& mode);
    // The target's pixels are not known (a new target).
    void Forget() { _opaque = false; }
    bool IsOpaque(std::uint64_t translucentClears) const { return _opaque && translucentClears == _translucentClears; }

private:
    bool _opaque = false;
    std::uint64_t _translucentClears = 0;
};

}  // namespace tdl
