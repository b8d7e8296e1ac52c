/*
 * Shows a picture chosen by a sound's amplitude from a map of thresholds to images. Once Create or
 * CreateFromData has filled the object, Update counts elapsed milliseconds and calls Judge when
 * the interval has passed; Judge binds the sound by name, reads its player and loads or fades to
 * the matching image. While no sound is bound, Update first loads the default image. The name is
 * kept beside the pointer because the name is what gets saved, and the pointer is found again at a
 * judgement.
 */
#include "80.Obj/Sprite/SoundSprite/NSoundSprite.h"

#include <pugixml.hpp>

#include <cstring>
#include <iterator>
#include <optional>

#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Sprite/Basic/SpriteShape.h"
#include "81.Components/Buffers/CSpriteBuffer.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The transition type that fades between images; other values switch the image at once.
constexpr std::int32_t kCrossFade = 1;
const std::vector<NType> kSoundKinds{NType::sound_effect, NType::sound_voice, NType::sound_bgvoice,
                                     NType::sysBackgroundMusic};

// The sound objects of the name; nothing when the name is another kind's (logged).
std::optional<SceneSide::Search> SearchSound(const tstring& name) {
    // Without an object manager no name is another kind's.
    const SceneSide::Search found =
        SceneSide::Installed().SearchByName(name, kSoundKinds).value_or(SceneSide::Search{nullptr, true});
    // A valid search may still hold no object. Create accepts that, so the sound can appear later,
    // while BindSound needs the object itself.
    if (found.valid) return found;
    LogOrPrint(fmt::format(L"{} is not an audio object", name), LOG_ERROR);
    return std::nullopt;
}

// Null covers both a sound without the player component and a component whose player is null.
std::shared_ptr<SoundPlayer> PlayerOf(NObj& sound) {
    NState_Abstract& state = sound.GetAbstractState();
    return state.HasComponent<CSoundPlayer>() ? state.GetComponent<CSoundPlayer>().GetPlayer() : nullptr;
}

}  // namespace

sSoundSprite::sSoundSprite() { SpriteShape::EmplacePictureComponents(*this, SpriteShape::Shaders::own); }

NSoundSprite::NSoundSprite(const tstring& name) : StateObj<sSoundSprite>(NType::sound_cg, name) {}

NSoundSprite::~NSoundSprite() = default;

std::shared_ptr<NSoundSprite> NSoundSprite::Create(const tstring& name, const tstring& sound, std::int32_t interval_ms,
                                                   std::int32_t lookahead_ms, const std::vector<Info>& infos,
                                                   std::int32_t transition) {
    auto obj = std::make_shared<NSoundSprite>(name);
    if (infos.empty() || !SearchSound(sound)) {
        obj->Destroy();
        return nullptr;
    }
    obj->_sound_obj_name = sound;
    obj->_judge_next_frame_time = interval_ms;
    // Starting at the full interval makes the Update call at the end of Create judge at once
    // instead of waiting one interval.
    obj->_time_passed_since_texture_change = static_cast<float>(interval_ms);
    obj->_judge_relative_offset_ms = lookahead_ms;
    obj->_transition_type = transition;
    // One entry is the default image alone, which would leave nothing to switch to.
    if (!TDL_CHECK_AS_IN(infos.size() >= 2, "infos.size() >= 2", "Create")) return nullptr;
    // The map sorts the thresholds, and of two entries with the same threshold the later one wins.
    for (const Info& info : infos) obj->_image_thresholds[info.min_amplitude] = info.image;
    if (!obj->LoadDefaultTexture()) return nullptr;
    obj->_objState.trimToCurLine();
    SpriteShape::SizeToPicture(obj->CurrentState());
    obj->Update();
    return obj;
}

// With thresholds 0, 50 and 120, amplitude 80 finds 120 as the first one above and steps back to
// 50; amplitude 50 also gives 50, since upper_bound passes equal keys. With 10 and 50, amplitude 3
// has nothing to step back to and gets the image of 10. The pointer refers into the map and lasts
// only as long as its entry.
const tstring* NSoundSprite::ImageFor(const Thresholds& thresholds, std::int32_t amplitude) {
    if (thresholds.empty()) return nullptr;
    auto above = thresholds.upper_bound(amplitude);
    return above == thresholds.begin() ? &above->second : &std::prev(above)->second;
}

bool NSoundSprite::LoadDefaultTexture() {
    // Negative thresholds are passed over: with -5, 0 and 40 the image of 0 is loaded.
    const auto found = _image_thresholds.lower_bound(0);
    if (!TDL_CHECK_AS_IN(found != _image_thresholds.end(), "iter != _image_thresholds.end()", "LoadDefaultTexture")) {
        return false;
    }
    _objState.trimToCurLine();
    return CurrentState().GetComponent<CSpriteAnimationCtrl>().loadTextureFromFile(found->second);
}

