/*
 * Saves music as its file, loop flag and loop region beside the base class's data, and rebuilds it
 * in an order the steps depend on: base data, file, region, play state. Unlike a movie, music
 * whose file cannot be loaded is not created at all.
 */
#include <pugixml.hpp>

#include "80.Obj/Media/Music/NMusic.h"
#include "81.Components/Playable/CPlayable.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

pugi::xml_node NMusic::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    const sMusic& state = GetState();
    NHelperXML::appendTextAttribute(properties, "playFilename", state.GetPlayFilename().GetText());
    const auto player = GetMusic();
    // Without a player, GetMusic fails its check and false is written.
    properties.append_attribute("repeat") = player && player->isLooping();
    state.GetLoopRegion().SaveToData(properties.append_child("_loop_region"));
    return properties;
}

std::shared_ptr<NMusic> NMusic::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS(!obj_node.empty(), "obj_node")) return nullptr;
    auto obj = std::make_shared<NMusic>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)")) return nullptr;
    // Taken before loading, which sets the state to playing.
    const PlayState saved = obj->GetState().GetComponent<CPlayable>().GetRecordedState();
    const pugi::xml_node properties = obj_node.child("properties");
    const NFilepath path(NHelperXML::readTextAttribute(properties, "playFilename"));
    if (!TDL_CHECK_AS(obj->loadBgmStreamFromFile(path, properties.attribute("repeat").as_bool()),
                      "obj->loadBgmStreamFromFile( tstring(properties_node.attribute(L\"playFilename\").as_string()), "
                      "properties_node.attribute(L\"repeat\").as_bool() )")) {
        return nullptr;
    }
    const CoreMath::Vector2<int> region(properties.child("_loop_region"));
    // Needs the player that loading made, since the region is applied to it.
    obj->SetLoopRegion(region.x, region.y);
    obj->InitPlayable();
    // InitPlayable has just set stopped, so a piece saved as playing is put back here.
    if (saved == PlayState::playing) obj->GetState().GetComponent<CPlayable>().SetPlayState(PlayState::playing, false);
    obj->UpdateDFS();
    return obj;
}

}  // namespace tdl
