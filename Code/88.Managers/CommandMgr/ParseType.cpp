/*
 * Turns a ParseType into text through EnumText and a table of its names.
 */
#include "88.Managers/CommandMgr/ParseType.h"

namespace tdl {

namespace {

constexpr EnumName kNames[] = {{0, "own_script"}, {1, "other_source"}};

}  // namespace

std::string ToString(ParseType type) { return EnumText("ParseType", kNames, static_cast<std::int32_t>(type)); }

}  // namespace tdl
