#pragma once

#include <atomic>
#include <cstdint>

#include "Platform/Time/SteadyClock.h"

namespace tdl::test {

// Replaces the engine's steady clock while alive; time moves only when the test says so.
// The loader's fetch worker reads the time while the test moves it, hence the atomic.
class TestClock {
public:
    explicit TestClock(std::int64_t startNs = 1'000'000'000);
    ~TestClock();
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void AdvanceNs(std::int64_t ns) { _nowNs += ns; }
    void AdvanceMs(double ms) { _nowNs += static_cast<std::int64_t>(ms * 1'000'000.0); }
    std::int64_t NowNs() const { return _nowNs; }
    // From now on every reading moves the time on by `ms` first (0 stops it again): a
    // block the engine times between two readings takes at least that long.
    void AdvanceOnEveryReadingMs(double ms) { _stepNs = static_cast<std::int64_t>(ms * 1'000'000.0); }

private:
    std::atomic<std::int64_t> _nowNs;
    std::atomic<std::int64_t> _stepNs{0};
    platform::SteadyClockSource _previous;
};

}  // namespace tdl::test
