#pragma once

#include <memory>

namespace tdl {

// The core's three sides (script, scene, UI) and its script services, installed for the
// life of the core. The core
// derives from this before its state, so the sides outlive the story states it releases at
// its end: the objects those hold still ask them while they go. At its end what was
// installed before the core comes back (nothing in the engine; a test's stand-ins in tests).
class CoreMgrSides {
public:
    CoreMgrSides();
    ~CoreMgrSides();
    CoreMgrSides(const CoreMgrSides&) = delete;
    CoreMgrSides& operator=(const CoreMgrSides&) = delete;

private:
    struct Owned;
    std::unique_ptr<Owned> _owned;
};

}  // namespace tdl
