#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"

// The drain of the core's event-function queues at the end of the frame's update.

namespace tdl {

namespace {

// A drain's queue that runs 3 ms or longer is logged.
constexpr float kDrainLogThresholdMs = 3.0f;

}  // namespace

bool CoreMgr::DrainEventFunctionQueues(bool force) {
    // The queued lines run on the current parser, whose own check reports a missing one.
    CParserMgr::GetInstance().CurParser();
    bool ran = false;
    {
        LogClock clock(L"_eventFunctionQueue", kDrainLogThresholdMs);
        ran = RunEventFunctionQueue(false, !force);
    }
    {
        LogClock clock(L"_eventFunctionQueue_immediate", kDrainLogThresholdMs);
        ran = RunEventFunctionQueue(true, false) || ran;
    }
    return ran;
}

bool CoreMgr::RunEventFunctionQueue(bool immediate, bool withBudget) {
    std::deque<QueuedEventFunction> list = TakeEventFunctions(immediate);
    bool ran = false;
    const bool gameplay = CoreHelper::IsGameplayMode();
    while (!list.empty()) {
        if (withBudget && gameplay && ran && CTimeMgr::GetInstance().IsFrameBudgetExceeded()) {
            // The rest waits for the next frame, behind whatever the bodies queued.
            for (QueuedEventFunction& rest : list) PushEventFunction(rest.ef, rest.ef.pushMode);
            break;
        }
        QueuedEventFunction entry = std::move(list.front());
        list.pop_front();
        if (!gameplay && entry.line > CoreHelper::MainParserLineNo()) continue;
        if (entry.ef.requireObject && entry.ef.kind == EventKind::object_event && !getObjWithName(entry.ef.name))
            continue;
        const std::uint64_t replacements = StateReplacements();
        if (entry.ef.body) entry.ef.body();
        ran = true;
        if (StateReplacements() != replacements) {
            // What is left was queued for the game the load replaced; the accounting of
            // loaded memory is still true of the new one.
            std::erase_if(list,
                          [](const QueuedEventFunction& rest) { return rest.ef.kind != EventKind::memory_accounting; });
        }
    }
    return ran;
}

}  // namespace tdl
