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
    // A copy must be deep (settings copied, objects shared); only pushing a snapshot makes one.
    VNState(const VNState&) = delete;
    VNState& operator=(const VNState&) = delete;
    ~VNState();

    std::shared_ptr<SysVars> pSysVars;
    std::shared_ptr<Entities> pEntities;  // released first
};

}  // namespace tdl
