/*
 * Writes a clickable's states, command lines, macro counters and alpha threshold to one XML
 * element and builds a new component from such an element. Both directions spell the attribute
 * names separately, so a name changed on one side alone reads back as a default without any error.
 * The bound callables, the touch mode, the hold-outside value and the screen space name are not
 * written, so a loaded component needs them set again.
 */
#include <pugixml.hpp>

#include "81.Components/Clickable/CClickable.h"
#include "89.Misc/Helper_xml.h"

namespace tdl {

namespace {

// The number is cut to a byte and not checked against the named states: 9 stays a state without a
// name, and 257 becomes 1.
ClickableState ReadState(const pugi::xml_attribute& attribute) {
    return static_cast<ClickableState>(static_cast<std::uint8_t>(attribute.as_int()));
}

}  // namespace

void CClickable::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CClickable");
    node.append_attribute("state") = static_cast<int>(state);
    node.append_attribute("state_prev") = static_cast<int>(state_prev);
    if (state_forced) node.append_attribute("state_forced") = static_cast<int>(*state_forced);
    NHelperXML::appendTextAttribute(node, "on_touch_start_tdl_command", on_touch_start_tdl_command);
    NHelperXML::appendTextAttribute(node, "on_touch_exit_tdl_command", on_touch_exit_tdl_command);
    NHelperXML::appendTextAttribute(node, "on_clicked_up_tdl_command", on_clicked_up_tdl_command);
    for (const auto& [name, macrosSeen] :
         {std::pair{"on_touch_start_tdl_command_macros_seen", on_touch_start_tdl_command_macros_seen},
          {"on_touch_exit_tdl_command_macros_seen", on_touch_exit_tdl_command_macros_seen},
          {"on_clicked_up_tdl_command_macros_seen", on_clicked_up_tdl_command_macros_seen}}) {
        // Zero is left out because the loader reads a missing counter as 0, so the value still
        // comes back unchanged.
        if (macrosSeen != 0) node.append_attribute(name) = macrosSeen;
    }
    node.append_attribute("touch_min_alpha") = touch_min_alpha;
}

std::unique_ptr<CClickable> CClickable::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CClickable")) return nullptr;
    auto clickable = std::make_unique<CClickable>();
    clickable->state = ReadState(component_node.attribute("state"));
    clickable->state_prev = ReadState(component_node.attribute("state_prev"));
    // Presence matters here, not only the value: a saved 0 forces the state none, while a missing
    // attribute leaves nothing forced.
    if (const pugi::xml_attribute forced = component_node.attribute("state_forced")) {
        clickable->state_forced = ReadState(forced);
    }
    clickable->on_touch_start_tdl_command = NHelperXML::readTextAttribute(component_node, "on_touch_start_tdl_command");
    clickable->on_touch_exit_tdl_command = NHelperXML::readTextAttribute(component_node, "on_touch_exit_tdl_command");
    clickable->on_clicked_up_tdl_command = NHelperXML::readTextAttribute(component_node, "on_clicked_up_tdl_command");
    clickable->on_touch_start_tdl_command_macros_seen =
        component_node.attribute("on_touch_start_tdl_command_macros_seen").as_ullong();
    clickable->on_touch_exit_tdl_command_macros_seen =
        component_node.attribute("on_touch_exit_tdl_command_macros_seen").as_ullong();
    clickable->on_clicked_up_tdl_command_macros_seen =
        component_node.attribute("on_clicked_up_tdl_command_macros_seen").as_ullong();
    // Saved as a float, read as a whole number: a fraction is dropped.
    clickable->touch_min_alpha = static_cast<float>(component_node.attribute("touch_min_alpha").as_int());
    return clickable;
}

}  // namespace tdl
