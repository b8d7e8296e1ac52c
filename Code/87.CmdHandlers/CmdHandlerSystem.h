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

// ---- the engine's own switches (CmdHandlerSystem_engine.cpp)

// Stops the frame step at this line in the editor's play mode; 7 in the application.
CommandResult Execute_breakpoint(const ParseInfo& info);
// `errorOnNoCommandMatch true|false`: whether an unmatched line is an error (16) or a warning.
CommandResult Execute_errorOnNoCommandMatch(const ParseInfo& info);
// Accepts its argument and changes nothing.
CommandResult Execute_errorOnSameLayerObjects(const ParseInfo& info);
// `voicePlayType <method>`: 0 to 255; play mode only.
CommandResult Execute_voicePlayType(const ParseInfo& info);
// `touchFilterRange <range>`: the range of the current screen space only.
CommandResult Execute_touchFilterRange(const ParseInfo& info);

// ---- the window (CmdHandlerSystem_screen.cpp, CmdHandlerSystem_screenshot.cpp, CmdHandlerSystem_open.cpp)

// `screen <mode> [<width> <height>]`: the application only. The mode and size go to the
// settings file; modes 0 to 4 then show the window. Without a usable size given, the one
// stored last, else the project's.
CommandResult Execute_screen(const ParseInfo& info);
// The current frame as Screenshots/ss<yymmdd>_<hhmmss>.png (with "_2", "_3", ... when the
// name is taken); 12 when nothing was written.
CommandResult Execute_screenshot(const ParseInfo& info);
// `open <address or file>`: an http(s) address as it is, anything else a file under Data/,
// handed to the desktop's opener; play mode only. Forbidden by the settings' "disallowOpen".
CommandResult Execute_open(const ParseInfo& info);

// ---- the mouse cursor (CmdHandlerSystem_cursor.cpp)

// `mouseCursor <image>|none`: 12 without a cursor object or when the image does not load.
CommandResult Execute_mouseCursor(const ParseInfo& info);
// `mouseCursorAutoHide <ms>|false`: the rest after which the cursor hides; false never.
CommandResult Execute_mouseCursorAutoHide(const ParseInfo& info);

// ---- rendering (CmdHandlerSystem_render.cpp)

// `allowRender true|false`: whether the scene's objects are drawn, from this line on.
CommandResult Execute_allowRender(const ParseInfo& info);
CommandResult Execute_objectDepthTest(const ParseInfo& info);
// `objectSortByCameraZ true` is refused (12) while a shader is applied automatically.
CommandResult Execute_objectSortByCameraZ(const ParseInfo& info);
// Accepts its argument and changes nothing.
CommandResult Execute_onCameraToFront(const ParseInfo& info);
// `clearRGB <colour>` and `windowClearRGB <colour>`: "#RRGGBB[AA]" or three or four numbers.
CommandResult Execute_clearRGB(const ParseInfo& info);
CommandResult Execute_windowClearRGB(const ParseInfo& info);
// `renderFilterObj <object> <distance>` and `collisionFilterObj <object> <distance>`: only
// what lies within the distance of the object in x and y is drawn, or collides.
CommandResult Execute_renderFilterObj(const ParseInfo& info);
CommandResult Execute_collisionFilterObj(const ParseInfo& info);
// Not implemented (13) and deprecated (14).
CommandResult Execute_filepathPrefix(const ParseInfo& info);
CommandResult Execute_createDummyCG(const ParseInfo& info);

// ---- resources and memory (CmdHandlerSystem_memory.cpp)

// `preLoad </path> [forever|cacheLight]`: the resource fetched ahead of use; 19 while the
// fetch runs, then 0.
CommandResult Execute_preLoad(const ParseInfo& info);
// `releaseUnusedMemory [all]`: drops what nothing holds; with `all` also what was kept forever.
CommandResult Execute_releaseUnusedMemory(const ParseInfo& info);
// `releaseUnusedMemoryAutoBound <megabytes>`: 0 removes the bound; below 0 is refused.
CommandResult Execute_releaseUnusedMemoryAutoBound(const ParseInfo& info);

// ---- messages and the window title (CmdHandlerSystem_messages.cpp)

// `setTitleSuffix <text>`: what follows the project title in the window title.
CommandResult Execute_setTitleSuffix(const ParseInfo& info);
// `SystemDialog <text> ["<title>"]`: play mode only; the host's message box, titled when the
// title is quoted.
CommandResult Execute_SystemDialog(const ParseInfo& info);
// `SystemMessage <text>`: play mode only; shows the text with the parser stack in the
// host's message box.
CommandResult Execute_SystemMessage(const ParseInfo& info);
// `SystemError <text>`: play mode only; logs the text as an error, which also queues it
// for the error box.
CommandResult Execute_SystemError(const ParseInfo& info);
// `SystemLog <text>`: logs the text with the parser stack, in every mode.
CommandResult Execute_SystemLog(const ParseInfo& info);

// ---- timers, engine events and state loops (CmdHandlerSystem_timer.cpp)

// `timer <name> <duration> [repeat] <command...>`: a new timer replaces one of that name
// only once it has been made and added.
CommandResult Execute_timer(const ParseInfo& info);
// `event <name> after|<other> <command...>`: the command runs when the engine raises the
// event (kind 1 for `after`, 0 otherwise).
CommandResult Execute_event(const ParseInfo& info);
// `stateLoop <parent> <script> <bookmark prefix> [<state>]`: the state loop "<parent>_loop".
CommandResult Execute_stateLoop(const ParseInfo& info);
// `state <parent> <state>`: the first state loop under the parent goes to the state.
CommandResult Execute_state(const ParseInfo& info);

}  // namespace tdl::NCommands
