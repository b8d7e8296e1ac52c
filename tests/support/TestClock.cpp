/*
 * Installs a clock whose readings each add the step first, then restores the previous one.
 */
#include "support/TestClock.h"

namespace tdl::test {

TestClock::TestClock(std::int64_t startNs)
    : _nowNs(startNs), _previous(platform::SetSteadyClockSource([this] { return _nowNs += _stepNs.load(); })) {}

TestClock::~TestClock() { platform::SetSteadyClockSource(std::move(_previous)); }

}  // namespace tdl::test
