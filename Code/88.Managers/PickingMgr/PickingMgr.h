#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

// Collects, frame by frame, the reactions of objects under the pointer with their depth, and
// once the frame's tweens have moved them runs all of them or only the deepest one, as the
// touch filter range of the current screen space says: of overlapping buttons either all or
// one react to a click. Core thread only.
class CPickingMgr : public CoreUtility::Singleton<CPickingMgr> {
public:
    using Queue = std::vector<std::pair<float, std::function<void()>>>;

    // The touch filter ranges.
    static constexpr std::int32_t kRunAll = 0;
    static constexpr std::int32_t kRunDeepest = 1;

    CPickingMgr();
    virtual ~CPickingMgr();

    // Appends a reaction and the depth of the object it belongs to.
    void PushClickCallback(float depth, std::function<void()> callback);
    // Runs the frame's reactions the range allows and empties the queue.
    void Update();
    const Queue& GetQueue() const { return _queue; }

private:
    Queue _queue;
};

}  // namespace tdl
