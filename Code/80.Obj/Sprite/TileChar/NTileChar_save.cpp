/*
 * Writes a tile character into an "obj" element and builds one back from it. Saving puts the state
 * name, sheet path, frame size, animation clock and state table in a "properties" child, next to
 * what the base class writes. Loading reads the path and frame size first because Create needs
 * them to make the object; the other saved values are then laid over the new object, and one
 * Update finishes it.
 */
#include <pugixml.hpp>

#include "80.Obj/00/SavedNumbers.h"
#include "80.Obj/Sprite/TileChar/NTileChar.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

pugi::xml_node NTileChar::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    NHelperXML::appendTextAttribute(properties, "_state_name", CurrentState()._state_name);
    NHelperXML::appendTextAttribute(properties, "filepath", obj_data.sheet_path.GetText());
    obj_data.frame_size_px.SaveToData(properties.append_child("frame_size_px"));
    CoreMath::WriteComponent(properties, "frame_time_passed_ms", obj_data.frame_time_passed_ms);
    pugi::xml_node infos = properties.append_child("state_animation_infos");
    // The map has no fixed order, so each entry carries its state name, and loading goes by that
    // name and not by position.
    for (const auto& [name, info] : obj_data.state_animation_infos) {
        pugi::xml_node entry = infos.append_child("info");
        NHelperXML::appendTextAttribute(entry, "state_name", name);
        CoreMath::WriteComponent(entry, "row_index", static_cast<int>(info.row_index));
        CoreMath::WriteComponent(entry, "total_frames", static_cast<int>(info.total_frames));
        CoreMath::WriteComponent(entry, "animation_time.type", static_cast<int>(info.animation_time.type));
        CoreMath::WriteComponent(entry, "animation_time.value", info.animation_time.value);
    }
    return base;
}

std::shared_ptr<NTileChar> NTileChar::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    const CoreMath::Vector2<int> frame_size(properties.child("frame_size_px"));
    auto obj = Create(NHelperXML::readTextAttribute(obj_node, "name"),
                      NHelperXML::readTextAttribute(properties, "filepath"), frame_size, {}, 0);
    // Create gives nothing for a sheet or frame size it cannot use, so this check has to come
    // before the first use of obj.
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    obj->CurrentState()._state_name = NHelperXML::readTextAttribute(properties, "_state_name");
    obj->obj_data.frame_time_passed_ms = SavedNumbers::ReadFloat(properties, "frame_time_passed_ms");
    for (const pugi::xml_node& entry : properties.child("state_animation_infos").children()) {
        // Reuses the entry already held under this name or adds one, so saved numbers replace
        // earlier ones and the last of two equal names wins.
        StateAnimationInfo& info =
            obj->obj_data.state_animation_infos[NHelperXML::readTextAttribute(entry, "state_name")];
        info.row_index = NHelperXML::readNumberAttribute<std::int32_t>(entry, "row_index");
        info.total_frames = NHelperXML::readNumberAttribute<std::int32_t>(entry, "total_frames");
        info.animation_time.type = NHelperXML::readNumberAttribute<std::int32_t>(entry, "animation_time.type");
        info.animation_time.value = SavedNumbers::ReadFloat(entry, "animation_time.value");
    }
    // Comes last because it works from the clock and the state table filled in above.
    obj->Update();
    return obj;
}

}  // namespace tdl
