#include "88.Managers/PickingMgr/PickingMgr.h"

#include <fmt/format.h>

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

}  // namespace

CPickingMgr::CPickingMgr() = default;

CPickingMgr::~CPickingMgr() = default;

void CPickingMgr::PushClickCallback(float depth, std::function<void()> callback) {
    _queue.emplace_back(depth, std::move(callback));
}

void CPickingMgr::Update() {
    // A callback may push again (a line that moves a button under the pointer): that waits
    // for the next frame.
    Queue queue = std::move(_queue);
    _queue.clear();
    const std::int32_t range = CurrentRange();
    if (range == kRunAll) {
        for (const auto& entry : queue) entry.second();
    } else if (range == kRunDeepest) {
        const auto* deepest = queue.empty() ? nullptr : &queue.front();
        for (const auto& entry : queue) {
            if (entry.first > deepest->first) deepest = &entry;
        }
        if (deepest) deepest->second();
    } else {
        LogOrPrint(fmt::format(L"CPickingMgr. Invalid button filter range: {}", range), LOG_ERROR);
    }
}

}  // namespace tdl
