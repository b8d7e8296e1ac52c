#pragma once

#include <string>
#include <vector>

#include "support/ShellCommand.h"

namespace tdl::test {

// What one run of the real player program gave; its output holds the standard output and
// the standard error together.
using PlayerRun = ShellRun;

// Runs tdl-player (or `program`, which then gets the player's path among its arguments)
// with these arguments and the extra environment entries ("NAME=value").
// The leak check is off in the player: Mesa unloads its driver at exit, which the check
// would count as a leak of the player's.
PlayerRun RunPlayer(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {},
                    const std::string& program = TDL_PLAYER_PATH);

// As RunPlayer, on one processor that a busy loop shares: the player runs at about half its
// speed, and its threads (the frames, the loader's worker, the log's writer) take turns.
PlayerRun RunPlayerUnderLoad(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment = {});

// As RunPlayer, but the output is the standard error alone: what the player tells its user.
PlayerRun RunPlayerForErrors(const std::vector<std::string>& arguments,
                             const std::vector<std::string>& environment = {});

// Starts tdl-player with these arguments and returns at once, its output discarded (the leak
// check off, as in RunPlayer): the process id for the caller to signal and wait for, or -1
// when it could not be started.
int StartPlayer(const std::vector<std::string>& arguments);

}  // namespace tdl::test
