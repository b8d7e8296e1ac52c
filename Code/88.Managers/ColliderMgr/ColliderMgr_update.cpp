/*
 * Turns the objects with colliders into contacts, the contacts into lasting pair states, and the
 * states into queued commands. Update ages last frame's states and clears their flags, so it has
 * to come before the frame's passes. DetectCollisions then gathers the objects taking part and
 * runs a pass that fires starts and exits, and Update_Fixed runs the same pass over the same
 * objects with continuing contacts accepted too. Face checks keep no state: they compare tile
 * positions and directions afresh in each pass.
 */
#include <algorithm>
#include <array>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/VarParserMgr/ObjectEvaluation.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperFormat.h"
#include "89.Misc/HelperText.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"

// The collision passes: which objects take part, which pairs touch, how the contacts become
// the pairs' states and which checks fire.

namespace tdl {

namespace {

using Vec3 = CoreMath::Vector3<float>;
using ColliderInfo = CColliderMgr::ColliderInfo;

// The text a condition must evaluate to.
const tstring kTrueText = L"true";

// An exit counts as apart, so a pair that meets again on the frame after its exit starts anew.
bool Touching(CollisionResult result) { return result == CollisionResult::start || result == CollisionResult::cont; }

// The check type a state's result fires.
bool TypeFires(CollisionType type, CollisionResult result) {
    // A face_collision check matches no result here, so the pair states never fire one;
    // ProcessFaceCollisionCheck does.
    switch (result) {
        case CollisionResult::start: return type == CollisionType::collision_start;
        case CollisionResult::cont: return type == CollisionType::collision_continue;
        case CollisionResult::exit: return type == CollisionType::colliision_exit;
        default: return false;
    }
}

tstring TopScreenSpaceName() {
    return CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().TopScreenSpaceName(true) : tstring();
}

// The entry of one object for a pass; nothing, after a failed check for a tile collider
// that cannot judge tiles, when the object cannot take part.
std::optional<ColliderInfo> InfoOf(NObj& obj, CCollider& collider) {
    NState_Abstract& state = obj.GetAbstractState();
    ColliderInfo info;
    info.name = obj.getName();
    info.collider = &collider;
    info.accept_collision_type = collider._data.accept_collision_type;
    if (state.HasComponent<CLocation>())
        info.screenspace_name = state.GetComponent<CLocation>().GetData().screenspace_name;
    info.shape = static_cast<std::int32_t>(collider._data.shape);
    // This centre stays only for a rectangle; the tile and sphere cases below replace it with the
    // position their own test needs.
    if (state.HasComponent<CTransform>()) info.position = state.GetComponent<CTransform>().GetCenterWorldXYZ();
    switch (collider._data.shape) {
        case ColliderType::rect: info.rect = collider.getCollisionRectWorld().rect; break;
        case ColliderType::rect_tile: {
            // The container pointer is tested before the component is asked of it, so keep this
            // order. Failing either check leaves the object out of the pass and the others still
            // meet.
            if (!TDL_CHECK_AS(info.accept_collision_type == static_cast<std::int32_t>(JudgeCollisionType::tile_overlap),
                              "info.accept_collision_type == JudgeCollisionType::tile_overlap") ||
                !TDL_CHECK_AS(collider.GetContainer() && collider.GetContainer()->HasComponent<CTileConfiguration>(),
                              "collider.GetContainer()->HasComponent<CTileConfiguration>()")) {
                return std::nullopt;
            }
            const auto tile = collider.GetContainer()->GetComponent<CTileConfiguration>().GetCurrentTileXY();
            // The position is in tiles here, not in world units, so that Contact can compare two
            // tile colliders for equality. The same numbers reach the command as its positions.
            info.position = {static_cast<float>(tile.x), static_cast<float>(tile.y), 0.f};
            break;
        }
        case ColliderType::sphere: {
            const CCollider::RadiusWorld circle = collider.getCollisionRadiusWorld();
            info.position = circle.center;
            info.radius = circle.radius;
            break;
        }
    }
    return info;
}

// What the pair loop compares, kept together so that the loop reads one small record per
// entry: the extent within which the entry can touch another (a rectangle's edges, summed
// wide as the overlap test sums them; the whole plane for the other shapes, whose own test
// decides), its group, and its shape and screen space (an index into the pass's own list)
// as one number.
struct PairKey {
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t right = 0;
    std::int64_t bottom = 0;
    std::uint32_t group_id = 0;
    std::int32_t kind = 0;
};

// Has to exceed the highest shape number, or two kinds would share a value: with 3, shapes 0 to 2
// fit, but a shape 3 in space 0 would equal shape 0 in space 1.
constexpr std::int32_t kShapes = 3;

std::vector<PairKey> PairKeysOf(const std::vector<ColliderInfo>& infos) {
    constexpr std::int64_t kLowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int64_t>::max();
    // Rebuilt for each call, so a space's index has a meaning only among the keys of one pass.
    std::vector<tstring> spaces;
    std::vector<PairKey> keys;
    keys.reserve(infos.size());
    for (const ColliderInfo& info : infos) {
        auto found = std::find(spaces.begin(), spaces.end(), info.screenspace_name);
        // Inserting may move the vector's storage; taking the returned iterator keeps `found`
        // valid for the subtraction below.
        if (found == spaces.end()) found = spaces.insert(spaces.end(), info.screenspace_name);
        const auto space = static_cast<std::int32_t>(found - spaces.begin());
        // One comparison of `kind` thus covers space and shape: shape 2 in the second space gives
        // 1 * 3 + 2 = 5. The extreme bounds keep the axis tests from rejecting a shape other than
        // a rectangle.
        PairKey key{kLowest, kLowest, kHighest, kHighest, info.collider->_data.group_id, space * kShapes + info.shape};
        if (info.shape == static_cast<std::int32_t>(ColliderType::rect)) {
            key.left = info.rect.left;
            key.top = info.rect.top;
            // The left edge is widened before the addition: 2000000000 + 1000000000 would not fit
            // in 32 bits.
            key.right = std::int64_t{info.rect.left} + info.rect.width;
            key.bottom = std::int64_t{info.rect.top} + info.rect.height;
        }
        // Every entry gets a key, in order, because the pair loop uses one index for both `keys`
        // and `infos`.
        keys.push_back(key);
    }
    return keys;
}

// Whether two entries cannot touch: of one group, of another shape or screen space, or apart
// on an axis. Almost every pair of a pass is, so the parts are taken together, as one test.
bool CannotTouch(const PairKey& a, const PairKey& b) {
    // The single | evaluates all six parts without branching between them. The edge comparisons
    // are strict, so rectangles that only share an edge, one ending at 10 and the other beginning
    // at 10, go on to Contact, which decides.
    return (a.group_id == b.group_id) | (a.kind != b.kind) | (b.left > a.right) | (b.right < a.left) |
           (b.top > a.bottom) | (b.bottom < a.top);
}

// The overlap of a touching pair of one shape; nothing when apart.
std::optional<Vec3> Contact(const ColliderInfo& a, const ColliderInfo& b) {
    // Looking at the shape of `a` alone is enough because CannotTouch has already turned away
    // pairs of different shapes.
    switch (static_cast<ColliderType>(a.shape)) {
        case ColliderType::rect_tile:
            // A zero overlap is still a contact: callers look at whether there is a value, not at
            // its size.
            if (a.position == b.position) return Vec3{};
            return std::nullopt;
        case ColliderType::rect: {
            const auto size = a.rect.getIntersectionSize(b.rect);
            if (!size) return std::nullopt;
            return Vec3{static_cast<float>(size->x), static_cast<float>(size->y), 0.f};
        }
        case ColliderType::sphere:
            if (CColliderMgr::SpheresTouch(a.position, a.radius, b.position, b.radius)) return Vec3{};
            return std::nullopt;
    }
    return std::nullopt;
}

// An object without a collider answers 0, which is compared with a check's group like any other
// id.
std::int32_t GroupOf(NObj& obj) {
    NState_Abstract& state = obj.GetAbstractState();
    return state.HasComponent<CCollider>() ? static_cast<std::int32_t>(state.GetComponent<CCollider>()._data.group_id)
                                           : 0;
}

}  // namespace

void CColliderMgr::Update() {
    collision_checks.trimToCurLine();
    collision_states.trimToCurLine();
    if (!CoreHelper::IsGameplayMode()) {
        // Outside gameplay the pairs are forgotten, so objects that still overlap when gameplay
        // returns begin with a start, not a continuation.
        collision_states.setCurVal({});
        return;
    }
    // The passes append to this list and do not empty it, so the contacts found by
    // DetectCollisions are still there when Update_Fixed runs its pass.
    detected_collisions.clear();
    CollisionStates& states = collision_states.pushCurVal();
    for (auto outer = states.begin(); outer != states.end();) {
        // Only touching and just-ended pairs survive. A pair that parts in frame 2 is exit there,
        // becomes none in frame 3 and is dropped by the Update of frame 4.
        std::erase_if(outer->second, [](const auto& entry) {
            return entry.second.result == CollisionResult::unset || entry.second.result == CollisionResult::none;
        });
        // The iterator comes from erase itself, since the erased one can no longer be advanced.
        // Removing empty inner maps keeps names without pairs from piling up.
        outer = outer->second.empty() ? states.erase(outer) : std::next(outer);
    }
    for (auto& [outerName, inner] : states) {
        for (auto& [innerName, state] : inner) {
            // The old result is saved before a pass overwrites it; UpdateCollisionStates needs it
            // to tell start from cont and exit from none.
            state.result_previous = state.result;
            state.updated_this_frame = false;
            state.fired_this_frame = false;
            // Reset because the passes only ever raise the overlap; otherwise last frame's larger
            // value would remain.
            state.overlap = {};
        }
    }
}

void CColliderMgr::DetectCollisions() {
    SysVars::DistanceFilterObj filter;
    if (CoreHelper::SysVars_Exists()) {
        LineTrackVar<SysVars::DistanceFilterObj>& setting = CoreHelper::SysVars().collision_filter_from_obj;
        filter = setting.getCurVal(true);
        if (collision_filter_obj.Update(filter.name) == ReferenceObject::UpdateResult::object_with_name_not_found) {
            // When the named object cannot be found, both the local copy and the setting go back
            // to the default, so the next frame does not look for it again.
            filter = {};
            setting.setCurVal(filter);
        }
    }
    const std::shared_ptr<NObj>& held = collision_filter_obj.Get();
    // The position is refreshed only while the held object has a transform; otherwise the last one
    // stays in use.
    if (held && held->GetAbstractState().HasComponent<CTransform>()) {
        collision_filter_pos = held->GetAbstractState().GetComponent<CTransform>().GetCenterWorldXYR();
    }
    collider_objs = getObjsWithNTypes({NType::collider_rect, NType::tilemap_cg, NType::tilemap_char});
    // True means the object is dropped. The null and dying tests come first because the rest reads
    // the object's state. Without a held object, or for an object without a transform, distance
    // plays no part and the object stays.
    std::erase_if(collider_objs, [&](const std::shared_ptr<NObj>& obj) {
        if (!obj || obj->isDeadOrDying()) return true;
        NState_Abstract& state = obj->GetAbstractState();
        if (!state.HasComponent<CCollider>() || !state.GetComponent<CCollider>()._data.active) return true;
        if (!held || !state.HasComponent<CTransform>()) return false;
        return filter.IsBeyond(collision_filter_pos, state.GetComponent<CTransform>().GetCenterWorldXYZ());
    });
    collision_states.trimToCurLine();
    collision_checks.trimToCurLine();
    collidergroup2id.trimToCurLine();
    id2collidergroup.trimToCurLine();
    // Continuing contacts are left out here, so a lasting contact fires in the pass of
    // Update_Fixed.
    RunCollisionPass({CollisionResult::start, CollisionResult::exit});
}

// Works on the objects DetectCollisions gathered last. A pair that already fired its start or exit
// this frame is held back by fired_this_frame.
void CColliderMgr::Update_Fixed() {
    RunCollisionPass({CollisionResult::start, CollisionResult::cont, CollisionResult::exit});
}

void CColliderMgr::RunCollisionPass(const AcceptedResults& accepted) {
    if (!CoreHelper::IsGameplayMode()) return;
    if (CoreHelper::SysVars_Exists() && !CoreHelper::SysVars().run_physics.getCurVal(true)) return;
    const CollisionChecks& checks = collision_checks.getCurVal(true);
    // With no checks the pass ends before it touches the states, so they neither advance nor gain
    // entries.
    if (checks.empty()) return;
    DetectCollisions_ThisFrame(collider_objs, detected_collisions);
    CollisionStates& states = collision_states.pushCurVal();
    // Loaded states need their groups before the checks are matched. A pair that is now apart gets
    // no contact to fill them in, and its exit would otherwise match by the wrong groups. Once is
    // enough, as later contacts write the ids themselves.
    if (loaded_states_need_groups) {
        RestoreLoadedStateGroups(states);
        loaded_states_need_groups = false;
    }
    UpdateCollisionStates(detected_collisions, states);
    ProcessCollisionChecks(accepted, states, checks);

    // Face checks look at the tile objects of the current screen space; without one, none.
    const SysVars::ScreenSpaceInfo* top =
        CoreHelper::SysVars_Exists() ? CoreHelper::SysVars().TopScreenSpace(true) : nullptr;
    if (!top) return;
    const tstring space = top->name;
    std::vector<NObj*> faceObjs;
    for (const std::shared_ptr<NObj>& obj : collider_objs) {
        NState_Abstract& state = obj->GetAbstractState();
        if (!state.HasComponent<CTileConfiguration>() || !state.HasComponent<CLocation>()) continue;
        if (state.GetComponent<CLocation>().GetData().screenspace_name == space) faceObjs.push_back(obj.get());
    }
    // `accepted` is not consulted for these and no fired flag is kept, so a face check can fire in
    // each pass in which the tiles meet.
    for (const CollisionCheck& check : checks) {
        if (check.type == CollisionType::face_collision && check.screenspace_name == space) {
            ProcessFaceCollisionCheck(check, faceObjs);
        }
    }
}

void CColliderMgr::DetectCollisions_ThisFrame(const std::vector<std::shared_ptr<NObj>>& objs,
                                              std::vector<DetectedCollision>& out) {
    std::vector<ColliderInfo> infos;
    infos.reserve(objs.size());
    for (const std::shared_ptr<NObj>& obj : objs) {
        NState_Abstract& state = obj->GetAbstractState();
        // An object that lost its collider since the members were gathered takes no part;
        // the others still meet.
        if (!TDL_CHECK_AS(state.HasComponent<CCollider>(), "collider_obj_state.HasComponent<CCollider>()")) continue;
        CCollider& collider = state.GetComponent<CCollider>();
        // Tested again although DetectCollisions filtered the list: Update_Fixed reuses that list,
        // and an object may have died or been switched off since.
        if (obj->getRunState() != NRunState::alive || !collider._data.active) continue;
        if (std::optional<ColliderInfo> info = InfoOf(*obj, collider)) infos.push_back(std::move(*info));
    }
    const std::vector<PairKey> keys = PairKeysOf(infos);
    const std::size_t n = infos.size();
    // Each unordered pair is visited once, so 4 entries make 6 pairs. Writing i + 1 < n rather
    // than i < n - 1 keeps an empty list from wrapping round to a huge bound.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const PairKey& ka = keys[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            if (CannotTouch(ka, keys[j])) continue;
            const ColliderInfo& a = infos[i];
            const ColliderInfo& b = infos[j];
            const std::optional<Vec3> overlap = Contact(a, b);
            if (!overlap) continue;
            // The screen space of `a` stands for both, since equal kinds mean equal spaces.
            out.push_back({a.name, b.name, static_cast<std::int32_t>(ka.group_id),
                           static_cast<std::int32_t>(keys[j].group_id), a.position, b.position, *overlap,
                           a.screenspace_name});
        }
    }
}

