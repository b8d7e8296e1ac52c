#include <pugixml.hpp>

#include <string_view>

#include "88.Managers/CSVMgr/CSVMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"

// The "TextTables" element of save slots: the column to read and, per table, its file and
// reading position. The cells are read again from the files.
namespace tdl {

namespace {

constexpr const char* kElement = "TextTables";
constexpr const char* kTable = "Table";
constexpr const char* kColumn = "_col_to_read";
constexpr const char* kPath = "tdl_filepath_from_top";
constexpr const char* kPosition = "next_line_to_read";

}  // namespace

bool CCSVMgr::SaveToData(pugi::xml_node& parent) {
    pugi::xml_node node = parent.append_child(kElement);
    const tstring& column = _col_to_read.getCurVal(true);
    if (column.empty()) return true;
    node.append_attribute(kColumn).set_value(NHelper::wideToUtf8(column).c_str());
    for (auto& [path, table] : _tables) {
        const int position = table.next_line_to_read.getCurVal(true);
        // A table without a position (its load failed this frame) would make the slot
        // unloadable, and the next frame drops it anyway.
        if (position < 0) continue;
        pugi::xml_node child = node.append_child(kTable);
        child.append_attribute(kPath).set_value(NHelper::wideToUtf8(path).c_str());
        child.append_attribute(kPosition).set_value(position);
    }
    return true;
}

bool CCSVMgr::InitFromData(const pugi::xml_node& parent) {
    const pugi::xml_node node = parent.child(kElement);
    if (!TDL_CHECK_AS(static_cast<bool>(node), "node")) return false;
    const pugi::xml_attribute columnAttribute = node.attribute(kColumn);
    if (!columnAttribute) return true;
    const tstring column = NHelper::utf8ToWide(columnAttribute.as_string());
    if (!TDL_CHECK_AS(!column.empty(), "!col.empty()")) return false;
    _col_to_read.setCurVal(column);
    _tables.clear();
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (!TDL_CHECK_AS(std::string_view(child.name()) == kTable, "tstring(table_node.name()) == L\"Table\"")) {
            return false;
        }
        const int position = child.attribute(kPosition).as_int(0);
        const NFilepath path(NHelper::utf8ToWide(child.attribute(kPath).as_string()));
        if (!loadcsv(path, position)) return false;
    }
    return true;
}

}  // namespace tdl
