/*
 * Plays one music file through a sound player kept in the state's components. Loading puts the
 * player there silently; an update then reapplies the loop region when the state has changed, sets
 * the gain, and destroys the object once the piece has ended and no tweens remain. The player is
 * fetched from the current state at each use, so it is the one belonging to the state in force.
 */
#include "80.Obj/Media/Music/NMusic.h"

#include "80.Obj/Media/MediaAudio.h"
#include "80.Obj/Media/SoundPlayable.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {
constexpr int kNoLoopPoint = -1;
}  // namespace

sMusic::sMusic() {
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CVolume>();
    EmplaceComponent<CPlayable>(PlayState::not_started);
    EmplaceComponent<CSoundPlayer>();
}

NFilepath sMusic::GetPlayFilename() const { return _bgm_stream ? _bgm_stream->getFilepath() : NFilepath(); }

NMusic::NMusic(const tstring& name) : StateObj<sMusic>(NType::sysBackgroundMusic, name) { InitPlayable(); }

std::shared_ptr<NMusic> NMusic::Create(const tstring& name, const NFilepath& path, bool repeat, float volume) {
    auto obj = std::make_shared<NMusic>(name);
    if (!obj->loadBgmStreamFromFile(path, repeat)) return nullptr;
    obj->GetState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = volume;
    obj->UpdateDFS();
    return obj;
}

std::shared_ptr<SoundPlayer> NMusic::Player() { return GetState().GetComponent<CSoundPlayer>().GetPlayer(); }

std::shared_ptr<SoundPlayer> NMusic::GetMusic() {
    auto player = Player();
    TDL_CHECK_AS(player != nullptr, "player");
    return player;
}

void NMusic::InitPlayable() {
    // With no player yet, the play state reads not_started instead of failing a check.
    ConnectSoundPlayable(
        GetState().GetComponent<CPlayable>(), *this, [this] { return Player(); }, PlayState::not_started);
}

bool NMusic::loadBgmStreamFromFile(const NFilepath& path, bool repeat) {
    sMusic& state = GetState();
    if (!TDL_CHECK_AS(!Player(), "!player")) return false;
    // Failure leaves the state without a player, so another file can still be tried.
    if (!StartSoundInState(state, path, repeat, StreamLifetime::temporary)) return false;
    state._bgm_stream = Player()->getAudioData();
    return true;
}

void NMusic::SetLoopRegion(int start, int end) {
    // Recorded before the early return, so (-1, -1) is remembered for the line too; (2000, -1)
    // would go on to the player.
    GetState(NStateGetMethod::PUSH)._loop_region = {start, end};
    if (start == kNoLoopPoint && end == kNoLoopPoint) return;
    if (const auto player = GetMusic()) player->setLoopPoints(start, end);
}

void NMusic::Update() {
    if (UpdateState()) {
        const CoreMath::Vector2<int> region = GetState().GetLoopRegion();
        SetLoopRegion(region.x, region.y);
    }
    const auto player = GetMusic();
    if (!player) return;
    sMusic& state = GetState();
    // The gain is written only while playing; a paused piece keeps its last one.
    if (state.GetComponent<CPlayable>().GetPlayState() == PlayState::playing) {
        const bool heard = MediaAudio::ChannelOn(MediaAudio::kBgmVolumeOn);
        player->setVolume(heard ? MediaAudio::ChannelPercent(MediaAudio::kBgmVolume, state.GetComponent<CVolume>().val)
                                : 0.f);
    }
    // Asked whatever the state above, so the end of the file is noticed. Tweens still held put off
    // the destruction.
    if (player->updatePlayState() == PlayState::finished && !MediaAudio::StateHasTweens(state)) Destroy();
}

}  // namespace tdl
