#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/StateObj.h"

namespace pugi {
class xml_node;
}

namespace tdl {

class CSpriteBuffer;

// The state of a sound-driven image: the same picture object as an image's.
class sSoundSprite : public NState_Abstract {
public:
    sSoundSprite();
};

// An image whose picture follows the loudness of a sound object: every judgement interval
// it reads the sound's amplitude (a little ahead of its play position, if asked) and shows
// the image whose threshold fits. The thresholds and timing belong to the object, not to
// the script line.
class NSoundSprite : public StateObj<sSoundSprite> {
public:
    // Amplitude threshold (0 to 255) to image.
    using Thresholds = std::map<std::int32_t, tstring>;
    struct Info {
        std::int32_t min_amplitude = 0;
        tstring image;
    };

    explicit NSoundSprite(const tstring& name);
    ~NSoundSprite() override;

    // `infos` starts with the default image at 0; none when the sound name is another kind's
    // ("{} is not an audio object"), when no pair follows the default image, or when the
    // default image cannot be loaded.
    static std::shared_ptr<NSoundSprite> Create(const tstring& name, const tstring& sound, std::int32_t interval_ms,
                                                std::int32_t lookahead_ms, const std::vector<Info>& infos,
                                                std::int32_t transition);
    static std::shared_ptr<NSoundSprite> CreateFromData(const pugi::xml_node& obj_node);

    // The image of the greatest threshold not above `amplitude`, else of the smallest one.
    static const tstring* ImageFor(const Thresholds& thresholds, std::int32_t amplitude);

    // Shows the image of the smallest threshold that is 0 or more; false after a failed
    // check when there is none, false when it cannot be loaded.
    bool LoadDefaultTexture();

    void Update() override;
    void Render() override;
    bool DrawsOneSpriteQuad() const override { return true; }
    pugi::xml_node SaveObjToData(pugi::xml_node& obj_node) override;

    const Thresholds& GetThresholds() const { return _image_thresholds; }

private:
    // At a judgement: binds the sound object of the name when none is bound alive; false
    // when no sound object is bound after it.
    bool BindSound();
    void Judge();

    Thresholds _image_thresholds;
    tstring _sound_obj_name;
    std::shared_ptr<NObj> _sound;
    std::int32_t _judge_next_frame_time = 0;
    float _time_passed_since_texture_change = 0;
    std::int32_t _judge_relative_offset_ms = 0;
    std::int32_t _transition_type = 0;
    std::shared_ptr<CSpriteBuffer> _buffer;
};

}  // namespace tdl
