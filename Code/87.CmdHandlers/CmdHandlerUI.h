#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the user-interface commands: buttons, trackbars, their captions and
// default resources, how they take the pointer, and the message-box dialog.
namespace tdl::NCommands {

// ---- creating and furnishing

// `button[0] <name> [untouched [touched [clicked]]] <x> <y> <r> [ignoreTrans] [camera]
// [none | backlogVoiceReplay <index> | <command...>]`
CommandResult Execute_button(const ParseInfo& info);
// `btnText <button> <font> <size> [x offset] [y offset] "<text>"`: a caption centred on the
// button, drawn in front of it as its child.
CommandResult Execute_btnText(const ParseInfo& info);
// `trackbar[0] <name> [images...] <x> <y> <r> <horizontal|other> <length> <variable> <start
// value> <end value> [ignoreTrans] [camera] [command...]`
CommandResult Execute_trackbar(const ParseInfo& info);
// `touchableRes <untouched> <touched> <clicked> [sounds and images...]`: the default images
// and sounds from the current line on.
CommandResult Execute_touchableRes(const ParseInfo& info);

// ---- taking the pointer

CommandResult Execute_touchArea(const ParseInfo& info);
CommandResult Execute_touchAreaScreen(const ParseInfo& info);
CommandResult Execute_touchAlpha(const ParseInfo& info);
CommandResult Execute_touchMode(const ParseInfo& info);
CommandResult Execute_touchStateForce(const ParseInfo& info);
// Takes a numeric mode and changes nothing: new clickables take their mode from the core.
CommandResult Execute_defaultTouchMode(const ParseInfo& info);
CommandResult Execute_onTouchStart(const ParseInfo& info);
CommandResult Execute_onTouchExit(const ParseInfo& info);
CommandResult Execute_highlight_if(const ParseInfo& info);
// A wait group of the buttons whose names begin with the prefix as written.
CommandResult Execute_setButtonGroup(const ParseInfo& info);

// ---- the message-box dialog

// `setDialogScript <path>`: the message-box script from the current line on.
CommandResult Execute_setDialogScript(const ParseInfo& info);
// `dialog <message> <true command...>`: asks through the message-box script; a yes runs the
// true command on the asking parser. Play mode only.
CommandResult Execute_dialog(const ParseInfo& info);
// `dialogResult yes|<anything else>`: the message-box script's answer. Play mode only.
CommandResult Execute_dialogResult(const ParseInfo& info);

}  // namespace tdl::NCommands
