#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

class NState_Abstract;

// What every sound-carrying object reads of the system state to set its gain.
namespace MediaAudio {

// The user variables of the volumes and their switches.
inline const wchar_t* const kMasterVolume = L"vn_sysMasterVolume";
inline const wchar_t* const kMasterVolumeOn = L"vn_sysMasterVolumeOn";
inline const wchar_t* const kSfxVolume = L"vn_sysSfxVolume";
inline const wchar_t* const kSfxVolumeOn = L"vn_sysSfxVolumeOn";
inline const wchar_t* const kVoiceVolume = L"vn_sysVoiceVolume";
inline const wchar_t* const kVoiceVolumeOn = L"vn_sysVoiceVolumeOn";
inline const wchar_t* const kBgmVolume = L"vn_sysBgmVolume";
inline const wchar_t* const kBgmVolumeOn = L"vn_sysBgmVolumeOn";

// Sounds are heard in play mode, and outside it only when the core lets them.
bool SoundAllowed();
// A switch variable at the current line; a missing or non-boolean one fails its check and
// is off.
bool Switch(const tstring& name);
// A volume variable in percent; a missing or non-numeric one fails its check and counts 0.
float Percent(const tstring& name);
// Whether the master switch and the channel's switch are on (sounds allowed first).
bool ChannelOn(const tstring& channelSwitch);
// master × channel / 100 × volume / 100, in single precision.
float ChannelPercent(const tstring& channelVolume, float volume);

// Whether the object's tween control holds tweens; false without one.
bool StateHasTweens(NState_Abstract& state);

}  // namespace MediaAudio
}  // namespace tdl
