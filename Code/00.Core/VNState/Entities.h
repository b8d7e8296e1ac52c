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
    // A new scene root, made by the core; the other slots start empty: outside run mode 3
    // the object subsystems put the backlog, a mouse cursor, the axes and the grid in here
    // as they come into being. Without a core (tools, tests of the records) the root slot
    // starts empty as well.
    Entities();
    Entities(const Entities&) = default;
    Entities& operator=(const Entities&) = default;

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
