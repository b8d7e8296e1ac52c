/*
 * Turns a tween component into an XML element and builds one back from it. The running tweens
 * write themselves as direct children, while the refused types and the queue each get a wrapper of
 * "val" children, so loading tells the parts apart by child name. One unusable tween record
 * discards the whole component, whereas a missing wrapper only leaves its list empty.
 */
#include <fmt/core.h>
#include <pugixml.hpp>

#include <cstring>

#include "81.Components/Tween/CTweenCtrl.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

// The "CTweenCtrl" element: the running tweens, the types refused by force and the queued
// commands. Requested exclusions and the time towards the next queued command are not saved.
namespace tdl {

namespace {

// A record no step could run: values that do not pair up, or a kind that does not exist.
bool IsWhole(const TweenInfo& tween) {
    // Two start values against three targets fail here, and so does a kind ordered after NoEffect,
    // the last one accepted.
    return tween.initVals.size() == tween.destVals.size() && tween.tweenType <= TweenType::NoEffect;
}

}  // namespace

void CTweenCtrl::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CTweenCtrl");
    for (const TweenInfo& tween : _running_tweens) tween.SaveToData(node);
    pugi::xml_node excluded = node.append_child("_excluded_tween_types_forced");
    for (const TweenType type : _excluded_tween_types_forced) {
        excluded.append_child("val").append_attribute("val") = static_cast<int>(type);
    }
    pugi::xml_node stack = node.append_child("_tween_stack");
    for (const TweenStackEntry& entry : _tween_stack) {
        pugi::xml_node val = stack.append_child("val");
        // Nine significant digits bring back exactly the same float; fewer could change a wait
        // slightly on each save and load.
        val.append_attribute("wait_ms").set_value(fmt::format("{:.9g}", entry.wait_ms).c_str());
        NHelperXML::appendTextAttribute(val, "command", entry.command);
        // Left out when 0, because as_ullong() gives 0 for a missing attribute on loading.
        if (entry.command_macros_seen != 0) val.append_attribute("command_macros_seen") = entry.command_macros_seen;
    }
}

std::unique_ptr<CTweenCtrl> CTweenCtrl::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CTweenCtrl")) return nullptr;
    auto control = std::make_unique<CTweenCtrl>();
    for (const pugi::xml_node& child : component_node.children()) {
        if (std::strcmp(child.name(), "TweenInfo") == 0) {
            std::unique_ptr<TweenInfo> tween = TweenInfo::CreateFromData(child);
            // The null test has to come first, since IsWhole dereferences the tween.
            if (!TDL_CHECK_AS(tween != nullptr && IsWhole(*tween), "tween")) return nullptr;
            control->_running_tweens.push_back(std::move(*tween));
        } else if (std::strcmp(child.name(), "_excluded_tween_types_forced") == 0) {
            // A second wrapper of this name replaces what the first one gave instead of adding to
            // it.
            control->_excluded_tween_types_forced.clear();
            for (const pugi::xml_node& val : child.children()) {
                control->_excluded_tween_types_forced.insert(
                    static_cast<TweenType>(NHelperXML::readNumberAttribute<int>(val, "val")));
            }
        } else if (std::strcmp(child.name(), "_tween_stack") == 0) {
            control->_tween_stack.clear();
            for (const pugi::xml_node& val : child.children()) {
                // Appending in document order keeps the order in which the commands were queued.
                control->_tween_stack.push_back({NHelperXML::readNumberAttribute<float>(val, "wait_ms"),
                                                 NHelperXML::readTextAttribute(val, "command"),
                                                 val.attribute("command_macros_seen").as_ullong()});
            }
        }
    }
    return control;
}

}  // namespace tdl
