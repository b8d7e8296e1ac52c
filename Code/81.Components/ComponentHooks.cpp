/*
 * Answers the one hooks object that the process state keeps.
 */
#include "81.Components/ComponentHooks.h"

#include "Platform/Memory/ProcessState.h"

namespace tdl {

ComponentHooks& ComponentHooks::Installed() { return platform::ProcessState::Get<ComponentHooks>(); }

}  // namespace tdl
