/*
 * Writes a button's current state into a "properties" child of its object element, and builds a
 * button back from such an element. The two directions share attribute names, so a rename in one
 * must be made in the other or the value is lost on loading. Loading needs the name and resources
 * first to create the button, then restores the base data, then the button's own fields, and binds
 * the clickable last.
 */
#include <pugixml.hpp>

#include "80.Obj/UI/Button/NButton.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

// The four attributes "<prefix>:left", ":top", ":width" and ":height".
void SaveRect(pugi::xml_node& node, const std::string& prefix, const CoreMath::Rect<float>& rect) {
    node.append_attribute((prefix + ":left").c_str()).set_value(rect.left);
    node.append_attribute((prefix + ":top").c_str()).set_value(rect.top);
    node.append_attribute((prefix + ":width").c_str()).set_value(rect.width);
    node.append_attribute((prefix + ":height").c_str()).set_value(rect.height);
}

// A missing attribute, or one holding no number, reads as 0.
CoreMath::Rect<float> ReadRect(const pugi::xml_node& node, const std::string& prefix) {
    using NHelperXML::readNumberAttribute;
    return {readNumberAttribute<float>(node, (prefix + ":left").c_str()),
            readNumberAttribute<float>(node, (prefix + ":top").c_str()),
            readNumberAttribute<float>(node, (prefix + ":width").c_str()),
            readNumberAttribute<float>(node, (prefix + ":height").c_str())};
}

}  // namespace

pugi::xml_node NButton::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    // The trim comes before the reference is taken, so all that is written below is read after the
    // states have changed.
    _objState.trimToCurLine();
    const sButton& state = CurrentState();
    // append_child adds a new element on each call, while loading takes the first "properties" it
    // finds: saving twice into one element would leave the second set unread.
    pugi::xml_node properties = obj_node.append_child("properties");
    properties.append_attribute("triggerType").set_value(static_cast<int>(triggerType));
    properties.append_attribute("_ignore_trans").set_value(_ignore_trans);
    UIBasicRes::SaveToData(properties, state.resources);
    SaveRect(properties, "touchArea", state.touchArea);
    if (state.touchAreaScreen) SaveRect(properties, "touchAreaScreen", *state.touchAreaScreen);
    NHelperXML::appendTextAttribute(properties, "highlightCondition", state.highlightCondition);
    return properties;
}

std::shared_ptr<NButton> NButton::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    const std::optional<UIBasicRes> resources = UIBasicRes::InitFromData(properties);
    if (!TDL_CHECK_AS_IN(resources.has_value(), "resources", "CreateFromData")) return nullptr;
    auto button = Create(NHelperXML::readTextAttribute(obj_node, "name"), *resources);
    if (!TDL_CHECK_AS_IN(button != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(button->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) {
        return nullptr;
    }
    // Just the low eight bits select the trigger: a stored 2 stays 2, and 258 would also give 2.
    const std::uint8_t trigger =
        static_cast<std::uint8_t>(NHelperXML::readNumberAttribute<int>(properties, "triggerType"));
    button->triggerType = static_cast<ButtonTrigger>(trigger);
    button->_ignore_trans = properties.attribute("_ignore_trans").as_bool(false);
    sButton& state = button->GetState();
    state.touchArea = ReadRect(properties, "touchArea");
    // Tests that the attribute exists, not its value, so a screen area whose left is 0 is still
    // restored. Without it the optional stays as Create left it.
    if (properties.attribute("touchAreaScreen:left")) state.touchAreaScreen = ReadRect(properties, "touchAreaScreen");
    state.highlightCondition = NHelperXML::readTextAttribute(properties, "highlightCondition");
    button->BindClickable();
    return button;
}

}  // namespace tdl
