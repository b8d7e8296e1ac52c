#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the physics commands: colliders on objects and tiles, the collision checks
// between collider groups, and the two physics settings. Names, groups, commands and
// conditions are evaluated ({{...}} expanded, quotes removed); numbers and keywords are read
// as written, a number's integer value being the digits before its ".". A token that fails
// its check answers 15 before anything changes.
namespace tdl::NCommands {

// `runPhysics <true|false>`: whether the collision passes run, from this line on.
CommandResult Execute_runPhysics(const ParseInfo& info);
// `entryAllowance <pixels>`: how far a mover may enter an immovable collider.
CommandResult Execute_entryAllowance(const ParseInfo& info);
// `colliderRect <name> [group] <x> <y> <width> <height> [preventEntry]`: a collider object
// under the root; the group is the name when left out.
CommandResult Execute_colliderRect(const ParseInfo& info);
// `addColliderRect <parent> [[name] group] <x> <y> <width> <height> [preventEntry]`: a
// collider object (named <parent>_collider unless named) as a child of the parent, moved by
// half the parent's picture when it has one.
CommandResult Execute_addColliderRect(const ParseInfo& info);
// `addColliderSphere <parent> [[name] group] <x> <y> <r> <radius> [preventEntry]`: the
// same with a circle; r is the depth value.
CommandResult Execute_addColliderSphere(const ParseInfo& info);
// `colliderTile <name> [group] <tile x> <tile y>`: a one-tile collider on the walk area's
// tile layer.
CommandResult Execute_colliderTile(const ParseInfo& info);
// `addColliderTile <tile object> [group]`: a tile collider on a tile image or character.
CommandResult Execute_addColliderTile(const ParseInfo& info);
// `addColliderTileLayer <layer> <prefix>`: one tile collider per used tile of a tile layer,
// named the prefix and the first free number, grouped under the prefix.
CommandResult Execute_addColliderTileLayer(const ParseInfo& info);
// `onCollisionStart|onCollisionCont|onCollisionExit <group a> <group b> <command...>`.
CommandResult Execute_onCollisionStart(const ParseInfo& info);
CommandResult Execute_onCollisionCont(const ParseInfo& info);
CommandResult Execute_onCollisionExit(const ParseInfo& info);
// `onFaceCollision <group a> <group b> [left] [right] [up] [down] ["condition"] <command...>`:
// the sides in this order, at least one.
CommandResult Execute_onFaceCollision(const ParseInfo& info);
// `clearChildColliders <object>`: destroys the object's collider children and deactivates
// its own collider.
CommandResult Execute_clearChildColliders(const ParseInfo& info);
// `clearCollisionChecks`: no checks and no contact states from this line on.
CommandResult Execute_clearCollisionChecks(const ParseInfo& info);
// `removeCollisionChecks <group a> <group b>`: the checks registered from a to b.
CommandResult Execute_removeCollisionChecks(const ParseInfo& info);

}  // namespace tdl::NCommands
