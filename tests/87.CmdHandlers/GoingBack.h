#pragma once

#include <cstdint>

#include "00.Core/InputReport.h"
#include "support/ScriptRunner.h"

// The two ways a player goes back in a game: the key bound to `rollback` (R) and the key
// bound to a load (L). A test's script binds them and makes `story` 0 before the point or
// the slot, 1 after it.

namespace tdl::test {

enum class Back : std::uint8_t { rollback, load };

struct Way {
    const char* name;
    Back back;
};
inline constexpr Way kWays[] = {{"Rollback", Back::rollback}, {"Load", Back::load}};

// Presses the way's key and steps until the load has run, at the end of a frame: the script
// reads on at the next.
inline void GoBack(ScriptRunner& runner, Back back) {
    constexpr std::int32_t kKeyL = 108;
    constexpr std::int32_t kKeyR = 114;
    // The frames the key and the queued load take at most.
    constexpr int kFramesToGoBack = 4;
    runner.Host().Input().Queue(InputReport::PlatformKey(back == Back::rollback ? kKeyR : kKeyL, false));
    for (int i = 0; i < kFramesToGoBack && runner.Var(L"story") != L"0"; ++i) runner.StepFrames(1);
}

}  // namespace tdl::test
