#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the system commands.
namespace tdl::NCommands {

// ---- save slots, rollback and what a save leaves out (CmdHandlerSystem_save.cpp)

// `save <slot> [<width> <height>]`: the slot file, with a screenshot of that size when
// both sizes are numbers.
CommandResult Execute_save(const ParseInfo& info);
// `load <slot>`: 7 for a slot that does not exist.
CommandResult Execute_load(const ParseInfo& info);
// `quickSave <width> <height>` and `quickLoad`: slot 0; a missing quick save loads nothing.
CommandResult Execute_quickSave(const ParseInfo& info);
CommandResult Execute_quickLoad(const ParseInfo& info);
// `savedelete <slot text>`: the screenshot (when there is one), then the document.
CommandResult Execute_savedelete(const ParseInfo& info);
CommandResult Execute_deleteglobalinfo(const ParseInfo& info);
CommandResult Execute_rollback(const ParseInfo& info);
CommandResult Execute_rollback_point(const ParseInfo& info);
CommandResult Execute_rollback_points_clear(const ParseInfo& info);
// `rollback_point_AutoAdd <method>`: 1 adds a point at every text line that stops the parser.
CommandResult Execute_rollback_point_AutoAdd(const ParseInfo& info);
// `rollback_points_max <count>`: 0 or less keeps every point; applied at once.
CommandResult Execute_rollback_points_max(const ParseInfo& info);
// `noSaveRange <regex>` and `noSaveSSRange <regex>`: the names a save (or its screenshot)
// leaves out; an empty pattern leaves nothing out.
CommandResult Execute_noSaveRange(const ParseInfo& info);
CommandResult Execute_noSaveSSRange(const ParseInfo& info);
// `saveTextMethod <method>`: 0 saves the text line with its line breaks made spaces.
CommandResult Execute_saveTextMethod(const ParseInfo& info);
// `waitSaveDataFetch <a> <b>`: 0 once the host has set the save data fetched flag, else 7.
CommandResult Execute_waitSaveDataFetch(const ParseInfo& info);

// ---- ending the game (CmdHandlerSystem_endGame.cpp)

// In the application the engine closes at the next frame and the main parser reads no
// more; in any other run mode nothing happens. Always 0.
CommandResult ExecuteEndGame(const ParseInfo& info);
CommandResult Execute_endGame(const ParseInfo& info);

// ---- rendering (CmdHandlerSystem_render.cpp)

// `allowRender true|false`: whether the scene's objects are drawn, from this line on.
CommandResult Execute_allowRender(const ParseInfo& info);

// ---- messages (CmdHandlerSystem_messages.cpp)

// `SystemMessage <text>`: play mode only; shows the text with the parser stack in the
// host's message box.
CommandResult Execute_SystemMessage(const ParseInfo& info);
// `SystemError <text>`: play mode only; logs the text as an error, which also queues it
// for the error box.
CommandResult Execute_SystemError(const ParseInfo& info);

}  // namespace tdl::NCommands
