/*
 * Writes the variable tweens in queue order below one element and reads them back in that order,
 * leaving the form of a single tween to TweenInfo.
 */
#include <pugixml.hpp>

#include "88.Managers/TweenMgr/TweenMgr.h"
#include "90.Utility/Check/FailedCheck.h"

// The "CTweenMgr" element of save slots: the variable tweens, each continuing where it was.
namespace tdl {

bool CTweenMgr::SaveToData(pugi::xml_node& parent) const {
    pugi::xml_node node = parent.append_child("CTweenMgr");
    for (const TweenInfo& tween : _external_tweens) tween.SaveToData(node);
    return true;
}

bool CTweenMgr::CreateFromData(const pugi::xml_node& parent) {
    const pugi::xml_node node = parent.child("CTweenMgr");
    if (!TDL_CHECK_AS(static_cast<bool>(node), "node")) return false;
    // Cleared once the element is found, so a missing one leaves the current tweens in place.
    _external_tweens.clear();
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::unique_ptr<TweenInfo> tween = TweenInfo::CreateFromData(child);
        if (!TDL_CHECK_AS(tween != nullptr, "tween")) return false;
        _external_tweens.push_back(std::move(*tween));
    }
    return true;
}

}  // namespace tdl
