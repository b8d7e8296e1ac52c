#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>

#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CRenderable;
class CTransform;
class NObj;
class NState_Abstract;
class Texture;

// What the object shaders and the mask stages need of an object's pictures, which its
// sprite animation component holds: a state without one has no pictures, the shaders that
// need them are not made, and a mask whose object shows no picture draws nothing masked.
struct ObjectPictures {
    // The picture an object shows now: its texture and the size it is drawn at.
    struct Picture {
        std::shared_ptr<Texture> texture;
        CoreMath::Vector2<int> renderSize;
    };

    // Whether the state holds pictures at all.
    static bool HoldsPictures(NState_Abstract& state);
    // The state's current picture; none when it shows none.
    static std::optional<Picture> Current(NState_Abstract& state);
    // Makes the named image under "Images/" (or the named animation) the state's pictures;
    // nothing for a state without pictures.
    static void Load(NState_Abstract& state, const tstring& name);
};

// The state's world colour with channels 0..1; opaque white without a colour.
glm::vec4 WorldColourOf(NState_Abstract& state);

// The world-view-projection matrix of an object's state: the camera's for the state's
// transform and camera relationship; its world matrix alone without a camera.
glm::mat4 ObjectWvp(NState_Abstract& state);
// The same for a transform and its state's renderable (none: the world matrix alone), for
// callers that have them at hand already.
glm::mat4 ObjectWvp(CTransform& transform, const CRenderable* renderable);

}  // namespace tdl
