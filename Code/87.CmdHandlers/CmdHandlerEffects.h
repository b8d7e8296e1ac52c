#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the animation, mask, shader-effect, texture and camera commands.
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

// ---- the camera (CmdHandlerEffects_camera.cpp): each writes the camera's state at the line

// `camera_mode 0|2|3 [<near> <far>]`: 0 the 2D camera, 2 and 3 the 3D one.
CommandResult Execute_camera_mode(const ParseInfo& info);
// `cameraFollow <target>|"false" ["x"] ["y"] ["r"] <offset per axis>... [<ms>] ["startAtTarget"]`.
CommandResult Execute_cameraFollow(const ParseInfo& info);
// `cameraFollow3D <target>|"false" <distance> <rx> <ry> <rz> <ox> <oy> [<ms>] ["startAtTarget"]`.
CommandResult Execute_cameraFollow3D(const ParseInfo& info);
// `cameraRangeX <lower> <upper>`, the same for y and r: bounds for the view's centre.
CommandResult Execute_cameraRangeX(const ParseInfo& info);
CommandResult Execute_cameraRangeY(const ParseInfo& info);
CommandResult Execute_cameraRangeR(const ParseInfo& info);
// `cameraRangeReset`: the three ranges out of use, their bounds kept.
CommandResult Execute_cameraRangeReset(const ParseInfo& info);
// `cameraReset`: the camera back to its start and its tweens gone; made when there is none.
CommandResult Execute_cameraReset(const ParseInfo& info);

}  // namespace tdl::NCommands
