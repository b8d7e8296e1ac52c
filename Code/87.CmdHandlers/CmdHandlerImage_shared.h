#pragma once

#include <memory>
#include <optional>

#include "81.Components/Renderable/CameraRelationship.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "90.Utility/tstring.h"

namespace tdl {
class NObj;
}

// What the handlers of the picture objects share.
namespace tdl::NCommands::ImageShared {

// The tokens every picture command begins with: its object's name, its image, then x, y, r.
constexpr int kNameToken = 1;
constexpr int kImageToken = 2;
constexpr int kXToken = 3;
constexpr int kYToken = 4;
constexpr int kRToken = 5;

// The number at token `index`, which the caller has checked; 0 when it is none.
float NumberAt(const ParseInfo& info, std::size_t index);

// For a script line, the background read of the image a token names: none to go on, else
// the handler's answer (19 while it is read, 12 when it cannot be had or names nothing).
std::optional<CommandResult> FetchImage(const ParseInfo& info, const tstring& image);
// The alpha a new object starts at: 0 for a command word with the suffix "0", else 255.
float StartAlpha(const ParseInfo& info);
// The camera option at token `index`; none when the token is not one (and the parser does
// not force on_camera).
std::optional<CameraRelationship> CameraAt(const ParseInfo& info, int index);
// Gives the new object's state its position, layer, start colour and camera relationship.
void Place(NObj& made, const ParseInfo& info, float x, float y, float r, std::optional<CameraRelationship> camera);
// The first render of a new object, which makes its render buffer; nothing to draw into
// without a GL context.
void RenderOnce(NObj& made);
// Adds the new object to the scene in place of the same-named object the search found,
// which goes only once the new one is taken: 0, or 12 when the scene refused it.
CommandResult AddReplacing(const std::shared_ptr<NObj>& made, const std::shared_ptr<NObj>& replaced);

}  // namespace tdl::NCommands::ImageShared
