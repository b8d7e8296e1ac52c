#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "80.Obj/Media/Sounds/NSound.h"

namespace tdl {

// A voice: a sound under Voices/ on the voice channel, never looping, decoded for itself
// (not pooled). A script variable can switch it off (`on_var`) and scale it (`volume_var`,
// percent); neither is saved.
//
// Skipping treats it as any sound: it plays while the script waits and is silent while the
// script reads. A voice made while skipping goes with a dialogue line still ahead, where
// skipping may stop, so skipping does not end it as the script reads on towards that line;
// it ends once skipping reads that script on past a line, and the line where skipping stops
// keeps it. Other scripts and the timers reading on beside it are not its reading; once its
// script has ended, nothing of skipping ends it.
class NVoice : public NSound {
public:
    explicit NVoice(const tstring& name);

    // A voice playing `file` (under Voices/ unless it names a top folder); null when the
    // file cannot be loaded. `linesSkippedPast` is the count of the script whose line makes
    // it (none for a voice no script's line makes).
    static std::shared_ptr<NVoice> Create(const tstring& name, const tstring& file,
                                          const std::weak_ptr<const std::uint64_t>& linesSkippedPast = {});
    static std::shared_ptr<NVoice> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override;

    tstring volume_var;
    tstring on_var;

protected:
    NVoice(const tstring& name, NType type) : NSound(name, type) {}
    // The factor of `volume_var` (1 when unset or not a number); none after the failed
    // check "var_val" when the variable does not exist.
    std::optional<float> VolumeFactor();

private:
    // Made while skipping by a script's line: how many lines skipping had read that script
    // on past then, and that script's count; none for a voice made in other reading.
    std::optional<std::uint64_t> _skipped_lines_at_making;
    std::weak_ptr<const std::uint64_t> _maker_lines_skipped_past;
    // Made while skipping, and skipping has read its script on past a line since.
    bool SkippedPastItsLine() const;
};

}  // namespace tdl
