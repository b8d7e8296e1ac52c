/*
 * Keeps a shared record of the screen space, parser and script location an object was made at.
 * Construction takes over the last record when it still matches, or makes one and leaves it for
 * the next location. Writes go through EditData, which splits off a copy first, so forgetting a
 * dead parser or loading saved fields leaves other holders' records alone.
 */
#include "81.Components/Location/CLocation.h"

#include <pugixml.hpp>

#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// The record made last and the script location it was made at: the next location recorded
// at the same place shares it. Holding it keeps it shared, so nobody writes into it.
struct LastRecord {
    std::shared_ptr<LocationData> data;
    std::shared_ptr<const tstring> at;
};

// The record of a location made where nothing can be recorded.
struct NowhereRecord {
    std::shared_ptr<LocationData> data = std::make_shared<LocationData>();
};

}  // namespace

// Starts on the process-wide default record, so both early returns below leave index and parser id
// at -1 without a record per object.
CLocation::CLocation() : _data(platform::ProcessState::Get<NowhereRecord>().data) {
    if (!CoreHelper::SysVars_Exists()) return;
    const auto& spaces = CoreHelper::SysVars().screenSpaceStack.getCurVal(true);
    if (spaces.empty()) return;
    const SysVars::ScreenSpaceInfo& top = spaces.back();
    const auto index = static_cast<std::int32_t>(spaces.size()) - 1;
    std::shared_ptr<const tstring> at = ScriptSide::Installed().ScriptLocation();
    LastRecord& last = platform::ProcessState::Get<LastRecord>();
    const LocationData* shared = last.data.get();
    // Script locations are compared by pointer, not by text: equal text in another string makes a
    // new record. Space and parser are compared as well, since the script location alone does not
    // fix them.
    if (shared && last.at == at && shared->screenspace_index == index &&
        shared->parser_unique_id == top.source_parser_unique_id && shared->screenspace_name == top.name) {
        _data = last.data;
        return;
    }
    _data = std::make_shared<LocationData>(
        LocationData{top.name, index, top.source_parser_unique_id, at ? *at : tstring()});
    last = {_data, std::move(at)};
}

LocationData& CLocation::EditData() {
    // The count includes the holder in LastRecord or NowhereRecord, so even a freshly made
    // location copies here before its first write.
    if (_data.use_count() > 1) _data = std::make_shared<LocationData>(*_data);
    return *_data;
}

void CLocation::Update_First() {
    if (_data->parser_unique_id < 0) return;
    if (!ScriptSide::Installed().ParserExists(_data->parser_unique_id)) EditData().parser_unique_id = -1;
}

bool CLocation::IsInCurrentScreenSpace() const {
    if (!CoreHelper::SysVars_Exists()) return false;
    const SysVars::ScreenSpaceInfo* top = CoreHelper::SysVars().TopScreenSpace(true);
    // Only the name decides: a space of the same name at another index matches too.
    return top && top->name == _data->screenspace_name;
}

void CLocation::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CLocation");
    const LocationData& data = *_data;
    NHelperXML::appendTextAttribute(node, "screenspace_name", data.screenspace_name);
    node.append_attribute("screenspace_index") = data.screenspace_index;
    node.append_attribute("parser_unique_id") = data.parser_unique_id;
    NHelperXML::appendTextAttribute(node, "created_at", data.created_at);
}

std::unique_ptr<CLocation> CLocation::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CLocation")) return nullptr;
    auto location = std::make_unique<CLocation>();
    // The constructor has just recorded the place of loading; each field of this private copy is
    // overwritten below.
    LocationData& data = location->EditData();
    data.screenspace_name = NHelperXML::readTextAttribute(component_node, "screenspace_name");
    data.screenspace_index = component_node.attribute("screenspace_index").as_int();
    data.parser_unique_id = component_node.attribute("parser_unique_id").as_int();
    data.created_at = NHelperXML::readTextAttribute(component_node, "created_at");
    return location;
}

}  // namespace tdl
