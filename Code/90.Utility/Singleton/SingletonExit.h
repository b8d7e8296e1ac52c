#pragma once

#include <string>

namespace tdl::CoreUtility {

// Registers the exit clean-up of one singleton holder. At process exit the holders that
// still hold an instance delete it, in the reverse of the engine's fixed manager order, so
// the command manager, the log manager and the stream loader go last. Types outside that
// order are cleaned up before all of them.
bool RegisterSingletonExit(const std::string& typeName, void (*destroyAtExit)());

// Runs the registered clean-ups now, in exit order. Called once at process exit; tests call
// it to check the order.
void RunSingletonExitCleanups();

// The 26 holder types in the order their statics are set up.
extern const char* const kSingletonOrder[26];

}  // namespace tdl::CoreUtility
