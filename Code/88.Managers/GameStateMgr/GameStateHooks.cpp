/*
 * Hands out the single GameStateHooks that ProcessState keeps for the process.
 */
#include "88.Managers/GameStateMgr/GameStateHooks.h"

#include "Platform/Memory/ProcessState.h"

namespace tdl {

GameStateHooks& GameStateHooks::Installed() { return platform::ProcessState::Get<GameStateHooks>(); }

}  // namespace tdl
