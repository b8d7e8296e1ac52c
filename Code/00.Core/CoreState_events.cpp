#include <algorithm>
#include <mutex>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "Platform/Memory/ProcessState.h"

// The core's event-function queues: work deferred from the moment it is asked for to the
// end of the frame. Pushes may come from any thread.

namespace tdl {

namespace {

// One mutex for both queues; held by the process state, like the queues' users.
struct EventQueueLock {
    std::mutex mutex;
};

std::mutex& QueueMutex() { return platform::ProcessState::Get<EventQueueLock>().mutex; }

bool SameEntry(const QueuedEventFunction& queued, const EventFunction& ef) {
    return queued.ef.kind == ef.kind && queued.ef.name == ef.name;
}

// Drops queued entries the predicate names, in both queues, keeping the others' order.
template <typename Drop>
void RemoveEntries(std::deque<QueuedEventFunction>& normal, std::deque<QueuedEventFunction>& immediate, Drop drop) {
    std::deque<QueuedEventFunction> dropped;
    {
        std::lock_guard lock(QueueMutex());
        for (auto* queue : {&normal, &immediate}) {
            std::deque<QueuedEventFunction> kept;
            for (QueuedEventFunction& queued : *queue) {
                (drop(queued.ef.kind) ? dropped : kept).push_back(std::move(queued));
            }
            *queue = std::move(kept);
        }
    }
    // The dropped work is destroyed outside the lock: what it holds may push or clear.
}

// General work and memory accounting are never merged; mode 0 gives a queued twin the new body, mode 1
// moves the twin to the back.
void Push(std::deque<QueuedEventFunction>& queue, EventFunction& ef, std::uint8_t mode) {
    std::lock_guard lock(QueueMutex());
    ef.pushMode = mode;
    if (ef.kind != EventKind::general && ef.kind != EventKind::memory_accounting && (mode == 0 || mode == 1)) {
        const auto found =
            std::find_if(queue.begin(), queue.end(), [&](const QueuedEventFunction& q) { return SameEntry(q, ef); });
        if (found != queue.end()) {
            if (mode == 0) {
                found->ef.body = std::move(ef.body);
                return;
            }
            queue.erase(found);
        }
    }
    // Memory accounting runs whatever line the parser is at, even after a rollback, and the
    // fetch worker queues it, which must not read the parser's line while the core moves it.
    const std::int32_t line = ef.kind == EventKind::memory_accounting ? 0 : CoreHelper::MainParserLineNo();
    queue.push_back(QueuedEventFunction{line, ef});
}

}  // namespace

void CoreState::PushEventFunction(EventFunction& ef, std::uint8_t mode) { Push(_eventFunctionQueue, ef, mode); }

void CoreState::PushEventFunction_Immediate(EventFunction& ef, std::uint8_t mode) {
    Push(_eventFunctionQueue_immediate, ef, mode);
}

void CoreState::ClearEventFunctionsExcept(const std::unordered_set<EventKind>& kinds) {
    RemoveEntries(_eventFunctionQueue, _eventFunctionQueue_immediate,
                  [&](EventKind kind) { return kind != EventKind::memory_accounting && !kinds.contains(kind); });
}

void CoreState::ClearEventFunctionsOfKinds(const std::unordered_set<EventKind>& kinds) {
    RemoveEntries(_eventFunctionQueue, _eventFunctionQueue_immediate,
                  [&](EventKind kind) { return kinds.contains(kind); });
}

std::deque<QueuedEventFunction> CoreState::TakeEventFunctions(bool immediate) {
    std::lock_guard lock(QueueMutex());
    return std::exchange(immediate ? _eventFunctionQueue_immediate : _eventFunctionQueue, {});
}

bool CoreState::HasQueuedEventFunctions() {
    std::lock_guard lock(QueueMutex());
    return !_eventFunctionQueue.empty() || !_eventFunctionQueue_immediate.empty();
}

bool CoreState::HasQueuedEventFunctionKind6() {
    std::lock_guard lock(QueueMutex());
    const auto parseEvent = [](const QueuedEventFunction& q) { return q.ef.kind == EventKind::parse_event; };
    return std::any_of(_eventFunctionQueue.begin(), _eventFunctionQueue.end(), parseEvent) ||
           std::any_of(_eventFunctionQueue_immediate.begin(), _eventFunctionQueue_immediate.end(), parseEvent);
}

}  // namespace tdl
