#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_set>

#include "00.Core/QueuedEventFunction.h"
#include "90.Utility/Singleton/InstalledSide.h"

namespace tdl {

class HostApp;
class NRoot;
class VNState;

// The core's shared state: the host application, the story-state stack and the
// event-function queues. The core manager on top is this state plus the start-up; the
// layers below reach the state through Current() (or the CoreHelper accessors), never
// through the manager.
class CoreState : public InstalledSide<CoreState> {
public:
    explicit CoreState(HostApp* app) : _app(app) {}
    virtual ~CoreState();

    HostApp* App() const { return _app; }

    // A new scene root, for each new set of system objects (Entities): the records know no
    // objects, the core makes them.
    virtual std::shared_ptr<NRoot> MakeSceneRoot() const = 0;

    // Gives the core's application object the run mode of `other`.
    void CopyRunMode(const HostApp& other);

    // Queues work on the normal queue. General work and memory accounting are always
    // appended; otherwise mode 0 gives an entry already queued with the same kind and name
    // the new body (taken out of `ef`) instead of appending, and mode 1 removes that entry
    // before appending.
    void PushEventFunction(EventFunction& ef, std::uint8_t mode);
    // The same rules on the immediate queue, which the drain runs to its end.
    void PushEventFunction_Immediate(EventFunction& ef, std::uint8_t mode);
    // Removes from both queues every entry whose kind is neither memory_accounting nor in `kinds`.
    void ClearEventFunctionsExcept(const std::unordered_set<EventKind>& kinds);
    // Removes from both queues every entry whose kind is in `kinds`.
    void ClearEventFunctionsOfKinds(const std::unordered_set<EventKind>& kinds);
    // Whether either queue holds a parse event.
    bool HasQueuedEventFunctionKind6();
    // Whether either queue holds anything; asked under the lock, as the fetch worker pushes.
    bool HasQueuedEventFunctions();
    // Hands every entry of the normal (or the immediate) queue over to a drain, which runs
    // them without the lock; the queue is empty afterwards.
    std::deque<QueuedEventFunction> TakeEventFunctions(bool immediate);
    // A load has replaced the whole story state: the work a running drain has taken out of
    // the queues belonged to the replaced game, and the drain drops it.
    void NoteStateReplaced() { ++_stateReplacements; }
    std::uint64_t StateReplacements() const { return _stateReplacements; }

    // The state of the core that exists now; null without a core, a state tools and tests
    // run in. The core installs itself for its life.
    static CoreState* Current() { return InstalledOrNull(); }

    // Whether the core has begun to close: from then on its story states go with everything
    // in them, the parsers' waits as well. Final.
    bool IsClosed() const { return _closed; }

    std::deque<QueuedEventFunction> _eventFunctionQueue;            // drained once per frame after the update
    std::deque<QueuedEventFunction> _eventFunctionQueue_immediate;  // drained right after it
    // The story-state stack: the back is the current snapshot, the front the one made at start-up.
    std::deque<std::shared_ptr<VNState>> vnstates;

protected:
    void MarkClosed() { _closed = true; }

private:
    HostApp* _app;
    bool _closed = false;
    std::uint64_t _stateReplacements = 0;
};

}  // namespace tdl
