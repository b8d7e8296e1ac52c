/*
 * Saves the recorded play state as a number and rebuilds the component from it; the previous state
 * is not saved.
 */
#include <pugixml.hpp>

#include "81.Components/Playable/CPlayable.h"

namespace tdl {

void CPlayable::SaveToData(pugi::xml_node& components) const {
    components.append_child("CPlayable").append_attribute("_state") = static_cast<int>(_state);
}

std::unique_ptr<CPlayable> CPlayable::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CPlayable")) return nullptr;
    auto playable = std::make_unique<CPlayable>(PlayState::not_started);
    // The cast to uint8 keeps the low byte, so a saved 261 would load as 5, playing.
    playable->_state = static_cast<PlayState>(static_cast<std::uint8_t>(component_node.attribute("_state").as_int()));
    return playable;
}

}  // namespace tdl
