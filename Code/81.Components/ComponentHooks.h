#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/Math/ColourRGBA.h"
#include "90.Utility/Math/Matrix4.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CTilemapBuffer;
class NObj;
class NShader;
class Texture;
class TextureCube;

// What components ask of the managers above them (the camera and render managers, the
// pathfinder). The managers install their parts when they are built; a part left empty
// does nothing, as in an engine without that manager.
struct ComponentHooks {
    // Draws the unit collider box, or the unit wireframe sphere, placed by the matrix.
    std::function<void(const CoreMath::Matrix4& placement)> drawColliderRect;
    std::function<void(const CoreMath::Matrix4& placement)> drawColliderSphere;
    // Outlines the unit box placed by the matrix in a colour of 0..255 channels, while the
    // bounding-box display is on (or when forced).
    std::function<void(const CoreMath::Matrix4& placement, const CoreMath::Colour& colour, bool force)> drawWireframe;
    // The frame's update delta in milliseconds (the time manager, through the shader
    // manager); 0 without it.
    std::function<double()> updateDeltaMs;
    // An object shader made again from its saved element (the shader manager); none
    // without it.
    std::function<std::unique_ptr<NShader>(const pugi::xml_node& element)> shaderFromData;
    // For an alpha-mask shader, the same mask (its mask object, normal or inverse) made for
    // `target`: the shader, or null when it cannot be made for that object. Nothing for any
    // other shader, and nothing without the shader manager.
    std::function<std::optional<std::shared_ptr<NShader>>(const NShader& shader, NObj& target)> maskShaderFor;
    // The pooled texture of an image file (the texture manager); none, logged, when it
    // cannot be had, and none without the manager.
    std::function<std::shared_ptr<Texture>(const NFilepath& path, StreamLifetime lifetime)> texture;
    // The pooled tile map of a map file (the tile-map buffer manager); none, logged, when it
    // cannot be had, and none without the manager.
    std::function<std::shared_ptr<CTilemapBuffer>(const NFilepath& path, StreamLifetime lifetime)> tilemap;
    // Starts reading the image a script token names in the background (the texture manager).
    std::function<void(const tstring& token, StreamLifetime lifetime)> prefetchTexture;
    // A skybox's cube map of six face images, -Y, +Y, +Z, -Z, -X, +X (the texture manager);
    // none, logged, when a face cannot be had, and none without the manager.
    std::function<std::shared_ptr<TextureCube>(const std::array<tstring, 6>& faces)> cubeTexture;
    // The normalised paths a cube map's faces were read from, in the same order.
    std::function<std::array<NFilepath, 6>(const TextureCube& cube)> cubeTextureFaces;

    // The process-wide hooks; core thread only.
    static ComponentHooks& Installed();
};

}  // namespace tdl
