#pragma once

#include <string_view>

namespace tdl {

// Logs that a command was refused because memory ran out for it: "Command: <word> failed:
// memory ran out", the command named by its first word as written (cut short: it may be the
// start of a long expression), then ", source: obj: '<name>'" when it is the line of the
// object named `source`.
void SayCommandMemoryRanOut(std::wstring_view command, std::wstring_view source = {});

}  // namespace tdl
