#pragma once

#include <cstdint>
#include <memory>

#include "80.Obj/Media/Sounds/NVoice.h"

namespace tdl {

// A background voice: a looping sound under Voices/ on the voice volume, switched by the
// music's switch. It fades out while a voice plays (every voice, or those whose names start
// with `pause_on_voice_with_prefix`) and fades back in when they end, turning back from the
// level reached when the voices change their mind halfway. It never ends by itself.
class NBGVoice : public NVoice {
public:
    enum class FadeState : std::uint8_t { none = 0, fading_in = 1, fading_out = 2 };

    explicit NBGVoice(const tstring& name);

    static std::shared_ptr<NBGVoice> Create(const tstring& name, const tstring& file);
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;
    static std::shared_ptr<NBGVoice> CreateFromData(const pugi::xml_node& obj_node);

    void Update() override;
    void UpdateFade();
    bool IsClearOfVoices();

    tstring pause_on_voice_with_prefix;
    float fade_total_ms = 300.f;
    FadeState fade_state = FadeState::none;
    float fade_elapsed_ms = 0.f;
    bool clear_of_voices = false;
};

}  // namespace tdl
