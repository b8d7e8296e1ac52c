#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class NObj;
class NShader;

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
    // An object shader made again from its saved element (the shader manager); none
    // without it.
    std::function<std::unique_ptr<NShader>(const pugi::xml_node& element)> shaderFromData;
    // For an alpha-mask shader, the same mask (its mask object, normal or inverse) made for
    // `target`: the shader, or null when it cannot be made for that object. Nothing for any
    // other shader, and nothing without the shader manager.
    std::function<std::optional<std::shared_ptr<NShader>>(const NShader& shader, NObj& target)> maskShaderFor;

    // The process-wide hooks; core thread only.
    static ComponentHooks& Installed();
};

}  // namespace tdl
