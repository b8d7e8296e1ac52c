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

std::shared_ptr<NVoice> NVoice::Create(const tstring& name, const tstring& file) {
    return MakeLoaded<NVoice>(name, kVoicesFolder, file, false, StreamLifetime::dont_cache);
}

std::optional<float> NVoice::VolumeFactor() {
    if (volume_var.empty()) return 1.f;
    const auto value = ReadVariable(volume_var, "var_val");
    if (!value) return std::nullopt;
    return value->IsNumber() ? static_cast<float>(value->number) / kPercent : 1.f;
}

NVoice::SkipFate NVoice::TakeSkipFate() {
    if (!made_while_skipping) return SkipFate::none;
    ScriptSide& script = ScriptSide::Installed();
    const bool skipping = SkipReadingOn();
    if (script.ParserReadsOn() || (skipping && script.ParserWaitsForObjectsOtherThan(getName()))) {
        return SkipFate::undecided;
    }
    made_while_skipping = false;
    return skipping ? SkipFate::skipped : SkipFate::none;
}

void NVoice::Update() {
    // Made while text was skipped, the voice goes with a line the reading has not reached
    // yet. While the script reads on, or waits for other objects while skipping goes on,
    // the voice runs silent: ending it now would lose the voice of the line where skipping
    // stops. Once the script stops, at a line or at a wait, the voice ends if skipping goes
    // on, as the skipped lines' voices do, so that every wait on it ends; if skipping has
    // stopped it is heard with that line.
    const SkipFate fate = TakeSkipFate();
    if (fate == SkipFate::skipped) {
        Destroy();
        return;
    }
    if (!UpdateSound(fate != SkipFate::undecided)) return;
    if (!on_var.empty()) {
        const auto on = ReadVariable(on_var, "var_on_val");
        if (!on) return;
        if (on->type != Calc::TokenType::BTRUE) {
            SetVoiceVolume(0.f);
            return;
        }
    }
    if (fate == SkipFate::undecided || !MediaAudio::ChannelOn(MediaAudio::kVoiceVolumeOn) || SkippingText()) {
        SetVoiceVolume(0.f);
        return;
    }
    if (GetState().GetComponent<CPlayable>().GetPlayState() != PlayState::playing) return;
    const std::optional<float> factor = VolumeFactor();
    if (factor) SetVoiceVolume(*factor * GetState().GetComponent<CVolume>().val);
}

}  // namespace tdl
