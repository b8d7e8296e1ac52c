#pragma once

#include <functional>
#include <memory>

#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;

// What components ask of the managers above them (the camera and render managers, the
// pathfinder). The managers install their parts when they are built; a part left empty
// does nothing, as in an engine without that manager.
struct ComponentHooks {
    // The camera's view-projection matrix for a camera relationship (0 the camera's mode,
    // 2 the 2D view, ...).
    std::function<CoreMath::Matrix4(int relationship)> viewProjection;
    // Draws the unit collider box, or the unit wireframe sphere, placed by the matrix.
    std::function<void(const CoreMath::Matrix4& placement)> drawColliderRect;
    std::function<void(const CoreMath::Matrix4& placement)> drawColliderSphere;
    // Outlines the unit box placed by the matrix in a colour of 0..255 channels, while the
    // bounding-box display is on (or when forced).
    std::function<void(const CoreMath::Matrix4& placement, const CoreMath::Colour& colour, bool force)> drawWireframe;
    // Puts the object onto the walk-area model's surface; nothing while the walk area is
    // not a model.
    std::function<void(NObj& obj)> placeOnWalkArea;
    // The object of that name (the object manager); none without it.
    std::function<std::shared_ptr<NObj>(const tstring& name)> objectNamed;

    // The process-wide hooks; core thread only.
    static ComponentHooks& Installed();
};

}  // namespace tdl
