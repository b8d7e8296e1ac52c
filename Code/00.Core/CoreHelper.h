#pragma once

#include <string>

#include "00.Core/CoreVars.h"

namespace tdl {

class HostApp;

// The accessors through which the engine reaches the core's shared state.
namespace CoreHelper {

// The process-wide record; with `reset` every field first gets its default again.
tdl::CoreVars& CoreVars(bool reset = false);

// The host application the core was built with; a failed check "CoreMgr::Exists()"
// without a core.
HostApp* App();

// "16.7.1"
const std::string& CoreVersion();

// True on the thread the core recorded as its own.
bool IsCoreThread();

}  // namespace CoreHelper
}  // namespace tdl
