#include "88.Managers/PickingMgr/PickingMgr.h"

#include <fmt/format.h>

#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The range of the current screen space; no entry runs everything.
std::int32_t CurrentRange() {
    if (!CoreHelper::SysVars_Exists()) return CPickingMgr::kRunAll;
    SysVars& sys = CoreHelper::SysVars();
    const SysVars::TouchFilterRangeStates& ranges = sys.touchFilterRange.getCurVal(true);
    const auto found = ranges.find(sys.TopScreenSpaceName(true));
    return found == ranges.end() ? CPickingMgr::kRunAll : found->second;
}

// The order of objects on one layer, as the scene pass draws them by default.
const RenderOrder& LayerOrder() {
    static const RenderOrder order(RenderOrder::Settings{});
    return order;
}

// Whether `a` lies over `b`: deeper, or as deep and drawn after it.
bool Over(const CPickingMgr::Entry& a, const CPickingMgr::Entry& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return LayerOrder().Less(b.order, a.order);
}

}  // namespace

CPickingMgr::CPickingMgr() = default;

CPickingMgr::~CPickingMgr() = default;

void CPickingMgr::PushClickCallback(NObj& owner, float depth, PickKind kind, std::function<void()> callback) {
    _queue.push_back({depth, LayerOrder().KeyOf(owner), kind, std::move(callback)});
}

void CPickingMgr::Update() {
    // A callback may push again (a line that moves a button under the pointer): that waits
    // for the next frame.
    Queue queue = std::move(_queue);
    _queue.clear();
    const std::int32_t range = CurrentRange();
    if (range == kRunAll) {
        // The objects queue their reactions in their own order, not in the pointer's: the
        // exits go first, each kind keeping its order.
        std::stable_partition(queue.begin(), queue.end(),
                              [](const Entry& entry) { return entry.kind == PickKind::exit; });
        for (const Entry& entry : queue) entry.callback();
    } else if (range == kRunDeepest) {
        const Entry* deepest = queue.empty() ? nullptr : &queue.front();
        for (const Entry& entry : queue) {
            if (Over(entry, *deepest)) deepest = &entry;
        }
        if (deepest) deepest->callback();
    } else {
        LogOrPrint(fmt::format(L"CPickingMgr. Invalid button filter range: {}", range), LOG_ERROR);
    }
}

}  // namespace tdl
