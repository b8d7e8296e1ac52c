#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/Media/Sounds/NSound.h"

namespace tdl {

// A voice: a sound under Voices/ on the voice channel, never looping, decoded for itself
// (not pooled). A script variable can switch it off (`on_var`) and scale it (`volume_var`,
// percent); neither is saved.
class NVoice : public NSound {
public:
    explicit NVoice(const tstring& name);

    // A voice playing `file` (under Voices/ unless it names a top folder); null when the
    // file cannot be loaded.
    static std::shared_ptr<NVoice> Create(const tstring& name, const tstring& file);
    static std::shared_ptr<NVoice> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override;

    tstring volume_var;
    tstring on_var;
    // Made while text was skipped, before the reading reached the line it goes with: it
    // runs silent while the script reads on, or waits for other objects while skipping goes
    // on; where the script stops, it ends if skipping still goes on and plays if skipping
    // has stopped.
    bool made_while_skipping = false;

protected:
    NVoice(const tstring& name, NType type) : NSound(name, type) {}
    // The factor of `volume_var` (1 when unset or not a number); none after the failed
    // check "var_val" when the variable does not exist.
    std::optional<float> VolumeFactor();

private:
    enum class SkipFate : std::uint8_t { none, undecided, skipped };
    // What skipping does to the voice in this update; `made_while_skipping` is cleared once
    // the script stops.
    SkipFate TakeSkipFate();
};

}  // namespace tdl
