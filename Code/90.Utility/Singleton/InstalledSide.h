#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

// The one installed implementation of an interface that code low in the engine calls and code
// above it implements (the script side, the scene side, the UI side, ...). The interface
// derives from InstalledSide<itself>; one whose callers ask Installed() says how a missing
// implementation is reported:
//     static constexpr const char* kMissingCheck = "...";  // the failed check's condition
//     static constexpr std::string_view kMissingInfo = "...";  // its information, may be empty
//
// An implementation is installed either for good (Install, until the next Install) or for the
// life of a Scope, which goes over whatever is installed and lets it come back at its end.
// Scopes may end in any order: the newest one still open answers, so a core made and ended
// while a test's scope is open, or a scope that outlives the core it was opened over, never
// leaves an ended implementation installed.
//
// Nothing here owns an implementation: its installer keeps it alive while installed. The state
// is held by the process state, so a reset of the process state forgets every implementation;
// the answer is read atomically, since some are asked for on threads other than the core's.
template <class Side>
class InstalledSide {
public:
    // The installed implementation. None installed is a fault of the program's start-up: the
    // failed check is reported, then the process stops, since nothing that asks can run on
    // without an answer.
    static Side& Installed() {
        Side* side = InstalledOrNull();
        if (!CheckAs(side != nullptr, Side::kMissingCheck, __FILE__, __LINE__, __func__, Side::kMissingInfo)) {
            std::abort();
        }
        return *side;
    }

    // The installed implementation, or null: for the interfaces whose absence is a state the
    // engine runs in (no log manager, no loader, no core), each caller says what it does then.
    static Side* InstalledOrNull() { return State().current.load(std::memory_order_acquire); }

    // Installs `side` (null for none) for good, under the scopes still open; hands back the
    // one it replaces there.
    static Side* Install(Side* side) {
        Held& held = State();
        const std::lock_guard lock(held.mutex);
        Side* before = std::exchange(held.installed, side);
        Publish(held);
        return before;
    }

    // Installs a side for its own life over whatever is installed.
    class Scope {
    public:
        explicit Scope(Side& side) {
            Held& held = State();
            const std::lock_guard lock(held.mutex);
            held.scopes.push_back({this, &side});
            Publish(held);
        }
        ~Scope() {
            Held& held = State();
            const std::lock_guard lock(held.mutex);
            std::erase_if(held.scopes, [this](const Open& open) { return open.scope == this; });
            Publish(held);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
    };

protected:
    InstalledSide() = default;
    ~InstalledSide() = default;

private:
    struct Open {
        const Scope* scope;
        Side* side;
    };
    struct Held {
        std::mutex mutex;                     // guards the two below; never taken to ask
        Side* installed = nullptr;            // by Install
        std::vector<Open> scopes;             // the open scopes, oldest first
        std::atomic<Side*> current{nullptr};  // the answer: the newest open scope's, else `installed`
    };

    static Held& State() { return platform::ProcessState::Get<Held>(); }
    static void Publish(Held& held) {
        held.current.store(held.scopes.empty() ? held.installed : held.scopes.back().side, std::memory_order_release);
    }
};

}  // namespace tdl
