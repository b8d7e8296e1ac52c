/*
 * Writes the collision tables of the current line as child elements of one XML node and reads them
 * back. SaveToData and CreateFromData share the element names below, and each child is told apart
 * by its name alone, so the two must change together. Loading adds to the current line's tables
 * rather than replacing them, so what they already hold stays beside the loaded entries. States
 * come back without group ids, positions or overlap, and loaded_states_need_groups marks that the
 * ids are still to be filled in.
 */
#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

// The "CColliderMgr" element of save slots: the checks, the pairs' states and the group
// names of the current line. The states are keyed by their objects' names; their group ids
// come back from the objects before the next pass.

namespace tdl {

namespace {

constexpr const char* kElement = "CColliderMgr";
constexpr const char* kCheck = "CollisionCheck";
constexpr const char* kState = "CollisionState";
constexpr const char* kGroup = "collidergroup2id";
constexpr const char* kDirections = "restrict_to_directions";
// A direction's element is this character followed by its code.
constexpr char kDirectionPrefix = '_';

void SaveCheck(pugi::xml_node& parent, const CColliderMgr::CollisionCheck& check) {
    pugi::xml_node node = parent.append_child(kCheck);
    node.append_attribute("obj_lhs_group_id").set_value(static_cast<std::uint32_t>(check.obj_lhs_group_id));
    node.append_attribute("obj_rhs_group_id").set_value(static_cast<std::uint32_t>(check.obj_rhs_group_id));
    node.append_attribute("type").set_value(static_cast<int>(check.type));
    NHelperXML::appendTextAttribute(node, "command", check.command);
    // Zero is left out of the file; on loading, as_ullong gives 0 for a missing attribute, so the
    // value survives.
    if (check.command_macros_seen != 0) node.append_attribute("command_macros_seen") = check.command_macros_seen;
    NHelperXML::appendTextAttribute(node, "trigger_condition", check.trigger_condition);
    NHelperXML::appendTextAttribute(node, "screenspace_name", check.screenspace_name);
    node.append_attribute("source_parser_unique_id").set_value(check.source_parser_unique_id);
    pugi::xml_node directions = node.append_child(kDirections);
    for (const int direction : check.restrict_to_directions) {
        // An XML element name cannot start with a digit, hence the prefix: direction 3 becomes the
        // element "_3".
        directions.append_child((kDirectionPrefix + std::to_string(direction)).c_str());
    }
}

// A check from its element; nothing after a failed check for a malformed direction.
std::optional<CColliderMgr::CollisionCheck> LoadCheck(const pugi::xml_node& node) {
    CColliderMgr::CollisionCheck check;
    // Ids are written and read as unsigned and cast back, so the 32-bit pattern survives the round
    // trip.
    check.obj_lhs_group_id =
        static_cast<std::int32_t>(NHelperXML::readNumberAttribute<std::uint32_t>(node, "obj_lhs_group_id"));
    check.obj_rhs_group_id =
        static_cast<std::int32_t>(NHelperXML::readNumberAttribute<std::uint32_t>(node, "obj_rhs_group_id"));
    check.type = static_cast<CollisionType>(NHelperXML::readNumberAttribute<int>(node, "type"));
    check.command = NHelperXML::readTextAttribute(node, "command");
    check.command_macros_seen = node.attribute("command_macros_seen").as_ullong();
    check.trigger_condition = NHelperXML::readTextAttribute(node, "trigger_condition");
    check.screenspace_name = NHelperXML::readTextAttribute(node, "screenspace_name");
    check.source_parser_unique_id = NHelperXML::readNumberAttribute<int>(node, "source_parser_unique_id");
    // A missing directions element gives an empty range in pugixml, which leaves the set empty.
    for (const pugi::xml_node& direction : node.child(kDirections).children()) {
        const std::string_view direction_node_name = direction.name();
        // This must come before substr(1), which throws std::out_of_range on an empty name. Text
        // nodes have empty names in pugixml, so stray text among the directions ends up here.
        if (!TDL_CHECK(!direction_node_name.empty())) return std::nullopt;
        const tstring direction_number = NHelper::utf8ToWide(std::string(direction_node_name.substr(1)));
        if (!TDL_CHECK(NHelper::checkStringIsNumber(direction_number))) return std::nullopt;
        check.restrict_to_directions.insert(NHelper::parseInt(direction_number).value_or(0));
    }
    return check;
}

}  // namespace

bool CColliderMgr::SaveToData(pugi::xml_node& doc) {
    pugi::xml_node node = doc.append_child(kElement);
    for (const CollisionCheck& check : collision_checks.getCurVal(true)) SaveCheck(node, check);
    for (const auto& [outerName, inner] : collision_states.getCurVal(true)) {
        for (const auto& [innerName, state] : inner) {
            pugi::xml_node child = node.append_child(kState);
            // Despite their names, these two attributes hold the object names that key the outer
            // and inner maps, not group ids. CreateFromData reads them back as keys, so the names
            // must stay the same on both sides.
            NHelperXML::appendTextAttribute(child, "lhs_group_id", outerName);
            NHelperXML::appendTextAttribute(child, "rhs_group_id", innerName);
            child.append_attribute("result").set_value(static_cast<int>(state.result));
            child.append_attribute("result_previous").set_value(static_cast<int>(state.result_previous));
            NHelperXML::appendTextAttribute(child, "objects_and_check_screenspace",
                                            state.objects_and_check_screenspace);
        }
    }
    // Only the name-to-id table is saved; loading fills both directions from these elements.
    for (const auto& [name, id] : collidergroup2id.getCurVal(true)) {
        pugi::xml_node child = node.append_child(kGroup);
        NHelperXML::appendTextAttribute(child, "group_name", name);
        child.append_attribute("id").set_value(id);
    }
    return true;
}

bool CColliderMgr::CreateFromData(const pugi::xml_node& doc) {
    const pugi::xml_node node = doc.child(kElement);
    if (!TDL_CHECK_AS_IN(static_cast<bool>(node), "node", "CreateFromData")) return false;
    // The tables are pushed only once the element is known to exist, so a missing one changes
    // nothing. A malformed child found later returns false with the entries read before it still
    // in place.
    CollisionChecks& checks = collision_checks.pushCurVal();
    auto& groupIds = collidergroup2id.pushCurVal();
    auto& groupNames = id2collidergroup.pushCurVal();
    CollisionStates& states = collision_states.pushCurVal();
    for (const pugi::xml_node& child : node.children()) {
        const std::string_view name = child.name();
        if (name == kCheck) {
            std::optional<CollisionCheck> check = LoadCheck(child);
            if (!check) return false;
            // Appended as it stands, without the replacement of equal checks that RegisterCheck
            // does.
            checks.push_back(std::move(*check));
        } else if (name == kState) {
            // The subscripts create the pair when it is new, with the other fields at their
            // defaults; a pair already present has just its results and screen space text
            // overwritten.
            CollisionState& state = states[NHelperXML::readTextAttribute(child, "lhs_group_id")]
                                          [NHelperXML::readTextAttribute(child, "rhs_group_id")];
            state.result = static_cast<CollisionResult>(NHelperXML::readNumberAttribute<int>(child, "result"));
            state.result_previous =
                static_cast<CollisionResult>(NHelperXML::readNumberAttribute<int>(child, "result_previous"));
            state.objects_and_check_screenspace = NHelperXML::readTextAttribute(child, "objects_and_check_screenspace");
            loaded_states_need_groups = true;
        } else if (name == kGroup) {
            const tstring group = NHelperXML::readTextAttribute(child, "group_name");
            // Saved as signed but read as unsigned: ids given out by GetCollisionGroupId start at
            // 1, so the digits are the same either way.
            const auto id = static_cast<std::int32_t>(NHelperXML::readNumberAttribute<std::uint32_t>(child, "id"));
            // emplace keeps an existing entry, so a name or id already in the current tables wins
            // over the saved one.
            groupIds.emplace(group, id);
            groupNames.emplace(id, group);
        } else {
            // An unknown element fails the whole load, so a new kind written by SaveToData needs a
            // branch here too.
            TDL_CHECK(false);
            return false;
        }
    }
    return true;
}

}  // namespace tdl
