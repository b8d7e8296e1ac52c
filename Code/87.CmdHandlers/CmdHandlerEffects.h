#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the animation, mask, shader-effect and texture commands.
namespace tdl::NCommands {

// ---- animations (CmdHandlerEffects_animation.cpp)

// `animation <name> <loop type> [x<n>] (<image> <ms>)... [<transition>] ["forever"]
// ["cacheLight"]`: the frames must share one size.
CommandResult Execute_animation(const ParseInfo& info);
// `animationEx <name> <loop type> [x<n>] <pattern> <start> <end> <first> <last> <step> <ms>
// [<transition>] ["forever"] ["cacheLight"]`: names from the pattern and the numbers.
CommandResult Execute_animationEx(const ParseInfo& info);
// `animationSheet <name> <loop type> [x<n>] <image> <w> <h> <column> <row>
// "horizontal"|"vertical" <count> <ms> [<transition>]`: cells of one image.
CommandResult Execute_animationSheet(const ParseInfo& info);
// `animationPause <targets> [<frame>]` and `animationPlay <targets> [<frame>]`.
CommandResult Execute_animationPause(const ParseInfo& info);
CommandResult Execute_animationPlay(const ParseInfo& info);

// ---- masks (CmdHandlerEffects_mask.cpp)

// `mask <name> <mask image> <x> <y> <r> [<overlay image>] [<camera option>]`.
CommandResult Execute_mask(const ParseInfo& info);
// `applyMask <targets> <mask>`; `applyMask2` masks inversely.
CommandResult Execute_applyMask(const ParseInfo& info);
// `autoApplyMask "true" <mask>` or `autoApplyMask "false"`; `autoApplyMask2` inversely.
CommandResult Execute_autoApplyMask(const ParseInfo& info);

// ---- object shaders and textures (CmdHandlerEffects_shader.cpp)

// `shaderEffect <targets> <shader>|"none" [<ms>] [<variables>...]`.
CommandResult Execute_shaderEffect(const ParseInfo& info);
// `shaderEffectAdd <targets> <shader> [<ms>] [<variables>...]`.
CommandResult Execute_shaderEffectAdd(const ParseInfo& info);
// `shaderEffectAuto <layer min> <layer max> <shader> [<ms>] [<variables>...]` or
// `shaderEffectAuto "none"`.
CommandResult Execute_shaderEffectAuto(const ParseInfo& info);
// `textureCreate <name> <base image> (<image> <x> <y>)...`.
CommandResult Execute_textureCreate(const ParseInfo& info);
// `textureCreateRect <name> <width> <height> <colour>`.
CommandResult Execute_textureCreateRect(const ParseInfo& info);

}  // namespace tdl::NCommands
