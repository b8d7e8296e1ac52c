#pragma once

#include <functional>
#include <string_view>

namespace tdl::platform {

// How much an entry of the debugger output matters, for a sink that shows only some.
enum class DebuggerOutputLevel { info, warning, error };

// The debugger's output window of the engine's origins: every log entry goes here as well
// as to the log file. On Linux it is the standard error unless a sink is installed.
void WriteDebuggerOutput(std::wstring_view text, DebuggerOutputLevel level = DebuggerOutputLevel::info);

using DebuggerOutputSink = std::function<void(std::wstring_view, DebuggerOutputLevel)>;

// Installs a sink for the debugger output (tests capture it this way, the player shows only
// the entries that matter to an author) and returns the one it replaces; an empty sink
// brings back the standard error.
DebuggerOutputSink SetDebuggerOutputSink(DebuggerOutputSink sink);

}  // namespace tdl::platform
