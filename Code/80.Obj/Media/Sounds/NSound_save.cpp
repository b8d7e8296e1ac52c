/*
 * Writes looping sounds to XML and builds them again. Saving adds a properties child with the file
 * and the loop flag, and on loading that flag decides whether the element yields an object at all.
 * The kinds share RestoreSound and differ only in the class, the stream lifetime and an optional
 * reader for their own attributes. Neither the position nor the fade progress is written here, so
 * a restored sound starts anew.
 */
#include <pugixml.hpp>

#include "80.Obj/Media/Sounds/NBGVoice.h"
#include "80.Obj/Media/Sounds/NSound.h"
#include "80.Obj/Media/Sounds/NVoice.h"
#include "81.Components/Playable/CPlayable.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

// The failed checks of a file that cannot be loaded again, by the kind's stream lifetime.
const char* const kTemporaryLoadCheck =
    "obj->loadSoundFromFile( tstring(properties_node.attribute(L\"m_filepath_from_root\").as_string()), "
    "properties_node.attribute(L\"repeat\").as_bool(), StreamLifetime::temporary )";
const char* const kUncachedLoadCheck =
    "obj->loadSoundFromFile( tstring(properties_node.attribute(L\"m_filepath_from_root\").as_string()), "
    "properties_node.attribute(L\"repeat\").as_bool(), StreamLifetime::dont_cache )";

// Restores a saved sound of class T from its element; null when nothing is restored.
template <class T>
std::shared_ptr<T> RestoreSound(const pugi::xml_node& obj_node, StreamLifetime lifetime,
                                void (*readOwn)(T&, const pugi::xml_node&)) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    if (!NSound::ShouldLoadFromData(obj_node)) return nullptr;
    auto obj = std::make_shared<T>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    CPlayable& playable = obj->GetState().template GetComponent<CPlayable>();
    // The recorded state is read before the next line overwrites it; that stop is needed because
    // loadSoundFromFile refuses any other state.
    const PlayState saved = playable.GetRecordedState();
    playable.SetPlayState(PlayState::stopped, false);
    const pugi::xml_node properties = obj_node.child("properties");
    const NFilepath path(NHelperXML::readTextAttribute(properties, "m_filepath_from_root"));
    const char* check = lifetime == StreamLifetime::dont_cache ? kUncachedLoadCheck : kTemporaryLoadCheck;
    if (!TDL_CHECK_AS_IN(obj->loadSoundFromFile(path, properties.attribute("repeat").as_bool(), lifetime), check,
                         "CreateFromData")) {
        return nullptr;
    }
    if (readOwn) readOwn(*obj, properties);
    // Loading has started the player and recorded playing, so InitPlayable stops it again and only
    // a sound saved as playing is restarted. One saved as paused therefore comes back stopped.
    obj->InitPlayable();
    if (saved == PlayState::playing)
        obj->GetState().template GetComponent<CPlayable>().SetPlayState(PlayState::playing, false);
    return obj;
}

}  // namespace

bool NSound::ShouldLoadFromData(const pugi::xml_node& obj_node) {
    // pugixml gives an empty node for a missing child and the default for a missing attribute, so
    // an element without properties counts as not looping.
    return obj_node.child("properties").attribute("repeat").as_bool(false);
}

pugi::xml_node NSound::SaveObjToData(pugi::xml_node& obj_node) {
    const auto player = Player();
    // Returning before anything is appended leaves the element without properties, and the empty
    // node tells NBGVoice::SaveObjToData to add nothing either.
    if (!TDL_CHECK_AS(player != nullptr, "player") || !player->isLooping()) return {};
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    NHelperXML::appendTextAttribute(properties, "m_filepath_from_root",
                                    player->getAudioData()->getFilepath().GetText());
    properties.append_attribute("repeat") = player->isLooping();
    return properties;
}

std::shared_ptr<NSound> NSound::CreateFromData(const pugi::xml_node& obj_node) {
    return RestoreSound<NSound>(obj_node, StreamLifetime::temporary, nullptr);
}

std::shared_ptr<NVoice> NVoice::CreateFromData(const pugi::xml_node& obj_node) {
    // A voice from NVoice::Create does not loop and so is not saved. An element whose loop flag is
    // set is loaded with the same uncached lifetime that Create uses.
    return RestoreSound<NVoice>(obj_node, StreamLifetime::dont_cache, nullptr);
}

pugi::xml_node NBGVoice::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node properties = NSound::SaveObjToData(obj_node);
    if (properties.empty()) return properties;
    NHelperXML::appendTextAttribute(properties, "volume_var", volume_var);
    NHelperXML::appendTextAttribute(properties, "pause_on_voice_with_prefix", pause_on_voice_with_prefix);
    properties.append_attribute("fade_total_ms") = fade_total_ms;
    return properties;
}

std::shared_ptr<NBGVoice> NBGVoice::CreateFromData(const pugi::xml_node& obj_node) {
    return RestoreSound<NBGVoice>(
        obj_node, StreamLifetime::temporary, [](NBGVoice& obj, const pugi::xml_node& properties) {
            obj.volume_var = NHelperXML::readTextAttribute(properties, "volume_var");
            obj.pause_on_voice_with_prefix = NHelperXML::readTextAttribute(properties, "pause_on_voice_with_prefix");
            // An element without this attribute gets 0 rather than the member's default of 300,
            // and a fade then completes on its first frame.
            obj.fade_total_ms = properties.attribute("fade_total_ms").as_float(0.f);
        });
}

}  // namespace tdl
