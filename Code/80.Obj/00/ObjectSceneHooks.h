#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "80.Obj/00/NType.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"

namespace tdl {

class NObj;

// What scene objects ask of the object manager and the frame clock above them: other
// objects by kind or name, and the time of the frame. The object manager installs them
// while it exists; left empty there are no other objects and no time passes.
struct ObjectSceneHooks {
    // The objects found by a name search among the kinds of `range`.
    struct Search {
        std::shared_ptr<NObj> found;
        bool valid = false;  // false for a name that another kind bears (logged)
    };

    // The live objects of a kind.
    std::function<std::vector<std::shared_ptr<NObj>>(NType type)> objsOfKind;
    // The expanded `name` among the kinds of `range`.
    std::function<Search(const tstring& name, const std::vector<NType>& range)> searchByName;
    // The milliseconds of the frame's update.
    std::function<double()> deltaUpdateMs;
    // The milliseconds between the last two rendered frames.
    std::function<double()> deltaRenderMs;
    // The walk area's tile size in pixels (the pathfinder); none without a walk area.
    std::function<std::optional<CoreMath::Vector2<int>>()> walkAreaTileSize;
    // A tile layer leaves the scene: the pathfinder forgets its walk area when it is that layer.
    std::function<void(NObj& layer)> tileLayerReleased;

    // The process-wide hooks; core thread only.
    static ObjectSceneHooks& Installed();
};

}  // namespace tdl
