/*
 * Shared by objects that play a sound: one function ties a play state to a player, the other loads
 * a file and starts it. The player is handed in as a function and asked for at each call, so the
 * tie holds when the player is set later or replaced.
 */
#include "80.Obj/Media/SoundPlayable.h"

#include "80.Obj/00/NObj.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

void ConnectSoundPlayable(CPlayable& playable, NObj& owner, std::function<std::shared_ptr<SoundPlayer>()> player,
                          PlayState withoutPlayer) {
    // The owner is held by reference, so it must outlive these callbacks.
    playable.SetGetPlayStateFunc([&owner, player, withoutPlayer] {
        const auto current = player();
        if (!current) return withoutPlayer;
        const PlayState status = current->updatePlayState();
        const bool unstarted = status == PlayState::unknown || status == PlayState::not_started;
        // An owner whose run state never changed may report an unstarted sound; after that it
        // fails the check and reads as stopped.
        if (!owner.runStateNeverChanged() &&
            !TDL_CHECK_AS(!unstarted, "src_status != PlayState::unknown && src_status != PlayState::not_started")) {
            return PlayState::stopped;
        }
        return status;
    });
    playable.SetOnPlayStateChangeFunc([player](const PlayState& next, const PlayState&) {
        const auto current = player();
        if (!current) return;
        if (next == PlayState::stopped) current->stop();
        if (next == PlayState::paused) current->pause();
        if (next == PlayState::playing) current->play();
    });
    playable.SetPlayState(PlayState::stopped, false);
}

bool StartSoundInState(NState_Abstract& state, const NFilepath& path, bool repeat, StreamLifetime lifetime) {
    std::shared_ptr<AudioData> data = CAudioMgr::PooledResource(path, lifetime);
    // Nothing in the state has been touched yet.
    if (!data) return false;
    auto player = std::make_shared<SoundPlayer>(std::move(data));
    // Zero before the start, so nothing is heard until the owner sets the gain.
    player->setVolume(0.f);
    player->startPlay(repeat);
    state.GetComponent<CSoundPlayer>().SetPlayer(std::move(player));
    state.GetComponent<CPlayable>().SetPlayState(PlayState::playing, false);
    return true;
}

}  // namespace tdl
