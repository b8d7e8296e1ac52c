/*
 * Prints event kinds by name through a table; a kind added to the enum needs a row here, or its
 * number is printed.
 */
#include "00.Core/EventKind.h"

namespace tdl {

namespace {

constexpr EnumName kNames[] = {
    {0, "general"},      {1, "memory_accounting"}, {2, "key_state"},   {3, "kept_on_screen_space_fin"},
    {4, "object_event"}, {5, "command_line"},      {6, "parse_event"}, {7, "collision"},
    {8, "key_trigger"},
};

}  // namespace

std::string ToString(EventKind kind) { return EnumText("EventKind", kNames, static_cast<std::int32_t>(kind)); }

}  // namespace tdl
