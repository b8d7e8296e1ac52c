#pragma once

#include <atomic>
#include <cstdint>

namespace tdl::platform {

// The one owner of the state that belongs to the process rather than to a manager: the
// replaceable sinks and hooks, the random generators, the answers remembered from the
// settings, the bookkeeping of replaced managers and the like. Each value is made on
// first use; the holder itself is never destroyed, so objects torn down at process exit
// may still reach their values.
//
// A value is found by its type: each user keeps its state in a type of its own (usually
// a struct in its source file), never in a bare std::string or std::mutex.
class ProcessState {
public:
    // The process's value of type T, made (default-constructed) on first use. Each thread
    // remembers where the value is until the next Reset, so the lookup is cheap enough for
    // the records read on every script line.
    template <class T>
    static T& Get() {
        thread_local Remembered remembered;
        const std::uint64_t generation = _generation.load(std::memory_order_acquire);
        if (remembered.value == nullptr || remembered.generation != generation) {
            remembered.value = Find(&keyOf<T>, &Make<T>, &Destroy<T>);
            remembered.generation = generation;
        }
        return *static_cast<T*>(remembered.value);
    }

    // Destroys every value, the newest first; the next Get makes a fresh one. For tests,
    // so that one case does not inherit another's state: only while no engine thread
    // runs, no manager lives and no replacement scope is open.
    static void Reset();

private:
    struct Remembered {
        void* value = nullptr;
        std::uint64_t generation = 0;
    };

    // One distinct address per type; never written (not const, so that no constant
    // merging can give two types one address).
    template <class T>
    static inline char keyOf = 0;

    template <class T>
    static void* Make() {
        return new T();
    }

    template <class T>
    static void Destroy(void* value) {
        delete static_cast<T*>(value);
    }

    static void* Find(const char* key, void* (*make)(), void (*destroy)(void*));

    // Counts the resets, so that remembered places from before one are looked up again.
    static inline std::atomic<std::uint64_t> _generation{0};
};

}  // namespace tdl::platform