void CColliderMgr::UpdateCollisionStates(const std::vector<DetectedCollision>& contacts, CollisionStates& states) {
    for (const DetectedCollision& contact : contacts) {
        // The object of the lower group becomes the outer key, so a pair has one entry whichever
        // object was gathered first. The groups are compared unsigned, as the colliders hold them:
        // an id stored here as -1 is 4294967295 and sorts last. Contacts never join equal groups,
        // so there is no tie.
        const bool aFirst =
            static_cast<std::uint32_t>(contact.group_id_a) < static_cast<std::uint32_t>(contact.group_id_b);
        CollisionState& state =
            states[aFirst ? contact.name_a : contact.name_b][aFirst ? contact.name_b : contact.name_a];
        state.lhs_group_id = aFirst ? contact.group_id_a : contact.group_id_b;
        state.rhs_group_id = aFirst ? contact.group_id_b : contact.group_id_a;
        state.lhs_position = aFirst ? contact.position_a : contact.position_b;
        state.rhs_position = aFirst ? contact.position_b : contact.position_a;
        state.objects_and_check_screenspace = contact.screenspace_name;
        // Each axis keeps its largest value over the frame's contacts: (4, 2, 0) and then (3, 5,
        // 0) leave (4, 5, 0).
        state.overlap = {std::max(state.overlap.x, contact.overlap.x), std::max(state.overlap.y, contact.overlap.y),
                         std::max(state.overlap.z, contact.overlap.z)};
        // The first decision of a frame stands. If the first pass found an exit, a touch in the
        // fixed pass does not turn it into cont.
        if (!state.updated_this_frame) {
            state.result = Touching(state.result_previous) ? CollisionResult::cont : CollisionResult::start;
            state.updated_this_frame = true;
        }
    }
    for (auto& [outerName, inner] : states) {
        for (auto& [innerName, state] : inner) {
            // What is left had no contact this frame: a pair that touched before exits, any other
            // becomes none.
            if (state.updated_this_frame) continue;
            state.updated_this_frame = true;
            state.result = Touching(state.result_previous) ? CollisionResult::exit : CollisionResult::none;
        }
    }
}

