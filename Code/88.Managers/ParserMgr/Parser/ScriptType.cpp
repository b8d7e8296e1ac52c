/*
 * Turns a script type into readable text by looking its stored number up in a name table.
 */
#include "88.Managers/ParserMgr/Parser/ScriptType.h"

namespace tdl {

namespace {

constexpr EnumName kNames[] = {{0, "none"}, {1, "base"}, {2, "branch"}, {3, "read_through"}, {4, "parallel"}};

}  // namespace

std::string ToString(ScriptType type) { return EnumText("ScriptType", kNames, static_cast<std::uint8_t>(type)); }

}  // namespace tdl
