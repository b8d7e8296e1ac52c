/*
 * Prints a play state by looking its number up in a table, which must agree with the numbers of
 * the enum.
 */
#include "81.Components/Playable/PlayState.h"

namespace tdl {

namespace {

constexpr EnumName kPlayStateNames[] = {
    {0, "unknown"}, {1, "not_started"}, {2, "stopped"}, {3, "finished"}, {4, "paused"}, {5, "playing"},
};

}  // namespace

std::string ToString(PlayState value) {
    return EnumText("PlayState", kPlayStateNames, static_cast<std::int64_t>(value));
}

}  // namespace tdl
