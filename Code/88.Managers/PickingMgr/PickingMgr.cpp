#include "88.Managers/PickingMgr/PickingMgr.h"

#include "80.Obj/00/ObjectInputHooks.h"

namespace tdl {

CPickingMgr::CPickingMgr() {
    // The hook finds whichever manager exists at the time of the call.
    ObjectInputHooks::Installed().queuePick = [](float depth, std::function<void()> callback) {
        if (CPickingMgr::Exists()) CPickingMgr::GetInstance().QueueCallback(depth, std::move(callback));
    };
}

CPickingMgr::~CPickingMgr() = default;

void CPickingMgr::QueueCallback(float depth, std::function<void()> callback) {
    _queue.emplace_back(depth, std::move(callback));
}

}  // namespace tdl
