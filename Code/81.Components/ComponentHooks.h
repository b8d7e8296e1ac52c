#pragma once

#include <functional>

#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"

namespace tdl {

// What the collider and bounding-box display ask of the render manager above them, which
// installs these when it is built; a part left empty draws nothing, as in an engine without
// that manager.
struct ComponentHooks {
    // Draws the unit collider box, or the unit wireframe sphere, placed by the matrix.
    std::function<void(const CoreMath::Matrix4& placement)> drawColliderRect;
    std::function<void(const CoreMath::Matrix4& placement)> drawColliderSphere;
    // Outlines the unit box placed by the matrix in a colour of 0..255 channels, while the
    // bounding-box display is on (or when forced).
    std::function<void(const CoreMath::Matrix4& placement, const CoreMath::Colour& colour, bool force)> drawWireframe;

    // The process-wide hooks; core thread only.
    static ComponentHooks& Installed();
};

}  // namespace tdl
