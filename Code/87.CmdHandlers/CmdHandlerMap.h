#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the map commands: tile maps, the walk area, tile images and characters
// standing on it and their straight tile walks, and objects kept on a model terrain. The
// commands that need the walk area's tiles refuse with "walk area does not exist" and 12
// while there is none, or while it has no tile size (a model before any tile layer).
namespace tdl::NCommands {

// `tilemap[0] <name> <file> <x> <y> <r> <step> [<unused>]`: the map of "Maps/<file>", its
// k-th tile layer at depth r + k x step; 19 while the file is read, 7 when it cannot be made.
CommandResult Execute_tilemap(const ParseInfo& info);
// `walkArea <tile layer or model>`, `setWalkArea_Model <model>`.
CommandResult Execute_walkArea(const ParseInfo& info);
CommandResult Execute_setWalkArea_Model(const ParseInfo& info);
// `walkAreaCG[0] <name> <image> <tile x> <tile y> <r> <offset x> <offset y>`.
CommandResult Execute_walkAreaCG(const ParseInfo& info);
// `walkAreaTileChar[0] <name> [<collider group>] <sheet> <columns> <rows> <tile x> <tile y>
// <r> <offset x> <offset y> [left|right|up|down] [<camera>]`; ends with `addColliderTile`.
CommandResult Execute_walkAreaTileChar(const ParseInfo& info);
// `defaultWalkSpeed <ms per tile>`, `walkSpeed <name> <ms per tile>`: above 0.
CommandResult Execute_defaultWalkSpeed(const ParseInfo& info);
CommandResult Execute_walkSpeed(const ParseInfo& info);
// `setState <a> <b> <c>`: accepted, no effect.
CommandResult Execute_setState(const ParseInfo& info);
// `tileMoveX[2] <targets> <n> [<duration>] [<start command>] [<after command>] [skipNone]`
// and `tileMoveY`: a straight walk to column (row) n, or n further with the suffix "2".
CommandResult Execute_tileMoveX(const ParseInfo& info);
CommandResult Execute_tileMoveY(const ParseInfo& info);
// `lookAt <targets> <tile object>`, `direction <targets> left|right|up|down`.
CommandResult Execute_lookAt(const ParseInfo& info);
CommandResult Execute_direction(const ParseInfo& info);
// `attachToWalkArea <targets> [<height offset>]`.
CommandResult Execute_attachToWalkArea(const ParseInfo& info);

}  // namespace tdl::NCommands
