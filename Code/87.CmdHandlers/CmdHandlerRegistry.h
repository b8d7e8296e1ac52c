#pragma once

namespace tdl {
class CCommandMgr;
}

namespace tdl::NCommands {

// Puts the handler of every command this build implements in its place in the command
// manager's tables. Called once per manager, by the start-up that creates it.
void RegisterHandlers(CCommandMgr& commands);

}  // namespace tdl::NCommands
