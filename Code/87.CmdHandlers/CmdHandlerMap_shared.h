#pragma once

#include <cstdint>
#include <optional>

#include "88.Managers/CommandMgr/ParseInfo.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/tstring.h"

// What the map command handlers share.
namespace tdl::NCommands::MapShared {

// The whole part of the number at token `index` (checked by the caller); 0 when it is none.
int IntAt(NHelper::TokenView tokens, std::size_t index);
// The facing a word at token `index` names (left 1, right 2, up 3, down 4, in any language
// of the command file); `otherwise` for another word or none.
std::int32_t FacingAt(NHelper::TokenView tokens, int index, std::int32_t otherwise);
// HasWalkAreaWithTiles, else the error "walk area does not exist".
bool WalkAreaExists();

}  // namespace tdl::NCommands::MapShared
