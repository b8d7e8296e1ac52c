#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the particle commands. The range commands name their emitters as the
// tween commands name their targets (names, patterns and type keywords, lists joined by a
// comma, a last scope word); their values follow the last name. A target that is no emitter
// is skipped with a warning; a value that fails its check answers 15 and changes nothing.
namespace tdl::NCommands {

// `particleMaker[0] <name> <image> <x> <y> <r> <lifetime min ms> <lifetime max ms>
// <count max>`: numbers are cut to whole ones; the suffix "0" makes the emitter transparent,
// so that it spawns nothing until its alpha is raised. A same-named emitter is replaced
// only once the scene takes the new one.
CommandResult Execute_particleMaker(const ParseInfo& info);
// `spawnDelayRange <targets> <min ms> <max ms>`.
CommandResult Execute_spawnDelayRange(const ParseInfo& info);
// `positionRange <targets> <x1> <y1> <r1> <x2> <y2> <r2>`: relative to the emitter.
CommandResult Execute_positionRange(const ParseInfo& info);
// `velocityRange <targets> <x1> <y1> <r1> <x2> <y2> <r2>`: units per second.
CommandResult Execute_velocityRange(const ParseInfo& info);
// `acceleration <targets> <x> <y> <r>`: units per second squared.
CommandResult Execute_acceleration(const ParseInfo& info);
// `rotationRange <targets> <min> <max>` in degrees; the end range becomes the same.
CommandResult Execute_rotationRange(const ParseInfo& info);
CommandResult Execute_endRotationRange(const ParseInfo& info);
// `RGBARange <targets> <r1> <g1> <b1> <a1> <r2> <g2> <b2> <a2>`, whole numbers; the end
// range becomes the same.
CommandResult Execute_RGBARange(const ParseInfo& info);
CommandResult Execute_endRGBARange(const ParseInfo& info);
// `zoomRange <targets> <p1> <p2>` (even zoom), `... <x1> <y1> <x2> <y2>` (z 100) or
// `... <x1> <y1> <z1> <x2> <y2> <z2>`, every value a percentage; the end range becomes the
// same.
CommandResult Execute_zoomRange(const ParseInfo& info);
CommandResult Execute_endZoomRange(const ParseInfo& info);

}  // namespace tdl::NCommands
