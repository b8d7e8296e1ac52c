/*
 * Writes the component to its XML element and makes it again from one. The frames, loop type and
 * pass counts are not written: CreateFromData loads anim_name first, which rebuilds them, and then
 * lays the saved values over the result. A running transition is started again through
 * StartImageTransition. The order of the steps matters, since loading and starting both write
 * fields that saved values must replace afterwards.
 */
#include <pugixml.hpp>

#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

constexpr const char* kElement = "CSpriteAnimationCtrl";
constexpr const char* kOverride = "texture_render_size_override";
constexpr const char* kTransition = "ImageTransitionInfo";

}  // namespace

void CSpriteAnimationCtrl::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child(kElement);
    NHelperXML::appendTextAttribute(node, "anim_name", _data.anim_name);
    if (_data.texture_render_size_override) {
        pugi::xml_node size = node.append_child(kOverride);
        size.append_attribute("x") = _data.texture_render_size_override->x;
        size.append_attribute("y") = _data.texture_render_size_override->y;
    }
    node.append_attribute("frame_idx") = _data.frame_idx;
    node.append_attribute("frame_passed_ms") = _data.frame_passed_ms;
    // CreateFromData uses this only as the length of a transition it starts again; otherwise the
    // time comes from the frame's own definition.
    node.append_attribute("frame_duration_ms") = _data.frame_duration_ms;
    node.append_attribute("frames_total_duration_ms_override") = _data.frames_total_duration_ms_override;
    node.append_attribute("invertedVer") = _data.invertedVer;
    node.append_attribute("invertedHor") = _data.invertedHor;
    node.append_attribute("transition_type") = _data.transition_type;
    if (_data.texture_smooth) node.append_attribute("texture_smooth") = *_data.texture_smooth;
    node.append_attribute("play_animation") = _data.play_animation;
    node.append_attribute("pause_animation_at_idx") = _data.pause_animation_at_idx;

    const ImageTransitionInfo& info = _image_transition_info;
    // Written even when no transition runs, because CreateFromData drops the whole component when
    // this element is absent.
    pugi::xml_node transition = node.append_child(kTransition);
    transition.append_attribute("_is_image_transition") = info._is_image_transition;
    NHelperXML::appendTextAttribute(transition, "dest_texture_name_in_images", info.dest_texture_name_in_images);
    NHelperXML::appendTextAttribute(transition, "alpha_texture_name_in_images", info.alpha_texture_name_in_images);
    transition.append_attribute("sync_cmd") = info.sync_cmd;
    transition.append_attribute("src_script_idx") = info.src_script_idx;
}

std::unique_ptr<CSpriteAnimationCtrl> CSpriteAnimationCtrl::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, kElement)) return nullptr;
    auto component = std::make_unique<CSpriteAnimationCtrl>();
    const tstring name = NHelperXML::readTextAttribute(component_node, "anim_name");
    // An empty name is a component without a loaded name, and nothing is loaded. The new component
    // has no earlier size to compare with, so false here means that the load itself failed.
    if (!name.empty() &&
        !TDL_CHECK_AS(component->loadTextureFromFile(name),
                      "component->loadTextureFromFile(component_node.attribute(L\"anim_name\").as_string())")) {
        return nullptr;
    }
    Data& data = component->_data;
    if (const pugi::xml_node size = component_node.child(kOverride)) {
        data.texture_render_size_override =
            CoreMath::Vector2<int>(size.attribute("x").as_int(), size.attribute("y").as_int());
    }
    data.invertedVer = component_node.attribute("invertedVer").as_bool();
    data.invertedHor = component_node.attribute("invertedHor").as_bool();
    data.transition_type = component_node.attribute("transition_type").as_int();
    if (const pugi::xml_attribute smooth = component_node.attribute("texture_smooth"))
        data.texture_smooth = smooth.as_bool();
    // pugixml reads an absent attribute as false or 0, not as the default in Data: play_animation
    // would be off, and the pause index 0 instead of -1.
    data.play_animation = component_node.attribute("play_animation").as_bool();
    data.pause_animation_at_idx = component_node.attribute("pause_animation_at_idx").as_int();

    const pugi::xml_node transition = component_node.child(kTransition);
    if (!TDL_CHECK_AS(transition, "ImageTransitionInfo_node")) return nullptr;
    if (transition.attribute("_is_image_transition").as_bool()) {
        // The sync argument is false so that no line is taken from a parser; the saved flag and
        // script index are put back directly. If the start is refused, the picture loaded above
        // stays and the frame index below applies.
        std::ignore =
            component->StartImageTransition(NHelperXML::readTextAttribute(transition, "dest_texture_name_in_images"),
                                            NHelperXML::readTextAttribute(transition, "alpha_texture_name_in_images"),
                                            component_node.attribute("frame_duration_ms").as_int(), false);
        component->_image_transition_info.sync_cmd = transition.attribute("sync_cmd").as_bool();
        component->_image_transition_info.src_script_idx = transition.attribute("src_script_idx").as_int();
    }
    // A transition that runs again already stands at its frame 0. Otherwise a negative saved
    // index, as a plain image has, means there is no frame to pick.
    if (!component->IsImageTransitionRunning()) {
        const std::int32_t index = component_node.attribute("frame_idx").as_int();
        if (index >= 0) std::ignore = component->UpdateAnimationToIdx(index);
    }
    // Whole milliseconds, as the time ran before the save.
    data.frame_passed_ms = static_cast<float>(component_node.attribute("frame_passed_ms").as_int());
    data.frames_total_duration_ms_override = component_node.attribute("frames_total_duration_ms_override").as_int();
    return component;
}

}  // namespace tdl
