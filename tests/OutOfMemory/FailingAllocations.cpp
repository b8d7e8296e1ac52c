/*
 * Replaces the program's global operator new and delete so that a test can make chosen allocations
 * fail on its own thread. Constructing a FailingAllocations writes a plan into a thread-local
 * variable, and both allocating functions consult FailsNow, which counts that plan down, before
 * they ask the C heap for memory. Destroying the object clears the plan. There is one plan per
 * thread, so a nested object would overwrite the outer one's plan and clear it on leaving.
 */
#include "OutOfMemory/FailingAllocations.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tdl::test {

namespace {

// This thread's plan. Constant-initialised: operator new reads it before main, and on
// threads that never plan anything.
struct Plan {
    bool armed = false;
    std::size_t from = 0;
    int skip = 0;
    int count = 0;
    int failed = 0;
};

thread_local Plan t_plan;

// With skip 2 and count 1, the first two requests of at least `from` bytes are served, the third
// fails, and later ones are served because failed has reached count. Smaller requests return early
// and use up none of the skip.
bool FailsNow(std::size_t bytes) {
    Plan& plan = t_plan;
    if (!plan.armed || bytes < plan.from || plan.failed >= plan.count) return false;
    if (plan.skip > 0) {
        --plan.skip;
        return false;
    }
    ++plan.failed;
    return true;
}

void* Allocate(std::size_t bytes) {
    if (FailsNow(bytes)) throw std::bad_alloc();
    // malloc(0) may return null, which would look like exhausted memory, while operator new has to
    // return a real pointer; hence at least one byte. FailsNow still judges the size that was
    // asked for.
    if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t bytes, std::align_val_t alignment) {
    if (FailsNow(bytes)) throw std::bad_alloc();
    void* block = nullptr;
    // posix_memalign accepts only powers of two that are multiples of the pointer size, so an
    // alignment of 4 becomes 8 where pointers take 8 bytes.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (::posix_memalign(&block, align, bytes == 0 ? 1 : bytes) == 0) return block;
    throw std::bad_alloc();
}

// The nothrow forms share the throwing path, so they count towards the plan as well. An exception
// leaving them would end the program, so it becomes null here.
template <class Make>
void* OrNull(Make make) noexcept {
    try {
        return make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

FailingAllocations::FailingAllocations(std::size_t bytes, int skip, int count) {
    t_plan = Plan{true, bytes, skip, count, 0};
}

FailingAllocations::~FailingAllocations() { t_plan = Plan{}; }

// Reads the calling thread's plan, so ask on the thread that made the object and before it is
// destroyed.
int FailingAllocations::Failed() const { return t_plan.failed; }

}  // namespace tdl::test

// Every form of the global operator new and delete, so that each block comes from malloc and
// goes back to free whichever form made it.
void* operator new(std::size_t bytes) { return tdl::test::Allocate(bytes); }
void* operator new[](std::size_t bytes) { return tdl::test::Allocate(bytes); }
void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return tdl::test::AllocateAligned(bytes, alignment);
}
void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return tdl::test::AllocateAligned(bytes, alignment);
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return tdl::test::OrNull([bytes] { return tdl::test::Allocate(bytes); });
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return tdl::test::OrNull([bytes] { return tdl::test::Allocate(bytes); });
}
void* operator new(std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tdl::test::OrNull([=] { return tdl::test::AllocateAligned(bytes, alignment); });
}
void* operator new[](std::size_t bytes, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return tdl::test::OrNull([=] { return tdl::test::AllocateAligned(bytes, alignment); });
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
// Memory from posix_memalign is released with free as well, so the aligned forms need no separate
// path.
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { std::free(block); }
// The nothrow forms of delete are called when a constructor throws inside a nothrow new
// expression.
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { std::free(block); }