bool CColliderMgr::ConditionHolds(const tstring& condition) {
    if (condition.empty()) return true;
    // Without the parser a condition cannot be judged, so its check does not fire.
    if (!CVarParserMgr::Exists()) return false;
    WatchReport& report = condition_reports[condition];
    const auto evaluate = [&] {
        bool holds = false;
        // A failure names the condition as its line, not the line the scripts ran last.
        ParseHandler::RunWithCurParseLine(condition, [&] {
            // Only the exact text counts; a condition that evaluates to 1 does not hold.
            holds = CVarParserMgr::GetInstance().EvalToStringWatched(condition, report) == kTrueText;
        });
        return holds;
    };
    const bool holds = ObjectEvaluation::Run(condition, tstring(), false, evaluate, &report);
    // Only conditions with a fault to keep quiet about are kept.
    if (!report.failed && report.missing.empty()) condition_reports.erase(condition);
    return holds;
}

void CColliderMgr::ProcessCollisionChecks(const AcceptedResults& accepted, CollisionStates& states,
                                          const CollisionChecks& checks) {
    const tstring space = TopScreenSpaceName();
    for (auto& [outerName, inner] : states) {
        for (auto& [innerName, state] : inner) {
            // The flag is read once per state, before the checks, so every check that matches in
            // this pass fires; it only holds the pair back from later passes.
            if (state.fired_this_frame || !accepted.contains(state.result) ||
                state.objects_and_check_screenspace != space) {
                continue;
            }
            for (const CollisionCheck& check : checks) {
                const bool sameOrder =
                    check.obj_lhs_group_id == state.lhs_group_id && check.obj_rhs_group_id == state.rhs_group_id;
                const bool otherOrder =
                    check.obj_lhs_group_id == state.rhs_group_id && check.obj_rhs_group_id == state.lhs_group_id;
                // The condition comes last, so it is evaluated only for a check that fits in
                // group, type and screen space.
                if (!(sameOrder || otherOrder) || !TypeFires(check.type, state.result) ||
                    check.screenspace_name != state.objects_and_check_screenspace ||
                    !ConditionHolds(check.trigger_condition)) {
                    continue;
                }
                // The object of the check's first group comes first.
                const bool outerFirst = state.lhs_group_id == check.obj_lhs_group_id;
                // Names and positions swap together. For a state of groups 2 and 5, a check
                // written for 5 and 2 gets the inner object first. The overlap is the same from
                // either side.
                FireCollisionCheck(check, state.result, outerFirst ? outerName : innerName,
                                   outerFirst ? innerName : outerName,
                                   outerFirst ? state.lhs_position : state.rhs_position,
                                   outerFirst ? state.rhs_position : state.lhs_position, state.overlap);
                state.fired_this_frame = true;
            }
        }
    }
}

