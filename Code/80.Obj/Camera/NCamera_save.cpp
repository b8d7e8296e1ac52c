/*
 * Writes the camera's settings into a "properties" element and builds a camera back from such
 * data. Saving and loading name each value separately, so a setting added or renamed on one side
 * needs the same change on the other. The transform is not among these properties; on loading it
 * comes in through InitFromData. The cached target is not written either: the follow finds the
 * object again by its saved name.
 */
#include <pugixml.hpp>

#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Transform/CTransform.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

namespace {

using CoreMath::ReadComponent;
using CoreMath::WriteComponent;

// Entry i names the range that entry i of kRanges points to. Both loops index the two lists
// together, so they must keep the same order and length.
constexpr const char* kRangeNames[] = {"_range_x", "_range_y", "_range_r"};

// Pointers to members let one loop handle the three ranges of whichever state it is given.
CameraRange sCamera::*const kRanges[] = {&sCamera::_range_x, &sCamera::_range_y, &sCamera::_range_r};

}  // namespace

pugi::xml_node NCamera::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    const sCamera& state = CurrentState();
    pugi::xml_node properties = obj_node.append_child("properties");
    WriteComponent(properties, "_mode.type", state._mode.type);
    WriteComponent(properties, "_mode._near", state._mode._near);
    WriteComponent(properties, "_mode._far", state._mode._far);

    const CameraFollowSettings& follow = state._follow_settings;
    NHelperXML::appendTextAttribute(properties, "_follow_settings.target_name", follow.target_name);
    follow.follow_xyr.SaveToData(properties.append_child("_follow_settings.follow_xyr"));
    follow.offset_xyr.SaveToData(properties.append_child("_follow_settings.offset_xyr"));
    WriteComponent(properties, "_follow_settings.approx_time_to_target_ms", follow.approx_time_to_target_ms);

    const CameraFollowSettings3D& follow3d = state._follow_settings3d;
    NHelperXML::appendTextAttribute(properties, "_follow_settings3d.target_name", follow3d.target_name);
    WriteComponent(properties, "_follow_settings3d.distance", follow3d.distance);
    follow3d.extra_rotation.SaveToData(properties.append_child("_follow_settings3d.extra_rotation"));
    follow3d.offset.SaveToData(properties.append_child("_follow_settings3d.offset"));
    WriteComponent(properties, "_follow_settings3d.approx_time_to_target_ms", follow3d.approx_time_to_target_ms);

    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        const CameraRange& range = state.*kRanges[i];
        // A range that is not set writes no element, and that absence is what tells loading to
        // leave it off.
        if (range.set) range.bounds.SaveToData(properties.append_child(kRangeNames[i]));
    }
    return properties;
}

std::shared_ptr<NCamera> NCamera::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    // Create also runs Reset, so the ranges start cleared and no target is cached. A negative
    // viewport size makes that reset, and with it the load, fail.
    std::shared_ptr<NCamera> obj = Create();
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    // A loaded transform is a plain one: the camera's turns the other way again.
    obj->CurrentState().GetComponent<CTransform>().SetCameraTransform(true);

    // Absent values read as 0 and empty, not as the reset's.
    const pugi::xml_node properties = obj_node.child("properties");
    sCamera& state = obj->CurrentState();
    ReadComponent(properties, "_mode.type", state._mode.type);
    ReadComponent(properties, "_mode._near", state._mode._near);
    ReadComponent(properties, "_mode._far", state._mode._far);

    // The settings go straight into the state and not through SetFollow, so the target need not
    // exist yet; ResolveTarget looks it up when the follow first runs.
    CameraFollowSettings& follow = state._follow_settings;
    follow.target_name = NHelperXML::readTextAttribute(properties, "_follow_settings.target_name");
    follow.follow_xyr.LoadFromData(properties.child("_follow_settings.follow_xyr"));
    follow.offset_xyr.LoadFromData(properties.child("_follow_settings.offset_xyr"));
    ReadComponent(properties, "_follow_settings.approx_time_to_target_ms", follow.approx_time_to_target_ms);

    // Neither the lock nor the target's last rotation is saved, so a loaded 3D follow starts
    // unlocked.
    CameraFollowSettings3D& follow3d = state._follow_settings3d;
    follow3d.target_name = NHelperXML::readTextAttribute(properties, "_follow_settings3d.target_name");
    ReadComponent(properties, "_follow_settings3d.distance", follow3d.distance);
    follow3d.extra_rotation.LoadFromData(properties.child("_follow_settings3d.extra_rotation"));
    follow3d.offset.LoadFromData(properties.child("_follow_settings3d.offset"));
    ReadComponent(properties, "_follow_settings3d.approx_time_to_target_ms", follow3d.approx_time_to_target_ms);

    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        const pugi::xml_node element = properties.child(kRangeNames[i]);
        // Skipping leaves the range as the reset put it: data with only "_range_y" limits y and
        // leaves x and r free.
        if (element.empty()) continue;
        CameraRange& range = state.*kRanges[i];
        range.bounds.LoadFromData(element);
        range.set = true;
    }
    return obj;
}

}  // namespace tdl
