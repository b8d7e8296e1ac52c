/*
 * Turns the tile state into XML and back. Both directions share the same element and attribute
 * names, so a rename on one side alone loses that value on load. Wrongly named elements fail a
 * check, while missing values are accepted.
 */
#include <pugixml.hpp>

#include <cstring>

#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

void CTileConfiguration::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CTileConfiguration");
    pugi::xml_node route = node.append_child("destination_route");
    // Nodes are written front to back, so their order in the file is the walking order and must be
    // kept.
    for (const Tile& tile : destination_route) tile.SaveToData(route.append_child("node"));
    node.append_attribute("direction") = direction;
    offset_from_tile_center.SaveToData(node.append_child("offset_from_tile_center"));
    current_tile_x_y.SaveToData(node.append_child("current_tile_x_y"));
    NHelperXML::appendTextAttribute(node, "command_after_movement", command_after_movement);
    // Zero is left out, because reading the missing attribute gives 0 again.
    if (command_after_movement_macros_seen != 0) {
        node.append_attribute("command_after_movement_macros_seen") = command_after_movement_macros_seen;
    }
}

std::unique_ptr<CTileConfiguration> CTileConfiguration::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CTileConfiguration")) return nullptr;
    auto configuration = std::make_unique<CTileConfiguration>();
    for (const pugi::xml_node& child : component_node.child("destination_route").children()) {
        if (!TDL_CHECK_AS(std::strcmp(child.name(), "node") == 0, "tstring(child.name()) == L\"node\"")) {
            // One wrong child discards everything read so far, so the caller never gets a partly
            // read route.
            return nullptr;
        }
        configuration->destination_route.emplace_back(child);
    }
    configuration->direction = component_node.attribute("direction").as_int();
    configuration->offset_from_tile_center.LoadFromData(component_node.child("offset_from_tile_center"));
    configuration->current_tile_x_y.LoadFromData(component_node.child("current_tile_x_y"));
    configuration->command_after_movement = NHelperXML::readTextAttribute(component_node, "command_after_movement");
    configuration->command_after_movement_macros_seen =
        component_node.attribute("command_after_movement_macros_seen").as_ullong();
    return configuration;
}

}  // namespace tdl