bool NSoundSprite::BindSound() {
    // The name is searched again only when the bound object is no longer alive. The old pointer is
    // dropped first, so a failed search leaves the sound unbound and Update returns to the default
    // image.
    if (_sound && _sound->getRunState() == NRunState::alive) return true;
    _sound.reset();
    const auto search = SearchSound(_sound_obj_name);
    if (!search || !search->found) return false;
    const std::shared_ptr<NObj>& found = search->found;
    if (!TDL_CHECK_AS(found->GetAbstractState().HasComponent<CSoundPlayer>(),
                      "search.foundEntity->GetAbstractState().HasComponent<CSoundPlayer>()")) {
        return false;
    }
    if (!TDL_CHECK_AS(found->GetObjComponent<CSoundPlayer>().GetPlayer() != nullptr,
                      "search.foundEntity->GetObjComponent<CSoundPlayer>().GetPlayer()")) {
        return false;
    }
    _sound = found;
    return true;
}

void NSoundSprite::Judge() {
    // Reset before binding, so a sound that cannot be found is looked for again after an interval,
    // not at the next update. Time beyond the interval is dropped: at 100 ms with updates of 16 ms
    // the count goes from 0 to 112 in seven updates, and the eighth judges. An interval of 0
    // judges at every update.
    _time_passed_since_texture_change = 0;
    if (!BindSound()) return;
    // The player is read again at each judgement: one the sound object no longer holds
    // changes nothing.
    const std::shared_ptr<SoundPlayer> player = PlayerOf(*_sound);
    if (!player) return;
    auto& animation = CurrentState().GetComponent<CSpriteAnimationCtrl>();
    if (_transition_type == kCrossFade) {
        // A fade takes the amplitude one interval further ahead, as the interval is also passed to
        // the transition: a lookahead of 20 ms and an interval of 100 ms read 120 ms ahead.
        const tstring* image =
            ImageFor(_image_thresholds, player->GetAmplitude(_judge_relative_offset_ms + _judge_next_frame_time));
        if (image) animation.StartImageTransition(*image, tstring(), _judge_next_frame_time, false);
        return;
    }
    const tstring* image = ImageFor(_image_thresholds, player->GetAmplitude(_judge_relative_offset_ms));
    if (image) animation.loadTextureFromFile(*image);
}

void NSoundSprite::Update() {
    UpdateState();
    _objState.trimToCurLine();
    // A sound that has died still counts as bound here until the next judgement, so the last image
    // stays up to then.
    if (!_sound && !TDL_CHECK_AS_IN(LoadDefaultTexture(), "LoadDefaultTexture()", "Update")) return;
    if (_time_passed_since_texture_change < static_cast<float>(_judge_next_frame_time)) {
        _time_passed_since_texture_change += static_cast<float>(SceneSide::Installed().UpdateDeltaMs());
        return;
    }
    Judge();
}

void NSoundSprite::Render() {
    if (!_buffer) _buffer = std::make_shared<CSpriteBuffer>();
    _buffer->Render(*this);
}

// The base call saves the common object data; what is added here lives in the object and not in
// its line state. The sound pointer and the buffer are left out, as both are made again on demand.
pugi::xml_node NSoundSprite::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    NHelperXML::appendTextAttribute(properties, "_sound_obj_name", _sound_obj_name);
    properties.append_attribute("_judge_next_frame_time") = _judge_next_frame_time;
    properties.append_attribute("_time_passed_since_texture_change") = _time_passed_since_texture_change;
    properties.append_attribute("_judge_relative_offset_ms") = _judge_relative_offset_ms;
    properties.append_attribute("_transition_type") = _transition_type;
    pugi::xml_node thresholds = properties.append_child("_image_thresholds");
    for (const auto& [amplitude, image] : _image_thresholds) {
        pugi::xml_node info = thresholds.append_child("info");
        info.append_attribute("min_amplitude") = amplitude;
        NHelperXML::appendTextAttribute(info, "filepath", image);
    }
    return base;
}

std::shared_ptr<NSoundSprite> NSoundSprite::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NSoundSprite>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    // A missing attribute reads as 0, so data without an interval gives an object that judges at
    // every update. The sound stays unbound until the first judgement.
    const pugi::xml_node properties = obj_node.child("properties");
    obj->_sound_obj_name = NHelperXML::readTextAttribute(properties, "_sound_obj_name");
    obj->_judge_next_frame_time = properties.attribute("_judge_next_frame_time").as_int();
    obj->_time_passed_since_texture_change = properties.attribute("_time_passed_since_texture_change").as_float();
    obj->_judge_relative_offset_ms = properties.attribute("_judge_relative_offset_ms").as_int();
    obj->_transition_type = properties.attribute("_transition_type").as_int();
    for (const pugi::xml_node& info : properties.child("_image_thresholds").children()) {
        if (!TDL_CHECK_AS_IN(std::strcmp(info.name(), "info") == 0, "child.name() == \"info\"", "CreateFromData")) {
            return nullptr;
        }
        obj->_image_thresholds[info.attribute("min_amplitude").as_int()] =
            NHelperXML::readTextAttribute(info, "filepath");
    }
    return obj;
}

}  // namespace tdl
