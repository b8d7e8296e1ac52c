#pragma once

#include <functional>
#include <memory>

#include "81.Components/Playable/PlayState.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"

namespace tdl {

class CPlayable;
class NObj;
class NState_Abstract;
class SoundPlayer;

// Connects the play state of a sound-carrying object to its player, then stops it: the
// state reads the player's (`withoutPlayer` while there is none; stopped, after a failed
// check, when an object whose run state changed finds its player never started), and a
// recorded stop, pause or play reaches the player.
void ConnectSoundPlayable(CPlayable& playable, NObj& owner, std::function<std::shared_ptr<SoundPlayer>()> player,
                          PlayState withoutPlayer);

// Gets the file from the audio pool, puts a new player for it into the state's sound-player
// component, starts it silently (`repeat` loops it) and records the state playing; false
// when the pool has no such sound (it logged why).
bool StartSoundInState(NState_Abstract& state, const NFilepath& path, bool repeat, StreamLifetime lifetime);

}  // namespace tdl
