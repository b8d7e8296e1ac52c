#pragma once

#include <optional>

#include "00.Core/VNState/UIBasicRes.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

namespace tdl {
class NObj;
}

// What the handlers of the UI commands share.
namespace tdl::NCommands::UIShared {

// The default images and sounds at the current line; all empty without settings.
UIBasicRes DefaultResources();
// Whether the three images a button or trackbar is made of are named, on its line or by
// `touchableRes`; logs the ones missing, with the object's name and the line, when not.
bool NamesItsImages(const ParseInfo& info, const tstring& name, const UIBasicRes& resources);
// For a script line, the background read of the resources' files: none to go on, else
// the handler's answer (19 while they are read, 12 when one cannot be had).
std::optional<CommandResult> FetchResources(const ParseInfo& info, const UIBasicRes& resources);
// Reads a camera option at token `index` into the object's state; the index after it (the
// same when the token is no option).
int ApplyCamera(NObj& made, const ParseInfo& info, int index);
// White, transparent for a command word with the suffix "0", else opaque.
void Colour(NObj& made, const ParseInfo& info);

}  // namespace tdl::NCommands::UIShared
