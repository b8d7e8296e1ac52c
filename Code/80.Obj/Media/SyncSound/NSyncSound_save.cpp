/*
 * Saves a sync sound with its file, loop flag and target name, and rebuilds it from them. Loading
 * only reads the target's name; the search waits for the first update, so the target may be
 * restored later than this object. Neither the position nor the jump flag is written, so updating
 * aligns a restored sound with its target again.
 */
#include <pugixml.hpp>

#include "80.Obj/Media/SyncSound/NSyncSound.h"
#include "81.Components/Playable/CPlayable.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

bool NSyncSound::ShouldLoadFromData(const pugi::xml_node& obj_node) {
    return obj_node.child("properties").attribute("repeat").as_bool(false);
}

pugi::xml_node NSyncSound::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    const auto player = Player();
    // Without a player the properties stay empty, and the missing loop flag then makes
    // ShouldLoadFromData skip this element.
    if (!TDL_CHECK_AS(player != nullptr, "player")) return properties;
    NHelperXML::appendTextAttribute(properties, "filepath", player->getAudioData()->getFilepath().GetText());
    properties.append_attribute("repeat") = player->isLooping();
    _target.SaveToData(properties);
    return properties;
}

std::shared_ptr<NSyncSound> NSyncSound::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS(!obj_node.empty(), "obj_node")) return nullptr;
    if (!ShouldLoadFromData(obj_node)) return nullptr;
    const tstring name = NHelperXML::readTextAttribute(obj_node, "name");
    const pugi::xml_node properties = obj_node.child("properties");
    auto obj = std::make_shared<NSyncSound>(name);
    if (!obj->_target.LoadFromData(properties, L"sound_sync", name)) return nullptr;
    if (!TDL_CHECK_AS(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)")) return nullptr;
    CPlayable& playable = obj->GetState().GetComponent<CPlayable>();
    // The recorded state has to be taken before the stop, which loadSoundFromFile needs in order
    // to accept the file.
    const PlayState saved = playable.GetRecordedState();
    playable.SetPlayState(PlayState::stopped, false);
    const NFilepath path(NHelperXML::readTextAttribute(properties, "filepath"));
    if (!TDL_CHECK_AS(obj->loadSoundFromFile(path, properties.attribute("repeat").as_bool()),
                      "obj->loadSoundFromFile( tstring(properties_node.attribute(L\"filepath\").as_string()), "
                      "properties_node.attribute(L\"repeat\").as_bool() )")) {
        return nullptr;
    }
    // Loading recorded playing, so this stops the sound again, and it restarts only if it was
    // saved as playing. Later updates follow the target's state in either case.
    obj->InitPlayable();
    if (saved == PlayState::playing) obj->GetState().GetComponent<CPlayable>().SetPlayState(PlayState::playing, false);
    return obj;
}

}  // namespace tdl