void CColliderMgr::ProcessFaceCollisionCheck(const CollisionCheck& check, const std::vector<NObj*>& face_objs) {
    // Reads the component without asking for it first; RunCollisionPass passes only objects that
    // have one.
    const auto tileOf = [](NObj& obj) -> CTileConfiguration& {
        return obj.GetAbstractState().GetComponent<CTileConfiguration>();
    };
    for (NObj* a : face_objs) {
        if (GroupOf(*a) != check.obj_lhs_group_id) continue;
        const CTileConfiguration::Tile at = tileOf(*a).GetCurrentTileXY();
        NObj* found = nullptr;
        for (NObj* b : face_objs) {
            if (GroupOf(*b) != check.obj_rhs_group_id) continue;
            const CTileConfiguration& bTiles = tileOf(*b);
            const CTileConfiguration::Tile bt = bTiles.GetCurrentTileXY();
            // Each entry names the side of `a` on which `b` stands, and `b` has to face back
            // towards `a`; the direction of `a` itself is not looked at. With left allowed, `a` at
            // (5, 3) meets a right-facing `b` at (4, 3), as 5 == 4 + 1. Down is the larger y. An
            // empty set of directions matches nothing.
            const std::array<bool, 4> faces{
                check.restrict_to_directions.contains(kTileDirectionLeft) && bTiles.direction == kTileDirectionRight &&
                    at.x == bt.x + 1 && at.y == bt.y,
                check.restrict_to_directions.contains(kTileDirectionRight) && bTiles.direction == kTileDirectionLeft &&
                    bt.x == at.x + 1 && at.y == bt.y,
                check.restrict_to_directions.contains(kTileDirectionDown) && bTiles.direction == kTileDirectionUp &&
                    bt.x == at.x && bt.y == at.y + 1,
                check.restrict_to_directions.contains(kTileDirectionUp) && bTiles.direction == kTileDirectionDown &&
                    bt.x == at.x && at.y == bt.y + 1,
            };
            if (std::find(faces.begin(), faces.end(), true) != faces.end()) {
                // The first match in gathering order wins, so each `a` fires a check at most once
                // per pass.
                found = b;
                break;
            }
        }
        if (!found || !ConditionHolds(check.trigger_condition)) continue;
        const CTileConfiguration::Tile bt = tileOf(*found).GetCurrentTileXY();
        // Face contacts report cont, tile coordinates as positions and a zero overlap.
        FireCollisionCheck(check, CollisionResult::cont, a->getName(), found->getName(),
                           {static_cast<float>(at.x), static_cast<float>(at.y), 0.f},
                           {static_cast<float>(bt.x), static_cast<float>(bt.y), 0.f}, {});
    }
}

