#pragma once

namespace tdl::platform {

// True when a tracer (gdb, lldb, strace) is attached: TracerPid in /proc/self/status is non-zero.
bool IsDebuggerAttached();

// Stops in the attached debugger; does nothing when none is attached, so a failed check
// never kills a program that runs on its own.
void BreakIfDebuggerAttached();

}  // namespace tdl::platform
