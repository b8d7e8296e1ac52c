/*
 * Saves and loads the seven texts of a UIBasicRes as attributes of one child element, and fills in
 * missing images from others. Both directions walk the same table of attribute names and member
 * pointers, so a new field needs one row there.
 */
#include "00.Core/VNState/UIBasicRes.h"

#include <pugixml.hpp>

#include "89.Misc/Helper_xml.h"

namespace tdl {

namespace {

constexpr const char* kElement = "UIBasicRes";

// The fields with their attribute names, in the order they are written.
struct Field {
    const char* attribute;
    tstring UIBasicRes::*member;
};
constexpr Field kFields[] = {
    {"image_untouched", &UIBasicRes::image_untouched}, {"image_touched", &UIBasicRes::image_touched},
    {"image_clicked", &UIBasicRes::image_clicked},     {"sound_touched", &UIBasicRes::sound_touched},
    {"sound_clicked", &UIBasicRes::sound_clicked},     {"image_highlighted", &UIBasicRes::image_highlighted},
    {"image_disabled", &UIBasicRes::image_disabled},
};

}  // namespace

std::optional<UIBasicRes> UIBasicRes::InitFromData(const pugi::xml_node& node) {
    // Without the element the result is nullopt, which a caller can tell from resources whose
    // texts are all empty.
    const pugi::xml_node element = node.child(kElement);
    if (!element) return std::nullopt;
    UIBasicRes resources;
    for (const Field& field : kFields)
        resources.*field.member = NHelperXML::readTextAttribute(element, field.attribute);
    return resources;
}

void UIBasicRes::SaveToData(pugi::xml_node& node, const UIBasicRes& resources) {
    pugi::xml_node element = node.append_child(kElement);
    for (const Field& field : kFields)
        NHelperXML::appendTextAttribute(element, field.attribute, resources.*field.member);
}

// The order matters, as later steps use images already filled in. With only untouched "a" and
// clicked "c" set, touched becomes "a", highlighted "c" and disabled "a". Without an untouched
// image nothing is filled, and sounds are copied unchanged.
UIBasicRes UIBasicRes::CopyWithFallbacks(const UIBasicRes& resources) {
    UIBasicRes filled = resources;
    if (resources.image_untouched.empty()) return filled;
    if (resources.image_touched.empty()) filled.image_touched = filled.image_untouched;
    if (resources.image_clicked.empty()) filled.image_clicked = filled.image_touched;
    if (resources.image_highlighted.empty()) filled.image_highlighted = filled.image_clicked;
    if (resources.image_disabled.empty()) filled.image_disabled = filled.image_untouched;
    return filled;
}

}  // namespace tdl
