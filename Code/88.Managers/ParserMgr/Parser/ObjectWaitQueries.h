#pragma once

#include <functional>
#include <unordered_set>

#include "90.Utility/tstring.h"

namespace tdl {

// What a parser's frame step asks the object model about the objects its waits watch
// (tween, animation and object-destruction waits). The object model installs the queries;
// a query left empty answers as a scene without objects would: no object exists and no
// tween or animation runs, so such a wait ends at the next frame step.
struct ObjectWaitQueries {
    // False while an object of one of the names still has a running tween.
    std::function<bool(const std::unordered_set<tstring>&)> tweensFinished;
    // Whether an object of that name exists.
    std::function<bool(const tstring&)> objectExists;
    // Whether the object of that name plays an animation that holds the wait: it has
    // frames and a loop limit above 0 that its completed loops have not reached.
    std::function<bool(const tstring&)> animationHoldsWait;

    // The process-wide queries; core thread only.
    static ObjectWaitQueries& Installed();
};

}  // namespace tdl
