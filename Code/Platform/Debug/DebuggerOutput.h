#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tdl::platform {

// How much an entry of the debugger output matters, for a sink that shows only some.
enum class DebuggerOutputLevel { info, warning, error };

// The debugger's output window of the engine's origins: every log entry goes here as well
// as to the log file. On Linux it is the standard error unless a sink is installed.
// `wholeText` is for an entry the log cut short (it writes the start of a very long text): a
// fingerprint of the whole text, so that a sink that tells entries apart by their text tells
// apart two that differ only past the cut. It is 0 for an entry that is whole.
void WriteDebuggerOutput(std::wstring_view text, DebuggerOutputLevel level = DebuggerOutputLevel::info,
                         std::uint64_t wholeText = 0);

using DebuggerOutputSink = std::function<void(std::wstring_view, DebuggerOutputLevel, std::uint64_t)>;

// Installs a sink for the debugger output (tests capture it this way, the player shows only
// the entries that matter to an author) and returns the one it replaces; an empty sink
// brings back the standard error.
DebuggerOutputSink SetDebuggerOutputSink(DebuggerOutputSink sink);

}  // namespace tdl::platform
