#pragma once

#include <memory>

namespace tdl {

class Entities;
class SysVars;

// One snapshot of the story state: its system settings and its system objects. The core
// keeps a stack of them; the newest is the current one.
class VNState {
public:
    // A fresh snapshot: default settings, then new system objects.
    VNState();
    // The deep copy: the settings are copied member by member, the system objects are
    // shared. The core that pushes the copy gives every object of the tree (then the camera)
    // a state entry at the current line, so the copy's changes leave the original's history
    // alone.
    VNState(const VNState& other);
    VNState& operator=(const VNState& other);
    ~VNState();

    // Trims the settings to the current line; once per frame on the current snapshot.
    void trimToCurLine();

    std::shared_ptr<SysVars> pSysVars;
    std::shared_ptr<Entities> pEntities;  // released first
};

}  // namespace tdl
