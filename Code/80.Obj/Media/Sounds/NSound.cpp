/*
 * Plays a sound effect through a player held in the object's state, and supplies the loading, gain
 * and ending steps that voices reuse. Construction connects the play state to the player and stops
 * it, which loading requires; loading then starts the player silently, and the next update gives
 * it its gain. Each update runs UpdateSound first and goes on only when that returns true, since
 * false means there is no player or the object has ended itself.
 */
#include "80.Obj/Media/Sounds/NSound.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Media/MediaAudio.h"
#include "80.Obj/Media/SoundPlayable.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {
const tstring kSfxFolder = L"SFX/";
}  // namespace

sSound::sSound() {
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CVolume>();
    EmplaceComponent<CPlayable>(PlayState::not_started);
    EmplaceComponent<CSoundPlayer>();
}

// The component starts as not_started and loadSoundFromFile accepts only stopped, so InitPlayable
// has to run before a load.
NSound::NSound(const tstring& name, NType type) : StateObj<sSound>(type, name) { InitPlayable(); }

std::shared_ptr<NSound> NSound::Create(const tstring& name, const tstring& file, bool repeat, float volume) {
    auto obj = MakeLoaded<NSound>(name, kSfxFolder, file, repeat, StreamLifetime::temporary);
    if (!obj) return nullptr;
    obj->GetState(NStateGetMethod::PUSH).GetComponent<CVolume>().val = volume;
    // Loading starts the player silently, so this update sets the first gain. The object is
    // returned even when the update ends it, as happens to a non-looping effect made while text is
    // skipped.
    obj->UpdateDFS();
    return obj;
}

std::shared_ptr<SoundPlayer> NSound::Player() { return GetState().GetComponent<CSoundPlayer>().GetPlayer(); }

bool NSound::loadSoundFromFile(const NFilepath& path, bool repeat, StreamLifetime lifetime) {
    sSound& state = GetState();
    CPlayable& playable = state.GetComponent<CPlayable>();
    if (!TDL_CHECK_AS(playable.GetPlayState() == PlayState::stopped, "playable.GetPlayState() == PlayState::stopped")) {
        return false;
    }
    const std::vector<tstring> text{path.RelativeText()};
    if (ScriptSide::Installed().IsTokenCmdOption(text, 0, L"none")) return true;
    return StartSoundInState(state, path, repeat, lifetime);
}

void NSound::InitPlayable() {
    // The callback looks the player up on each call, since none has been loaded yet when the
    // constructor gets here.
    ConnectSoundPlayable(
        GetState().GetComponent<CPlayable>(), *this, [this] { return Player(); }, PlayState::stopped);
}

void NSound::SetChannelVolume(const tstring& channelVolume, float volume) {
    const auto player = Player();
    if (!TDL_CHECK_AS(player != nullptr, "player")) return;
    player->setVolume(MediaAudio::ChannelPercent(channelVolume, volume));
}

void NSound::SetSfxVolume(float volume) { SetChannelVolume(MediaAudio::kSfxVolume, volume); }
void NSound::SetVoiceVolume(float volume) { SetChannelVolume(MediaAudio::kVoiceVolume, volume); }

int NSound::GetCurAmplitude(int lookaheadMs) {
    const auto player = Player();
    if (!TDL_CHECK_AS(player != nullptr, "player")) return 0;
    return player->GetAmplitude(lookaheadMs);
}

bool NSound::SkipReadingOn() {
    return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().sysTextReadMethod == TextReadMethod::skip;
}

bool NSound::SkippingText() { return SkipReadingOn() && !ScriptSide::Installed().CurParserHeld(); }

bool NSound::UpdateSound(bool skippingEnds) {
    UpdateState();
    const auto player = Player();
    if (!TDL_CHECK_AS(player != nullptr, "player")) return false;
    // A background voice leaves before the end rules, so neither skipping nor leaving play mode
    // destroys it here.
    if (getNType() == NType::sound_bgvoice) return true;
    const bool looping = player->isLooping();
    sSound& state = GetState();
    // A finished sound stays while its state still has tweens, so they can complete.
    const bool ran_out =
        state.GetComponent<CPlayable>().GetPlayState() == PlayState::finished && !MediaAudio::StateHasTweens(state);
    if ((!CoreHelper::CoreVars().gameplaymode && !looping) || ran_out ||
        (skippingEnds && SkippingText() && !looping)) {
        Destroy();
        return false;
    }
    return true;
}

void NSound::Update() {
    if (!UpdateSound()) return;
    const auto player = Player();
    // Only looping sounds get here while text is skipped, because UpdateSound has destroyed the
    // others; they are muted and regain their volume on a later update.
    if (!MediaAudio::ChannelOn(MediaAudio::kSfxVolumeOn) || SkippingText()) {
        player->setVolume(0.f);
    } else if (GetState().GetComponent<CPlayable>().GetPlayState() == PlayState::playing) {
        SetSfxVolume(GetState().GetComponent<CVolume>().val);
    }
}

}  // namespace tdl
