/*
 * Turns a click state into printable text by looking its number up in a table of the named states.
 */
#include "81.Components/Clickable/ClickableState.h"

namespace tdl {

namespace {

constexpr EnumName kClickableStateNames[] = {
    {0, "none"}, {1, "touch_start"}, {2, "pressed"}, {3, "held"}, {4, "clicked_up"},
};

}  // namespace

std::string ToString(ClickableState value) {
    return EnumText("ClickableState", kClickableStateNames, static_cast<std::int64_t>(value));
}

}  // namespace tdl
