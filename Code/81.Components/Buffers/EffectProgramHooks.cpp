/*
 * Fetches the one shared set of hooks from the process state.
 */
#include "81.Components/Buffers/EffectProgramHooks.h"

#include "Platform/Memory/ProcessState.h"

namespace tdl {

EffectProgramHooks& EffectProgramHooks::Installed() { return platform::ProcessState::Get<EffectProgramHooks>(); }

}  // namespace tdl
