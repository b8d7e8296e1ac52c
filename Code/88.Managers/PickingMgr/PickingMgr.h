#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "88.Managers/RenderMgr/RenderOrder.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class NObj;

// Collects, frame by frame, the reactions of objects under the pointer with their depth, and
// once the frame's tweens have moved them runs all of them or only the deepest one, as the
// touch filter range of the current screen space says: of overlapping buttons either all or
// one react to a click. Of reactions at one depth the one whose object is drawn on top is
// the deepest, so a click reaches what the player sees. Core thread only.
class CPickingMgr : public CoreUtility::Singleton<CPickingMgr> {
public:
    struct Entry {
        float depth = 0.f;
        RenderOrder::Key order;  // where the object stood in the draw order when it reacted
        std::function<void()> callback;
    };
    using Queue = std::vector<Entry>;

    // The touch filter ranges.
    static constexpr std::int32_t kRunAll = 0;
    static constexpr std::int32_t kRunDeepest = 1;

    CPickingMgr();
    virtual ~CPickingMgr();

    // Appends a reaction, with the depth and the draw order of the object it belongs to.
    void PushClickCallback(NObj& owner, float depth, std::function<void()> callback);
    // Runs the frame's reactions the range allows and empties the queue.
    void Update();
    const Queue& GetQueue() const { return _queue; }

private:
    Queue _queue;
};

}  // namespace tdl
