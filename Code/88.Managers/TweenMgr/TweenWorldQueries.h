#pragma once

#include <functional>
#include <optional>

#include "81.Components/Collider/CCollider.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

// What the tween steps ask of the collider manager and the pathfinder; each installs its
// part when it is made. Without the collider manager no immovable collider corrects a move;
// without the pathfinder no tile has a pixel position and a tile walk's route does not advance.
struct TweenWorldQueries {
    // Which side of an immovable collider blocks (0 none, 1 +x, 2 -x, 3 +y, 4 -y, 5 +z,
    // 6 -z) and the correction along that axis.
    struct Correction {
        int side = 0;
        float amount = 0.f;
    };

    // The collider child named `collider` of the moving object, at the object's position
    // now, against the immovable colliders of the screen space `screenspace`.
    std::function<Correction(const tstring& collider, CCollider& shape, const tstring& screenspace)>
        immovableCorrection;
    // A tile of the walk area in pixels.
    struct TilePixel {
        CoreMath::Vector2<int> center;
        CoreMath::Vector2<int> size;
    };

    // The pixel centre and size of a tile on the walk area; none when it has none.
    std::function<std::optional<TilePixel>(CoreMath::Vector2<int> tile)> tilePixel;

    // The process-wide queries; core thread only.
    static TweenWorldQueries& Installed();
};

}  // namespace tdl
