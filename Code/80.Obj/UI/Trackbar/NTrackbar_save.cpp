/*
 * Saves a trackbar as attributes plus two child elements for its ranges, and rebuilds it from
 * them. The ball is not saved: loading fills the state and then runs Init, which makes the ball
 * anew and places it from the bound variable.
 */
#include <pugixml.hpp>

#include "80.Obj/UI/Trackbar/NTrackbar.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {
// The backlog's own scroll bar is made again with the backlog, never from a save.
constexpr wchar_t kBacklogScrollbarBall[] = L"~vn_backlog_scrollbarBall";
}  // namespace

pugi::xml_node NTrackbar::SaveObjToData(pugi::xml_node& obj_node) {
    // Returns an empty node before the base class writes, so the element passed in stays
    // untouched.
    if (getName() == kBacklogScrollbarBall) return {};
    NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    const sTrackbar& state = CurrentState();
    pugi::xml_node properties = obj_node.append_child("properties");
    UIBasicRes::SaveToData(properties, state.resources);
    state.position_range.SaveToData(properties.append_child("position_range"));
    properties.append_attribute("is_horizontal").set_value(state.is_horizontal);
    NHelperXML::appendTextAttribute(properties, "trackVarName", state.trackVarName);
    state.trackVarRange.SaveToData(properties.append_child("trackVarRange"));
    properties.append_attribute("ignore_transparent_pixels").set_value(state.ignore_transparent_pixels);
    return properties;
}

// The state must be complete before Init, which reads the resources, the variable name and both
// ranges. Init also looks the variable up, so it has to exist as a number by the time trackbars
// are loaded.
std::shared_ptr<NTrackbar> NTrackbar::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto trackbar = std::make_shared<NTrackbar>(NHelperXML::readTextAttribute(obj_node, "name"));
    if (!TDL_CHECK_AS_IN(trackbar->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    const pugi::xml_node properties = obj_node.child("properties");
    const std::optional<UIBasicRes> resources = UIBasicRes::InitFromData(properties);
    if (!TDL_CHECK_AS_IN(resources.has_value(), "resources", "CreateFromData")) return nullptr;
    sTrackbar& state = trackbar->GetState(NStateGetMethod::PUSH);
    state.resources = *resources;
    state.position_range.LoadFromData(properties.child("position_range"));
    // A missing attribute loads as a vertical track, although a newly made state starts out
    // horizontal.
    state.is_horizontal = properties.attribute("is_horizontal").as_bool(false);
    state.trackVarName = NHelperXML::readTextAttribute(properties, "trackVarName");
    state.trackVarRange.LoadFromData(properties.child("trackVarRange"));
    state.ignore_transparent_pixels = properties.attribute("ignore_transparent_pixels").as_bool(false);
    if (!trackbar->Init()) return nullptr;
    return trackbar;
}

}  // namespace tdl