void CColliderMgr::FireCollisionCheck(const CollisionCheck& check, CollisionResult result, const tstring& name1,
                                      const tstring& name2, const Vec3& position1, const Vec3& position2,
                                      const Vec3& overlap) {
    if (!CoreHelper::IsGameplayMode() || check.command.empty()) return;
    // The order is what command texts rely on: counted from 0, the names are 0 and 1, the first
    // position 2 to 4, the second 5 to 7 and the overlap 8 to 10.
    const std::array<NHelper::FormatArg, 11> args{
        NHelper::addQuotes(name1),
        NHelper::addQuotes(name2),
        position1.x,
        position1.y,
        position1.z,
        position2.x,
        position2.y,
        position2.z,
        overlap.x,
        overlap.y,
        overlap.z,
    };
    ParseHandler handler =
        ParseHandler::KeptLine(NHelper::formatCommand(check.command, args), check.command_macros_seen);
    handler.source_text = fmt::format(L"collision. '{}' '{}'. type: '{}'", name1, name2, static_cast<int>(result));
    // Tied to both objects, so the queued line can be judged again when it is due, not only now.
    handler.may_run = CollisionLineCheck(name1, name2);
    QueueCollisionCommand(check.source_parser_unique_id, std::move(handler));
}

// Collects the line checks of the objects with either name; all of them must agree when the result
// is called. If neither name is among the gathered objects the list is empty and the answer is
// true.
std::function<bool()> CColliderMgr::CollisionLineCheck(const tstring& name1, const tstring& name2) const {
    std::vector<std::function<bool()>> checks;
    for (const std::shared_ptr<NObj>& obj : collider_objs) {
        if (obj->getName() == name1 || obj->getName() == name2) checks.push_back(obj->QueuedLineCheck());
    }
    // The checks move into the returned function, which keeps no reference to this manager or its
    // object list.
    return [checks = std::move(checks)] {
        return std::all_of(checks.begin(), checks.end(), [](const std::function<bool()>& check) { return check(); });
    };
}

bool CColliderMgr::SpheresTouch(const Vec3& a, float radius_a, const Vec3& b, float radius_b) {
    // Compared squared, in double: exact for the whole numbers scripts place circles at.
    const double dx = double{a.x} - b.x;
    const double dy = double{a.y} - b.y;
    const double dz = double{a.z} - b.z;
    const double reach = double{radius_a} + radius_b;
    // Circles that just meet count as touching: centres (0, 0, 0) and (3, 4, 0) with radii 2 and 3
    // give 25 <= 25.
    return dx * dx + dy * dy + dz * dz <= reach * reach;
}

void CColliderMgr::RestoreLoadedStateGroups(CollisionStates& states) {
    for (auto& [outerName, inner] : states) {
        const std::shared_ptr<NObj> outer = getObjWithName(outerName);
        for (auto& [innerName, state] : inner) {
            const std::shared_ptr<NObj> other = getObjWithName(innerName);
            // If either object is gone, the pair keeps the ids it has.
            if (!outer || !other) continue;
            // The outer name is the left side, as UpdateCollisionStates stores it.
            state.lhs_group_id = GroupOf(*outer);
            state.rhs_group_id = GroupOf(*other);
        }
    }
}

}  // namespace tdl
