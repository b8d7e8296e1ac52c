/*
 * Keeps the tables that collision detection works from: group names with their ids in both
 * directions, and the checks registered between groups. Both ways of adding a check fill a
 * CollisionCheck and end in RegisterCheck, which turns names into ids, drops the check being
 * replaced and records the context the command needs later. Table writes go through pushCurVal or
 * setCurVal and so belong to the current line, while the contact and object lists are plain
 * members changed in place.
 */
#include "88.Managers/ColliderMgr/ColliderMgr.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/EventFunction.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// The push mode that drops a queued entry of the same kind and name before appending.
constexpr std::uint8_t kReplaceQueued = 1;

void LogError(const tstring& text) { LogOrPrint(text, LOG_ERROR); }

}  // namespace

tstring GetCollisionTypeString(CollisionType type) {
    static const std::unordered_map<CollisionType, tstring> cache{
        {CollisionType::collision_start, L"collision_start"},
        {CollisionType::colliision_exit, L"colliision_exit"},
        {CollisionType::collision_continue, L"collision_continue"},
        {CollisionType::face_collision, L"face_collision"},
    };
    const auto iter = cache.find(type);
    if (!TDL_CHECK_AS(iter != cache.end(), "iter != cache.end()")) return tstring();
    return iter->second;
}

CColliderMgr::CColliderMgr() = default;

CColliderMgr::~CColliderMgr() = default;

// Only a miss writes, so a known group is answered without pushing a value. A new id is the
// table's size plus one: with two names stored, the next gets 3. Since 0 is the answer for a
// failure, it is never handed to a name.
std::int32_t CColliderMgr::GetCollisionGroupId(const tstring& name) {
    if (name.empty()) {
        LogError(L"collision_group_name is empty");
        return 0;
    }
    const auto& names = collidergroup2id.getCurVal(true);
    if (const auto found = names.find(name); found != names.end()) return found->second;
    // Counted in 64 bits: the id after the largest one wraps to the value refused below.
    const auto next = static_cast<std::int64_t>(names.size()) + 1;
    const std::int32_t id = next > std::numeric_limits<std::int32_t>::max() ? -1 : static_cast<std::int32_t>(next);
    if (id == -1) {
        LogError(fmt::format(L"collision id has reached max: {}. ", id));
        return 0;
    }
    collidergroup2id.pushCurVal().emplace(name, id);
    id2collidergroup.pushCurVal().insert_or_assign(id, name);
    return id;
}

tstring CColliderMgr::GetCollisionGroupName(std::int32_t id) {
    const auto& names = id2collidergroup.getCurVal(true);
    if (const auto found = names.find(id); found != names.end()) return found->second;
    LogError(fmt::format(L"collision id: {} does not exist.", id));
    return tstring();
}

bool CColliderMgr::RegisterCheck(const tstring& lhs_group, const tstring& rhs_group, CollisionCheck check) {
    // The refusals come before the first push and before an id is made, so a refused call leaves
    // the tables as they were.
    if (lhs_group.empty() || rhs_group.empty() || check.command.empty() || lhs_group == rhs_group) {
        LogError(L"invalid parameters");
        return false;
    }
    CollisionChecks& checks = collision_checks.pushCurVal();
    check.obj_lhs_group_id = GetCollisionGroupId(lhs_group);
    check.obj_rhs_group_id = GetCollisionGroupId(rhs_group);
    // The pair is ordered: a start check from group 1 to 2 replaces an earlier start check from 1
    // to 2, but leaves a start check from 2 to 1 and an exit check from 1 to 2 in place.
    std::erase_if(checks, [&check](const CollisionCheck& known) {
        if (known.obj_lhs_group_id != check.obj_lhs_group_id || known.obj_rhs_group_id != check.obj_rhs_group_id) {
            return false;
        }
        if (check.type == CollisionType::face_collision) {
            return known.restrict_to_directions == check.restrict_to_directions;
        }
        return known.type == check.type;
    });
    check.command = NHelper::removeQuotes(check.command);
    check.command_macros_seen = LineMacroOrder::Latest();
    // The command runs later, when another screen space may be on top, so the name and parser are
    // taken now. Without SysVars or a screen space the name stays empty and the parser id stays
    // -1.
    if (CoreHelper::SysVars_Exists()) {
        if (const SysVars::ScreenSpaceInfo* space = CoreHelper::SysVars().TopScreenSpace(true)) {
            check.screenspace_name = space->name;
            check.source_parser_unique_id = space->source_parser_unique_id;
        }
    }
    checks.push_back(std::move(check));
    return true;
}

bool CColliderMgr::AddCollisionCheck(const tstring& lhs_group, const tstring& rhs_group, CollisionType type,
                                     const tstring& command, const tstring& trigger_condition) {
    CollisionCheck check;
    check.type = type;
    check.command = command;
    check.trigger_condition = trigger_condition;
    return RegisterCheck(lhs_group, rhs_group, std::move(check));
}

bool CColliderMgr::AddFaceCollisionCheck(const tstring& lhs_group, const tstring& rhs_group, const tstring& command,
                                         const tstring& trigger_condition, const std::unordered_set<int>& directions) {
    CollisionCheck check;
    check.type = CollisionType::face_collision;
    check.command = command;
    check.trigger_condition = trigger_condition;
    check.restrict_to_directions = directions;
    return RegisterCheck(lhs_group, rhs_group, std::move(check));
}

void CColliderMgr::RemoveCollisionChecks(const tstring& lhs_group, const tstring& rhs_group) {
    const std::int32_t a = GetCollisionGroupId(lhs_group);
    const std::int32_t b = GetCollisionGroupId(rhs_group);
    std::erase_if(collision_checks.pushCurVal(), [a, b](const CollisionCheck& check) {
        return check.obj_lhs_group_id == a && check.obj_rhs_group_id == b;
    });
    // An immovable contact puts its mover first whatever the groups are, so contacts are matched
    // in both orders, unlike the checks above.
    std::erase_if(detected_collisions, [a, b](const DetectedCollision& contact) {
        return (contact.group_id_a == a && contact.group_id_b == b) ||
               (contact.group_id_a == b && contact.group_id_b == a);
    });
}

void CColliderMgr::ClearCollisionChecks() {
    collision_checks.setCurVal({});
    collision_states.setCurVal({});
    collider_objs.clear();
    detected_collisions.clear();
    // Commands already queued by the checks just dropped would otherwise still run.
    if (CoreState* core = CoreState::Current()) core->ClearEventFunctionsOfKinds({EventKind::collision});
}

// Both tables are emptied together, because new ids are counted from the size of one and resolved
// through the other. Checks and states hold ids rather than names, so an id they still hold can
// come to stand for a different name.
void CColliderMgr::ClearCollisionGroups() {
    collidergroup2id.setCurVal({});
    id2collidergroup.setCurVal({});
}

void CColliderMgr::QueueCollisionCommand(std::int32_t source_parser_unique_id, ParseHandler handler) {
    CoreState* core = CoreState::Current();
    if (!core) return;
    EventFunction ef;
    ef.kind = EventKind::collision;
    // The name is copied before the handler is moved into the body below; afterwards source_text
    // would be in a moved-from state.
    ef.name = handler.source_text;
    ef.body = [source_parser_unique_id, handler = std::move(handler)]() mutable {
        // may_run is asked when the event runs, not when it is queued, so a change in between can
        // still stop the line. An unset may_run lets it run.
        if (!handler.may_run || handler.may_run()) ParseHandler::ParseLineOnParser(source_parser_unique_id, handler);
    };
    core->PushEventFunction(ef, kReplaceQueued);
}

}  // namespace tdl
