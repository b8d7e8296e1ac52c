#pragma once

#include <unordered_set>

#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace tdl {

// What a parser's frame step asks the object model about the objects its waits watch
// (tween, animation and object-destruction waits). The object manager installs its answers
// for its life; a test installs its own to hold or end a wait.
class ObjectWaitQueries : public InstalledSide<ObjectWaitQueries> {
public:
    virtual ~ObjectWaitQueries() = default;

    // False while an object of one of the names still has a running tween.
    virtual bool TweensFinished(const std::unordered_set<tstring>& names) = 0;
    // Whether an object of that name exists.
    virtual bool ObjectExists(const tstring& name) = 0;
    // Whether the object of that name plays an animation that holds the wait: it has
    // frames and a loop limit above 0 that its completed loops have not reached.
    virtual bool AnimationHoldsWait(const tstring& name) = 0;
};

}  // namespace tdl
