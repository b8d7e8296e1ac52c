/*
 * Writes a face as XML under its object node and builds a face again from such a node. Both
 * directions meet in one "properties" child, so a name changed in the save has to change in the
 * load too. The load first sets up the object and gets its font, then fills the face buffer, and
 * last restores the fade. It returns null when one of the checks on the way fails. A stored fade
 * travels with its elapsed time and its started flag, so it can go on from where it stood.
 */
#include <pugixml.hpp>

#include "80.Obj/Text/Face/NFace.h"
#include "88.Managers/ResourceMgrs/FontMgr/Font.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Math/ComponentAttributes.h"

namespace tdl {

namespace {

using CoreMath::ReadComponent;
using CoreMath::WriteComponent;

void WriteVector(pugi::xml_node node, const CoreMath::Vector2<float>& value) {
    WriteComponent(node, "x", value.x);
    WriteComponent(node, "y", value.y);
}

template <class T>
T ReadNumber(const pugi::xml_node& node, const char* name) {
    return NHelperXML::readNumberAttribute<T>(node, name);
}

}  // namespace

// The base object writes its part first. The returned node is the "properties" child, not the
// object node passed in.
pugi::xml_node NFace::SaveObjToData(pugi::xml_node& obj_node) {
    NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    const CFaceBuffer& face = _face_buffer;
    const char16_t character = face.getChar();
    // Character 0 is stored as an empty text, which the load turns back into 0.
    NHelperXML::appendTextAttribute(properties, "char", character == 0 ? tstring() : tstring(1, character));
    const std::shared_ptr<Font>& font = face.getFont();
    NHelperXML::appendTextAttribute(properties, "font_filepath", font ? font->getFilepath().GetText() : tstring());
    // This is the pen position from the layout, not the aligned place in the transform.
    // ApplyAlignment works out the glyph's place from it again, so it has to survive a save.
    WriteVector(properties.append_child("basepos"), face.getBasePos());
    WriteComponent(properties, "_auto_indent_offset", face.getAutoIndentOffset());
    properties.append_attribute("fontSize") = face.getCharacterSize();
    WriteComponent(properties, "textStyle", face.getTextStyle());
    face.getFillColor().SaveToData(properties.append_child("getFillColor"));
    WriteComponent(properties, "outline:thickness", face.getOutlineThickness());
    face.getOutlineColor().SaveToData(properties.append_child("getOutlineColor"));
    // Without a fade these three attributes stay out of the node, since the load takes the
    // presence of dest_alpha as the sign that there is one.
    if (_read_transition) {
        WriteComponent(properties, "_read_transition.dest_alpha", _read_transition->dest_alpha);
        WriteComponent(properties, "_read_transition.transition_ms", _read_transition->transition_ms);
        WriteComponent(properties, "_read_transition.time_passed_ms", _read_transition->time_passed_ms);
    }
    WriteComponent(properties, "_started_read_transition", _started_read_transition);
    return properties;
}

std::shared_ptr<NFace> NFace::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS(!obj_node.empty(), "obj_node")) return nullptr;
    auto obj = std::make_shared<NFace>();
    if (!TDL_CHECK(obj)) return nullptr;
    if (!TDL_CHECK(obj->InitFromData(obj_node))) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    std::shared_ptr<Font> pFont = CFontMgr::PooledResource(
        NFilepath(NHelperXML::readTextAttribute(properties, "font_filepath")), StreamLifetime::temporary);
    // A null font ends the load before the buffer is touched; the face made so far is released
    // with its shared pointer.
    if (!TDL_CHECK(pFont)) return nullptr;

    CFaceBuffer& face = obj->_face_buffer;
    face.setFont(pFont);
    const tstring character = NHelperXML::readTextAttribute(properties, "char");
    // One UTF-16 unit is kept: of a longer text, what follows the first unit is ignored.
    face.setChar(character.empty() ? char16_t{0} : static_cast<char16_t>(character.front()));
    face.setCharacterSize(ReadNumber<std::uint32_t>(properties, "fontSize"));
    face.setTextStyle(static_cast<std::int32_t>(ReadNumber<std::uint32_t>(properties, "textStyle")));
    const pugi::xml_node basepos = properties.child("basepos");
    face.setBasePos({ReadNumber<float>(basepos, "x"), ReadNumber<float>(basepos, "y")});
    face.setAutoIndentOffset(ReadNumber<std::int32_t>(properties, "_auto_indent_offset"));
    face.setFillColor(GradientColour(properties.child("getFillColor")));
    face.setOutlineThickness(ReadNumber<float>(properties, "outline:thickness"));
    face.setOutlineColor(CoreMath::Colour(properties.child("getOutlineColor")));
    if (properties.attribute("_read_transition.dest_alpha")) {
        obj->_read_transition = ReadTransition{ReadNumber<std::int32_t>(properties, "_read_transition.dest_alpha"),
                                               ReadNumber<float>(properties, "_read_transition.transition_ms"),
                                               ReadNumber<float>(properties, "_read_transition.time_passed_ms")};
    }
    ReadComponent(properties, "_started_read_transition", obj->_started_read_transition);
    return obj;
}

}  // namespace tdl
