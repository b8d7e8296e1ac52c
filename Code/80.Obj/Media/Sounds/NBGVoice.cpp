/*
 * Plays a looping background voice whose gain gives way to other voices. Each update first runs
 * the step shared with NSound, then compares whether voices are playing with the remembered
 * answer, starts or turns a fade when that changed, and sends the resulting volume to the player.
 * The fade state and its elapsed time persist between frames and advance only while the sound is
 * playing and its channel is on.
 */
#include "80.Obj/Media/Sounds/NBGVoice.h"

#include <algorithm>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Media/MediaAudio.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"

namespace tdl {

namespace {
const tstring kVoicesFolder = L"Voices/";
}  // namespace

NBGVoice::NBGVoice(const tstring& name) : NVoice(name, NType::sound_bgvoice) {}

std::shared_ptr<NBGVoice> NBGVoice::Create(const tstring& name, const tstring& file) {
    return MakeLoaded<NBGVoice>(name, kVoicesFolder, file, true, StreamLifetime::temporary);
}

bool NBGVoice::IsClearOfVoices() {
    for (const auto& voice : SceneSide::Installed().ObjectsOfKind(NType::sound_voice)) {
        if (voice->GetAbstractState().GetComponent<CPlayable>().GetPlayState() != PlayState::playing) continue;
        if (pause_on_voice_with_prefix.empty() || voice->getName().starts_with(pause_on_voice_with_prefix)) {
            return false;
        }
    }
    return true;
}

void NBGVoice::UpdateFade() {
    const bool clear = IsClearOfVoices();
    if (clear == clear_of_voices) return;
    clear_of_voices = clear;
    const FadeState old = fade_state;
    fade_state = clear ? FadeState::fading_in : FadeState::fading_out;
    // A turn halfway keeps the level: 100 ms into a 300 ms fade-out the factor is 1 - 100/300, and
    // the fade-in starts at 300 - 100 = 200 ms, which gives the same 2/3.
    fade_elapsed_ms = old == FadeState::none ? 0.f : std::max(fade_total_ms - fade_elapsed_ms, 0.f);
}

void NBGVoice::Update() {
    // A background voice never ends itself: false only without a player.
    if (!UpdateSound()) return;
    const auto player = Player();
    if (!MediaAudio::ChannelOn(MediaAudio::kBgmVolumeOn)) {
        player->setVolume(0.f);
        return;
    }
    if (GetState().GetComponent<CPlayable>().GetPlayState() != PlayState::playing) return;
    UpdateFade();
    const bool clear = IsClearOfVoices();
    if (!clear && fade_state == FadeState::none) {
        player->setVolume(0.f);
        return;
    }
    std::optional<float> factor = VolumeFactor();
    if (!factor) return;
    if (fade_state != FadeState::none) {
        fade_elapsed_ms += static_cast<float>(SceneSide::Installed().UpdateDeltaMs());
        // The frame that completes a fade leaves the gain alone; the next one sets the unfaded
        // volume or silence. A total of 0 also ends here, so the division below never gets a zero
        // divisor.
        if (fade_elapsed_ms >= fade_total_ms) {
            fade_state = FadeState::none;
            return;
        }
        const float t = std::min(fade_elapsed_ms / fade_total_ms, 1.f);
        *factor *= fade_state == FadeState::fading_in ? t : 1.f - t;
    }
    SetVoiceVolume(*factor * GetState().GetComponent<CVolume>().val);
}

}  // namespace tdl
