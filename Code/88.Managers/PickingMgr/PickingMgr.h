#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// Collects, frame by frame, the reactions of objects under the pointer with their depth,
// so that overlapping objects can be told apart once the frame's tweens have moved them.
// This holds the frame's queue; choosing among it is the input work's. Core thread only.
class CPickingMgr : public CoreUtility::Singleton<CPickingMgr> {
public:
    using Queue = std::vector<std::pair<float, std::function<void()>>>;

    CPickingMgr();
    virtual ~CPickingMgr();

    // Appends a reaction and the depth of the object it belongs to.
    void QueueCallback(float depth, std::function<void()> callback);
    const Queue& GetQueue() const { return _queue; }

private:
    Queue _queue;
};

}  // namespace tdl
