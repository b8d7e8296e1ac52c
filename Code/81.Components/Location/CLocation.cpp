#include "81.Components/Location/CLocation.h"

#include <pugixml.hpp>

#include <optional>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

CLocation::CLocation() {
    if (!CoreHelper::SysVars_Exists()) return;
    const auto& spaces = CoreHelper::SysVars().screenSpaceStack.getCurVal(true);
    if (spaces.empty()) return;
    _data.screenspace_name = spaces.back().name;
    _data.parser_unique_id = spaces.back().source_parser_unique_id;
    _data.screenspace_index = static_cast<std::int32_t>(spaces.size()) - 1;
    if (std::optional<tstring> text = ScriptSide::Installed().ScriptLocation()) _data.created_at = std::move(*text);
}

void CLocation::Update_First() {
    if (_data.parser_unique_id < 0) return;
    if (!ScriptSide::Installed().ParserExists(_data.parser_unique_id)) _data.parser_unique_id = -1;
}

bool CLocation::IsInCurrentScreenSpace() const {
    if (!CoreHelper::SysVars_Exists()) return false;
    const SysVars::ScreenSpaceInfo* top = CoreHelper::SysVars().TopScreenSpace(true);
    return top && top->name == _data.screenspace_name;
}

void CLocation::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CLocation");
    NHelperXML::appendTextAttribute(node, "screenspace_name", _data.screenspace_name);
    node.append_attribute("screenspace_index") = _data.screenspace_index;
    node.append_attribute("parser_unique_id") = _data.parser_unique_id;
    NHelperXML::appendTextAttribute(node, "created_at", _data.created_at);
}

std::unique_ptr<CLocation> CLocation::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CLocation")) return nullptr;
    auto location = std::make_unique<CLocation>();
    LocationData& data = location->_data;
    data.screenspace_name = NHelperXML::readTextAttribute(component_node, "screenspace_name");
    data.screenspace_index = component_node.attribute("screenspace_index").as_int();
    data.parser_unique_id = component_node.attribute("parser_unique_id").as_int();
    data.created_at = NHelperXML::readTextAttribute(component_node, "created_at");
    return location;
}

}  // namespace tdl
