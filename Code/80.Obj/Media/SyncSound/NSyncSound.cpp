/*
 * Keeps a looping sound in step with another sound found by name. Each update resolves the target,
 * copies its player's play state, aligns the position when needed and derives the gain from the
 * target's. If either side has no player, the update ends after the check of the target's run
 * state. Create finds the target before it loads the file, so a missing target starts no sound.
 */
#include "80.Obj/Media/SyncSound/NSyncSound.h"

#include "80.Obj/Media/MediaAudio.h"
#include "80.Obj/Media/SoundPlayable.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {
constexpr float kPercent = 100.f;
}  // namespace

sSyncSound::sSyncSound() {
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CVolume>();
    EmplaceComponent<CPlayable>(PlayState::not_started);
    EmplaceComponent<CSoundPlayer>();
}

NSyncSound::NSyncSound(const tstring& name) : StateObj<sSyncSound>(NType::sound_sync, name) { InitPlayable(); }

std::shared_ptr<NSyncSound> NSyncSound::Create(const tstring& name, const tstring& file, const tstring& targetName,
                                               float volume) {
    auto obj = std::make_shared<NSyncSound>(name);
    if (!obj->_target.Find(targetName)) return nullptr;
    if (!obj->loadSoundFromFile(NFilepath(NHelper::removeQuotes(file)), true)) return nullptr;
    obj->GetState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = volume;
    obj->UpdateDFS();
    return obj;
}

std::shared_ptr<SoundPlayer> NSyncSound::Player() { return GetState().GetComponent<CSoundPlayer>().GetPlayer(); }

void NSyncSound::InitPlayable() {
    ConnectSoundPlayable(
        GetState().GetComponent<CPlayable>(), *this, [this] { return Player(); }, PlayState::stopped);
}

bool NSyncSound::loadSoundFromFile(const NFilepath& path, bool repeat) {
    sSyncSound& state = GetState();
    CPlayable& playable = state.GetComponent<CPlayable>();
    // The constructor's InitPlayable has already stopped the state, so the first load passes;
    // another is refused while the sound is playing.
    if (!TDL_CHECK_AS(playable.GetPlayState() == PlayState::stopped, "playable.GetPlayState() == PlayState::stopped")) {
        return false;
    }
    return StartSoundInState(state, path, repeat, StreamLifetime::temporary);
}

void NSyncSound::Update() {
    UpdateState();
    // Resolve has to run before _target.Player(), which reads only a target already found and does
    // not search.
    NObj* target = _target.Resolve();
    if (!target) return;
    if (target->getRunState() != NRunState::alive) Destroy();
    const auto own = Player();
    // A target that loaded no file has nothing to follow.
    const auto followed = _target.Player();
    if (!own || !followed) return;
    const PlayState target_state = followed->updatePlayState();
    // Clearing the flag here allows a jump on each frame the target is not playing, and one more
    // once it plays again.
    if (target_state != PlayState::playing) _offset_synced = false;
    if (own->updatePlayState() != target_state) {
        GetState().GetComponent<CPlayable>().SetPlayState(target_state, false);
    }
    const float position = followed->getPositionMs();
    // Equal positions leave the flag unset, so a later difference still gets its one jump. After
    // that, drift is left alone until the target stops playing, which avoids seeking every frame.
    if (!_offset_synced && !(own->getPositionMs() == position)) {
        own->setPositionMs(position);
        _offset_synced = true;
    }
    float level = 0.f;
    if (MediaAudio::SoundAllowed()) {
        const float target_level = followed->getVolume();
        const bool both_tween =
            MediaAudio::StateHasTweens(target->GetAbstractState()) && MediaAudio::StateHasTweens(GetState());
        // With an own volume of 50 and a target gain of 0.8 the level is 50 / 100 * 0.8 = 0.4;
        // when both states have tweens it is 0.8 and the own volume is ignored.
        level = both_tween ? target_level : GetState().GetComponent<CVolume>().val / kPercent * target_level;
    }
    own->setVolume(level);
}

}  // namespace tdl
