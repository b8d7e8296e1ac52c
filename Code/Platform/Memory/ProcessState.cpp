#include "Platform/Memory/ProcessState.h"

#include <mutex>
#include <vector>

namespace tdl::platform {

namespace {

struct Value {
    const char* key;
    void* value;
    void (*destroy)(void*);
};

// Recursive: a value's constructor may ask for another value.
struct Holder {
    std::recursive_mutex mutex;
    std::vector<Value> values;  // in the order they were made
};

// Never destroyed, so that values stay reachable from other statics' destructors at exit.
Holder& holder() {
    static auto* h = new Holder;
    return *h;
}

}  // namespace

void* ProcessState::Find(const char* key, void* (*make)(), void (*destroy)(void*)) {
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    for (const Value& v : h.values) {
        if (v.key == key) return v.value;
    }
    void* made = make();
    h.values.push_back({key, made, destroy});
    return made;
}

void ProcessState::Reset() {
    std::vector<Value> values;
    {
        Holder& h = holder();
        std::lock_guard lock(h.mutex);
        values.swap(h.values);
        _generation.fetch_add(1, std::memory_order_release);
    }
    // Outside the lock: a destructor may ask for a value, which is then made afresh.
    for (auto it = values.rbegin(); it != values.rend(); ++it) it->destroy(it->value);
}

}  // namespace tdl::platform
