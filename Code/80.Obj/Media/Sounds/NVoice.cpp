#include "80.Obj/Media/Sounds/NVoice.h"

#include <pugixml.hpp>

#include "80.Obj/Media/MediaAudio.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

namespace {

const tstring kVoicesFolder = L"Voices/";
constexpr float kPercent = 100.f;

// The variable's value; null (a failed check of `checkText`) when it does not exist.
std::shared_ptr<Calc::Token> ReadVariable(const tstring& name, const char* checkText) {
    auto value = ScriptSide::Installed().VariableValue(name);
    const bool exists = value && value->type != Calc::TokenType::UNDEFINED;
    if (!TDL_CHECK_AS(exists, checkText)) return nullptr;
    return value;
}

}  // namespace

NVoice::NVoice(const tstring& name) : NSound(name, NType::sound_voice) {}

std::shared_ptr<NVoice> NVoice::Create(const tstring& name, const tstring& file,
                                       const std::weak_ptr<const std::uint64_t>& linesSkippedPast) {
    auto voice = MakeLoaded<NVoice>(name, kVoicesFolder, file, false, StreamLifetime::dont_cache);
    const std::shared_ptr<const std::uint64_t> count = linesSkippedPast.lock();
    if (voice && count && SkipReadingOn()) {
        voice->_skipped_lines_at_making = *count;
        voice->_maker_lines_skipped_past = linesSkippedPast;
    }
    return voice;
}

std::optional<float> NVoice::VolumeFactor() {
    if (volume_var.empty()) return 1.f;
    const auto value = ReadVariable(volume_var, "var_val");
    if (!value) return std::nullopt;
    return value->IsNumber() ? static_cast<float>(value->number) / kPercent : 1.f;
}

bool NVoice::SkippedPastItsLine() const {
    if (!_skipped_lines_at_making) return false;
    const std::shared_ptr<const std::uint64_t> count = _maker_lines_skipped_past.lock();
    return count && *count != *_skipped_lines_at_making;
}

void NVoice::Update() {
    if (SkippedPastItsLine()) {
        Destroy();
        return;
    }
    // Made while skipping, the voice goes with the line ahead: skipping does not end it
    // while the script reads on towards that line (it is silent while the script reads, as
    // every sound is, and plays while the script waits).
    if (!UpdateSound(!_skipped_lines_at_making)) return;
    if (!on_var.empty()) {
        const auto on = ReadVariable(on_var, "var_on_val");
        if (!on) return;
        if (on->type != Calc::TokenType::BTRUE) {
            SetVoiceVolume(0.f);
            return;
        }
    }
    if (!MediaAudio::ChannelOn(MediaAudio::kVoiceVolumeOn) || SkippingText()) {
        SetVoiceVolume(0.f);
        return;
    }
    if (GetState().GetComponent<CPlayable>().GetPlayState() != PlayState::playing) return;
    const std::optional<float> factor = VolumeFactor();
    if (factor) SetVoiceVolume(*factor * GetState().GetComponent<CVolume>().val);
}

}  // namespace tdl
