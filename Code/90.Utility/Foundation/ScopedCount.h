#pragma once

namespace tdl {

// One more on a count for as long as it lives: the depth of runs that go on one inside
// another, taken back on every way out.
class ScopedCount {
public:
    explicit ScopedCount(int& count) : _count(count) { ++_count; }
    ~ScopedCount() { --_count; }
    ScopedCount(const ScopedCount&) = delete;
    ScopedCount& operator=(const ScopedCount&) = delete;

private:
    int& _count;
};

}  // namespace tdl
