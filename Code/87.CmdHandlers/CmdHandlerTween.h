#pragma once

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"

// The handlers of the tween and object commands. The lines share one grammar: targets from
// token 1 (names, patterns, type keywords, a list continued by a trailing comma), the
// values, a duration (milliseconds, or "<n>ups"), an easing method "a<n>", and the trailing
// words `sameLevelScreenSpaces` or `allScreenSpaces` and, last, `skipNone`. A command word
// ending in "2" adds its values to the current ones.
namespace tdl::NCommands {

// ---- transform tweens (CmdHandlerTween_transform.cpp)

CommandResult Execute_move(const ParseInfo& info);
CommandResult Execute_movex(const ParseInfo& info);
CommandResult Execute_movey(const ParseInfo& info);
CommandResult Execute_movez(const ParseInfo& info);
CommandResult Execute_mover(const ParseInfo& info);
CommandResult Execute_layer(const ParseInfo& info);
CommandResult Execute_movexyz(const ParseInfo& info);
CommandResult Execute_movexyr(const ParseInfo& info);
CommandResult Execute_localmovex(const ParseInfo& info);
CommandResult Execute_localmovey(const ParseInfo& info);
CommandResult Execute_localmovez(const ParseInfo& info);
CommandResult Execute_rotate(const ParseInfo& info);
CommandResult Execute_rotatex(const ParseInfo& info);
CommandResult Execute_rotatey(const ParseInfo& info);
CommandResult Execute_rotatez(const ParseInfo& info);
CommandResult Execute_zoom(const ParseInfo& info);
CommandResult Execute_zoomx(const ParseInfo& info);
CommandResult Execute_zoomy(const ParseInfo& info);
CommandResult Execute_zoomz(const ParseInfo& info);
CommandResult Execute_speedx(const ParseInfo& info);
CommandResult Execute_speedy(const ParseInfo& info);
CommandResult Execute_speedz(const ParseInfo& info);
CommandResult Execute_accelerationx(const ParseInfo& info);
CommandResult Execute_accelerationy(const ParseInfo& info);
CommandResult Execute_accelerationz(const ParseInfo& info);
// `jumpy <targets> <speed> <gravity> [<landing +|-|none>] [<bump +|-|none>]`.
CommandResult Execute_jumpy(const ParseInfo& info);
// `origin <targets> <x> <y> [<z>]`, at once.
CommandResult Execute_origin(const ParseInfo& info);
// `inverse <targets> up.down|left.right`: half a turn about x or y, at once.
CommandResult Execute_inverse(const ParseInfo& info);
// Accepted and inert.
CommandResult Execute_directionTrack(const ParseInfo& info);

// ---- colour, fades, images and blending (CmdHandlerTween_colour.cpp)

CommandResult Execute_alpha(const ParseInfo& info);
CommandResult Execute_rgb(const ParseInfo& info);
CommandResult Execute_hsl(const ParseInfo& info);
// `fadein <targets> [<ms>] [a<n>] [<mask image> [<vagueness>]]`; with the backlog's type
// keyword it shows the backlog.
CommandResult Execute_fadein(const ParseInfo& info);
// As fadein, outwards; the objects are destroyed when their fades end.
CommandResult Execute_fadeout(const ParseInfo& info);
// `screenIn [<ms>] [<mask image> [<vagueness>]]`: the current screen space, as a sync line.
CommandResult Execute_screenIn(const ParseInfo& info);
CommandResult Execute_screenOut(const ParseInfo& info);
// `image <targets> <image> [<ms>] [<rule image>]`.
CommandResult Execute_image(const ParseInfo& info);
CommandResult Execute_imageQuality(const ParseInfo& info);
CommandResult Execute_imageDefaultQuality(const ParseInfo& info);
// `blendMode <targets> <preset>|<src> <dst> [<equation> [<alpha src> <alpha dst> <alpha equation>]]`.
CommandResult Execute_blendMode(const ParseInfo& info);

// ---- objects and their tweens (CmdHandlerTween_objects.cpp)

// Destroys the objects of the current screen space over as many frames as it takes (18
// until none is left), then resets the system state.
CommandResult Execute_clear(const ParseInfo& info);
CommandResult Execute_nameChange(const ParseInfo& info);
CommandResult Execute_parentChild(const ParseInfo& info);
CommandResult Execute_autoOnCamera(const ParseInfo& info);
CommandResult Execute_delayedDestroy(const ParseInfo& info);
CommandResult Execute_onDestroy(const ParseInfo& info);
// `loop <play type> [x<repetitions>] <command...>`.
CommandResult Execute_loop(const ParseInfo& info);
CommandResult Execute_tweenEnd(const ParseInfo& info);
CommandResult Execute_finishTweens(const ParseInfo& info);
// `tweenListAdd <object> <wait ms> <command...>`.
CommandResult Execute_tweenListAdd(const ParseInfo& info);
// Accepted and inert.
CommandResult Execute_defaultTweenSkipCondition(const ParseInfo& info);

}  // namespace tdl::NCommands
