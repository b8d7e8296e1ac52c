#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the commands that make picture objects. Each also takes the suffix "0",
// which makes the object fully transparent; a same-named object of the kind is replaced
// only once its successor is taken by the scene.
namespace tdl::NCommands {

// ---- images (CmdHandlerImage.cpp)

// `bg <name> <image> [x [y [r]]] [<camera option>]`: numbers are cut to whole ones and read
// up to the first token that is none; the picture is drawn at the back buffer's size.
CommandResult Execute_bg(const ParseInfo& info);
// `sky <-Y> <+Y> <+Z> <-Z> <-X> <+X>` (images): the skybox, replacing the one there was;
// `sky0` starts it transparent. 7 when a face cannot be had, the old skybox kept.
CommandResult Execute_sky(const ParseInfo& info);
// `model <name> <file> <x> <y> <r> [<camera option>] [<unused>]`: a model from "Models/",
// placed at whole positions, in place of the model of that name once it is taken;
// `model0` starts it transparent. 7 when the file cannot be loaded.
CommandResult Execute_model(const ParseInfo& info);
// `cg <name> <image> <x> <y> <r> [<camera option>]`.
CommandResult Execute_cg(const ParseInfo& info);
// `empty <name> <x> <y> <r> [<camera option>]`: an object with no picture.
CommandResult Execute_empty(const ParseInfo& info);

// ---- nine-slice, flowing and sound-driven images (CmdHandlerImage_effects.cpp)

// `ninecg <name> <image> <x> <y> <r> <cut left> <cut right> <cut top> <cut bottom> <width>
// <height> [<stretch 0..2>] [<camera option>]`.
CommandResult Execute_ninecg(const ParseInfo& info);
// `flow_cg <name> <image> <x> <y> <r> <speed> ["vertical"] [<offset>] [<camera option>]`.
CommandResult Execute_flow_cg(const ParseInfo& info);
// `flow_cg_set <name> <speed> ["vertical"|"horizontal"]`.
CommandResult Execute_flow_cg_set(const ParseInfo& info);
// `sound_cg <name> <image> <x> <y> <r> <sound> <interval ms> [<transition>] (<amplitude>
// <image>)... [<look-ahead ms>] [<camera option>]`.
CommandResult Execute_sound_cg(const ParseInfo& info);

}  // namespace tdl::NCommands
