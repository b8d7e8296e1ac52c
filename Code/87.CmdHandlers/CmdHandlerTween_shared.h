#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/TweenMgr/Tween/TweenInfo.h"
#include "89.Misc/HelperTokens.h"

namespace tdl {
class NObj;
}

// What the tween command handlers share.
namespace tdl::NCommands::TweenShared {

using ObjList = std::vector<std::shared_ptr<NObj>>;

// What a colour tween does besides the colour: nothing, fade in (volume to 100), fade out
// (volume to 0, the object destroyed at the end).
enum class FadeKind : std::uint8_t {
    colour = 0,
    fade_in = 1,
    fade_out = 2,
};

// The duration at `index`, else 0 ms (an absent or unreadable token lands at once); a last
// token `oneFrameOnly` sets the one-frame flag either way.
TweenInfo::Duration DurationAt(NHelper::TokenView span, int index);
// The easing method of the span's last token; Linear when it is none.
TweenMethod LastMethod(NHelper::TokenView span);
// Whether the command word ends in the relative suffix "2".
bool IsRelative(const ParseInfo& info);
float FloatAt(NHelper::TokenView span, int index);

// Gives the tween the skip condition and the pending loop settings and hands it to the
// object's tween control (the state taken for writing); false when it was refused.
bool PushTo(NObj& obj, TweenInfo& tween, TweenSkipCondition skip);

// One colour (or HSL, for a command word starting "hsl") tween per target with a colour,
// and for fades a volume tween per target with a volume; the marks of the value lists are
// replaced by the object's values. A fade-out destroys at once a target that has neither.
void HandleColour(FadeKind kind, TweenMethod method, NHelper::TokenView span, bool relative, const ObjList& targets,
                  const std::vector<float>& init, const std::vector<float>& dest, TweenInfo::Duration duration,
                  TweenSkipCondition skip);

// Destroys the destroyable objects of the screen spaces the line's last token names (the
// current one by default): 18 when it destroyed any, else 0.
CommandResult ClearScreenSpaceObjects(NHelper::TokenView line);

}  // namespace tdl::NCommands::TweenShared
