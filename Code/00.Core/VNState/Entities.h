#pragma once

#include <memory>

namespace tdl {

class NAxes;
class NBacklog;
class NCamera;
class NCursor;
class NGrid;
class NObj;
class NRoot;

// The system objects of one story state. Copies share the objects. The object manager
// updates the filled slots as the system entities; pAxes and pGrid are only drawn.
class Entities {
public:
    // A new scene root; the other slots start empty: outside run mode 3 the object
    // subsystems put the backlog, a mouse cursor, the axes and the grid in here as they
    // come into being.
    Entities();
    Entities(const Entities&) = default;
    Entities& operator=(const Entities&) = default;

    // How a new set gets its scene root; the core installs it, as the records know no
    // objects. Without it the root slot starts empty as well.
    using RootMaker = std::shared_ptr<NRoot> (*)();
    static void SetRootMaker(RootMaker maker);

    // Released in reverse order.
    std::shared_ptr<NRoot> pRoot;
    std::shared_ptr<NCursor> pMouseCursor;
    std::shared_ptr<NCamera> pCamera;  // set by the core's Init on the first snapshot
    std::shared_ptr<NBacklog> pBacklog;
    std::shared_ptr<NAxes> pAxes;
    std::shared_ptr<NGrid> pGrid;
    std::shared_ptr<NObj> pSystemEntity;  // nothing in the engine fills it
};

}  // namespace tdl
