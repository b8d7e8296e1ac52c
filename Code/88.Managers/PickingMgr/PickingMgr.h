#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "80.Obj/00/SceneSide.h"
#include "88.Managers/RenderMgr/RenderOrder.h"
#include "90.Utility/Singleton/Singleton.h"

namespace tdl {

class NObj;

// Collects, frame by frame, the reactions of objects under the pointer with their depth, and
// once the frame's tweens have moved them runs all of them or only the deepest one, as the
// touch filter range of the current screen space says: of overlapping buttons either all or
// one react to a click. Of reactions at one depth the one whose object is drawn on top is
// the deepest, so a click reaches what the player sees. When all run, the frame's exits run
// first: a pointer that moves from one object onto its neighbour leaves the one and enters
// the other in one frame, and what the entered one's line sets must stay. Core thread only.
class CPickingMgr : public CoreUtility::Singleton<CPickingMgr> {
public:
    struct Entry {
        float depth = 0.f;
        RenderOrder::Key order;  // where the object stood in the draw order when it reacted
        PickKind kind = PickKind::other;
        std::function<void()> callback;
    };
    using Queue = std::vector<Entry>;

    // The touch filter ranges.
    static constexpr std::int32_t kRunAll = 0;
    static constexpr std::int32_t kRunDeepest = 1;

    CPickingMgr();
    virtual ~CPickingMgr();

    // Appends a reaction of that kind, with the depth and the draw order of the object it
    // belongs to.
    void PushClickCallback(NObj& owner, float depth, PickKind kind, std::function<void()> callback);
    // Runs the frame's reactions the range allows and empties the queue.
    void Update();
    const Queue& GetQueue() const { return _queue; }

private:
    Queue _queue;
};

}  // namespace tdl
