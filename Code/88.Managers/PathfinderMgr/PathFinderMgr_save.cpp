/*
 * Saves the walk area as nothing but its name and reads that name back; the tiles are not stored.
 */
#include <pugixml.hpp>

#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {
constexpr const char* kElement = "CPathfinderMgr";
constexpr const char* kName = "_walk_tilelayer_name";
}  // namespace

bool CPathfinderMgr::SaveToData(pugi::xml_node parent) {
    pugi::xml_node node = parent.append_child(kElement);
    NHelperXML::appendTextAttribute(node, kName, CurrentName());
    return true;
}

bool CPathfinderMgr::CreateFromData(const pugi::xml_node& parent) {
    const pugi::xml_node node = parent.child(kElement);
    if (!TDL_CHECK(node)) return false;
    RecordName(NHelperXML::readTextAttribute(node, kName));
    // Lets go of the held object while the name just read stays recorded, so that the next
    // Update() looks it up afresh.
    _walk_area.Update(tstring());
    return true;
}

}  // namespace tdl
