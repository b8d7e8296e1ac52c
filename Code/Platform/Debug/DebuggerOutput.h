#pragma once

#include <functional>
#include <string_view>

namespace tdl::platform {

// The debugger's output window of the engine's origins: every log entry goes here as well
// as to the log file. On Linux it is the standard error unless a sink is installed.
void WriteDebuggerOutput(std::wstring_view text);

using DebuggerOutputSink = std::function<void(std::wstring_view)>;

// Installs a sink for the debugger output (tests capture it this way) and returns the one
// it replaces; an empty sink brings back the standard error.
DebuggerOutputSink SetDebuggerOutputSink(DebuggerOutputSink sink);

}  // namespace tdl::platform
