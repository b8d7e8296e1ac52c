/*
 * Reads the volume variables of the current script line and turns them into the gain of
 * sound-carrying objects. Lookups go through one helper that hands back an empty variable when the
 * system variables or the name are missing.
 */
#include "80.Obj/Media/MediaAudio.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Tween/CTweenCtrl.h"

namespace tdl::MediaAudio {

namespace {

constexpr float kPercent = 100.f;

// The variable at the current line, or an empty one (whose reads fail their checks).
const VNVar& UserVar(const tstring& name) {
    // Static, because the function returns a reference that must outlive the call.
    static const VNVar kMissing;
    if (!CoreHelper::SysVars_Exists()) return kMissing;
    const SysVars::UserVars& vars = CoreHelper::SysVars().userVars.getCurVal(true);
    const auto found = vars.find(name);
    return found == vars.end() ? kMissing : found->second;
}

}  // namespace

bool SoundAllowed() {
    const CoreVars& core = CoreHelper::CoreVars();
    return core.gameplaymode || core.audioActiveOutsideGameplay;
}

bool Switch(const tstring& name) { return UserVar(name).GetBool(); }

float Percent(const tstring& name) { return static_cast<float>(UserVar(name).GetNumber()); }

bool ChannelOn(const tstring& channelSwitch) {
    return SoundAllowed() && Switch(kMasterVolumeOn) && Switch(channelSwitch);
}

float ChannelPercent(const tstring& channelVolume, float volume) {
    // Master 80, channel 50 and volume 50 give 80 * 50 / 100 = 40, then 40 * 50 / 100 = 20.
    return Percent(kMasterVolume) * Percent(channelVolume) / kPercent * volume / kPercent;
}

bool StateHasTweens(NState_Abstract& state) {
    return state.HasComponent<CTweenCtrl>() && state.GetComponent<CTweenCtrl>().HasTweens();
}

}  // namespace tdl::MediaAudio
