#pragma once

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "90.Utility/Singleton/SingletonExit.h"
#include "Platform/Debug/Debugger.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Debug/TypeName.h"

namespace tdl::CoreUtility {

// The holder of one engine manager: at most one instance per type, reached from anywhere
// through the manager's class (`CLogMgr::GetInstance()`). One non-recursive mutex per type
// guards creation, replacement and destruction. `Exists()` reads the published instance
// without it, and so does `GetInstance()` when an instance is there: only a reader that finds
// none takes the mutex, so that it waits for a creation in progress on another thread.
//
// T's constructor and destructor run under T's own mutex, so they must not call these
// operations of T itself; calling those of other managers is fine.
template <class T>
class Singleton {
public:
    template <class... Args>
    static T& Create(Args&&... args) {
        std::lock_guard lock(_mutex);
        if (_instance.load()) {
            Diagnose("!_instance", __LINE__, false);
            if (_instance.load()) platform::BreakIfDebuggerAttached();
        }
        std::unique_ptr<T> created(new T(std::forward<Args>(args)...));
        std::unique_ptr<T> previous(_instance.exchange(created.release()));
        previous.reset();
        NoteSingletonCreated(&Singleton::DestroyAtExit);
        return *_instance.load();
    }

    static T& Recreate(auto&&... args) {
        std::lock_guard lock(_mutex);
        std::unique_ptr<T> previous = ExchangeLocked(std::forward<decltype(args)>(args)...);
        previous.reset();
        _valid = true;
        return *_instance.load();
    }

    // The instance is published only once constructed, so reading it without the mutex
    // hands out what a locked read would: the lock would be let go before the caller uses
    // the instance anyway. The expression evaluator asks for managers many times a line.
    static T& GetInstance() {
        if (T* instance = _instance.load(std::memory_order_acquire)) return *instance;
        return InstanceOrReportMissing();
    }

    static bool Exists() { return _valid.load() && _instance.load() != nullptr; }

    static void Destroy() {
        std::lock_guard lock(_mutex);
        std::unique_ptr<T> held(_instance.exchange(nullptr));
        held.reset();
        NoteSingletonDestroyed(&Singleton::DestroyAtExit);
    }

    // As Recreate, but the previous instance is handed to the caller instead of being
    // deleted: for a manager that may still be in use further up the call stack.
    static std::unique_ptr<T> Replace(auto&&... args) {
        std::lock_guard lock(_mutex);
        std::unique_ptr<T> previous = ExchangeLocked(std::forward<decltype(args)>(args)...);
        _valid = true;
        return previous;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    // Installs a new instance under the held mutex and answers the previous one; the
    // holder stays invalid until the caller is done with the previous instance.
    static std::unique_ptr<T> ExchangeLocked(auto&&... args) {
        if (!_instance.load()) {
            Diagnose("_instance", __LINE__, false);
            if (!_instance.load()) platform::BreakIfDebuggerAttached();
        }
        _valid = false;
        std::unique_ptr<T> created(new T(std::forward<decltype(args)>(args)...));
        std::unique_ptr<T> previous(_instance.exchange(created.release()));
        NoteSingletonCreated(&Singleton::DestroyAtExit);
        return previous;
    }

    // Looks again under the mutex: another thread may be creating the instance. A caller
    // that still finds none has skipped its Exists() test; going on would only move the
    // fault somewhere harder to find.
    static T& InstanceOrReportMissing() {
        {
            std::lock_guard lock(_mutex);
            if (T* instance = _instance.load()) return *instance;
            Diagnose("false", __LINE__, true);
            platform::BreakIfDebuggerAttached();
        }
        std::abort();
    }

    static void Diagnose(std::string_view condition, int line, bool withType) {
        platform::OutputLine out(platform::OutputChannel::Error);
        out << condition << " file:" << __FILE__ << " line:" << line;
        if (withType) out << " " << platform::ReadableTypeName(typeid(T));
    }

    // Process exit: delete what is still held, without the mutex (no other thread runs).
    static void DestroyAtExit() { delete _instance.exchange(nullptr); }

    static inline std::atomic<T*> _instance{nullptr};
    static inline std::atomic<bool> _valid{true};
    static inline std::mutex _mutex;
};

}  // namespace tdl::CoreUtility
