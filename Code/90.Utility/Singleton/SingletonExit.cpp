#include "90.Utility/Singleton/SingletonExit.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace tdl::CoreUtility {

namespace {

using Cleanup = void (*)();

struct Registry {
    std::mutex mutex;
    std::vector<Cleanup> stack;  // the oldest instance first
    bool handlerInstalled = false;
};

// Never destroyed: the exit handler runs after every other static may already be gone.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

void NoteSingletonCreated(Cleanup destroyAtExit) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.stack, destroyAtExit);
    r.stack.push_back(destroyAtExit);
    if (!r.handlerInstalled) {
        r.handlerInstalled = true;
        std::atexit(&RunSingletonExitCleanups);
    }
}

void NoteSingletonDestroyed(Cleanup destroyAtExit) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    std::erase(r.stack, destroyAtExit);
}

void RunSingletonExitCleanups() {
    std::vector<Cleanup> stack;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        stack.swap(r.stack);
    }
    // Outside the lock: a manager's destructor may destroy another manager.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) (*it)();
}

}  // namespace tdl::CoreUtility
