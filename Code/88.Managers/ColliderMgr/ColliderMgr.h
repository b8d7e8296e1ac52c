#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "80.Obj/00/LineTrackVar.h"
#include "88.Managers/ObjMgr/ReferenceObject.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "90.Utility/Math/Rect.h"
#include "90.Utility/Math/Vector3.h"
#include "90.Utility/ScriptSide/WatchReport.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace tdl {

class CCollider;
class NObj;

// Which event a collision check waits for. Saved as a number.
enum class CollisionType : std::uint8_t {
    collision_start = 0,
    colliision_exit = 1,
    collision_continue = 2,
    face_collision = 3,
};

// What a pair of objects did in the frame. There is no value 4.
enum class CollisionResult : std::uint8_t {
    unset = 0,  // made in this frame, not yet decided
    start = 1,  // touching now, not in the previous frame
    exit = 2,   // apart now, touching in the previous frame
    cont = 3,   // touching now and in the previous frame
    none = 5,   // apart now and before
};

// A side or facing on the tile grid; y grows downward.
enum TileDirection : std::int32_t {
    kTileDirectionNone = 0,
    kTileDirectionLeft = 1,
    kTileDirectionRight = 2,
    kTileDirectionUp = 3,
    kTileDirectionDown = 4,
};

// How a collider takes part in detection: tile colliders compare their tiles.
enum class JudgeCollisionType : std::int32_t {
    none = 0,
    tile_overlap = 2,
};

// The type's text as logs and checks name it: "collision_start", "colliision_exit" (spelled
// so), "collision_continue", "face_collision"; empty, after the failed check
// "iter != cache.end()", for another value.
tstring GetCollisionTypeString(CollisionType type);

// The collision bookkeeper: collision groups by name, the checks registered between groups,
// the contact state of every pair of touching objects, and the passes that find contacts,
// decide the states and queue the checks' command lines on the core's event queue. The
// checks, states and group names are line-tracked, so they follow rollback. Core thread only.
class CColliderMgr : public CoreUtility::Singleton<CColliderMgr> {
public:
    // A command line run when objects of two groups meet (or face each other).
    struct CollisionCheck {
        std::int32_t obj_lhs_group_id = 0;
        std::int32_t obj_rhs_group_id = 0;
        CollisionType type = CollisionType::collision_start;
        tstring command;                                 // without surrounding quotes; may hold {fmt} fields
        std::uint64_t command_macros_seen = 0;           // the latest line macro when it was kept
        tstring trigger_condition;                       // an expression; empty means always
        std::unordered_set<int> restrict_to_directions;  // face checks only
        tstring screenspace_name;                        // current when it was registered
        std::int32_t source_parser_unique_id = -1;       // the parser its command runs on

        friend bool operator==(const CollisionCheck&, const CollisionCheck&) = default;
    };

    // The contact state of one pair of objects.
    struct CollisionState {
        std::int32_t lhs_group_id = 0;  // the lower group id of the pair
        std::int32_t rhs_group_id = 0;
        CollisionResult result = CollisionResult::unset;
        CollisionResult result_previous = CollisionResult::unset;
        CoreMath::Vector3<float> lhs_position;
        CoreMath::Vector3<float> rhs_position;
        CoreMath::Vector3<float> overlap;  // per component the largest of the frame
        tstring objects_and_check_screenspace;
        bool updated_this_frame = false;
        bool fired_this_frame = false;

        friend bool operator==(const CollisionState&, const CollisionState&) = default;
    };

    // Outer key: the name of the object with the lower group id; inner key: the other's.
    using CollisionStates = std::unordered_map<tstring, std::unordered_map<tstring, CollisionState>>;
    using CollisionChecks = std::vector<CollisionCheck>;
    using AcceptedResults = std::unordered_set<CollisionResult>;

    // One contact found in the frame.
    struct DetectedCollision {
        tstring name_a;
        tstring name_b;
        std::int32_t group_id_a = 0;
        std::int32_t group_id_b = 0;
        CoreMath::Vector3<float> position_a;
        CoreMath::Vector3<float> position_b;
        CoreMath::Vector3<float> overlap;  // rectangles: (width, height, 0); else zero
        tstring screenspace_name;          // of the first object
    };

    // One object taking part in a pass.
    struct ColliderInfo {
        tstring name;
        CCollider* collider = nullptr;
        std::int32_t accept_collision_type = 0;
        tstring screenspace_name;
        std::int32_t shape = 0;
        CoreMath::Vector3<float> position;
        CoreMath::Rect<int> rect;  // rect shape only
        float radius = 0.f;        // sphere shape only
    };

    // How far to push a mover out of the immovable collider it entered deepest, and from
    // which side (a TileDirection).
    struct ImmovableCorrection {
        float amount = 0.f;
        std::int32_t direction = kTileDirectionNone;
    };

    CColliderMgr();
    virtual ~CColliderMgr();
    CColliderMgr(const CColliderMgr&) = delete;
    CColliderMgr& operator=(const CColliderMgr&) = delete;

    // Queues the command of a fired check as an event function of kind 7, named after the
    // handler's source text (an entry of that name already queued is replaced), to run on
    // the parser `source_parser_unique_id` after the frame's update.
    virtual void QueueCollisionCommand(std::int32_t source_parser_unique_id, ParseHandler handler);

    // ---- groups and checks (ColliderMgr.cpp)

    // The id of a group name, made when new (1, 2, 3, ... in the order first asked for);
    // 0, after the error "collision_group_name is empty", for an empty name.
    std::int32_t GetCollisionGroupId(const tstring& name);
    // The name of an id; empty, after the error "collision id: {} does not exist.", when unknown.
    tstring GetCollisionGroupName(std::int32_t id);
    // Registers a start, continue or exit check (replacing one of the same groups, in that
    // order, and type); false, after the error "invalid parameters", for an empty name or
    // command or the same name on both sides.
    bool AddCollisionCheck(const tstring& lhs_group, const tstring& rhs_group, CollisionType type,
                           const tstring& command, const tstring& trigger_condition);
    // Registers a face check for the sides `directions` (replacing one of the same groups
    // and sides); the refusals of AddCollisionCheck.
    bool AddFaceCollisionCheck(const tstring& lhs_group, const tstring& rhs_group, const tstring& command,
                               const tstring& trigger_condition, const std::unordered_set<int>& directions);
    // Removes every check registered from the first group to the second, and the frame's
    // contacts between them in either order.
    void RemoveCollisionChecks(const tstring& lhs_group, const tstring& rhs_group);
    // No checks and no states from the current line on; the frame's lists and the queued
    // collision commands are dropped. Group ids keep their values.
    void ClearCollisionChecks();
    // No group names from the current line on: ids start again at 1.
    void ClearCollisionGroups();

    // ---- the frame (ColliderMgr_update.cpp)

    // At the start of the frame's updates: forgets the pairs apart for a whole frame and
    // readies the others for the frame's passes; outside play mode it empties the states.
    void Update();
    // After the picking manager: gathers the objects taking part and runs a pass that
    // fires start and exit checks.
    void DetectCollisions();
    // After the fixed steps: a pass that also fires continue checks.
    void Update_Fixed();
    // Whether two circles (their centres in x, y and z) touch: distance <= the sum of radii.
    static bool SpheresTouch(const CoreMath::Vector3<float>& a, float radius_a, const CoreMath::Vector3<float>& b,
                             float radius_b);

    // ---- immovable colliders (ColliderMgr_immovable.cpp)

    // The push-back vectors of the mover `name` (its collider `mover`) against the
    // immovable colliders of its shape it touches; each touched one is recorded as a
    // contact of the frame, the mover first.
    std::vector<CoreMath::Vector3<float>> CheckImmovableCollision(const tstring& name, CCollider& mover,
                                                                  const tstring& screenspace_name);
    // The one correction of the mover: along the shallower axis of its deepest overlap,
    // short of the entry allowance.
    ImmovableCorrection GetImmovableCorrection(const tstring& name, CCollider& mover, const tstring& screenspace_name);

    // ---- save (ColliderMgr_save.cpp)

    // Appends "CColliderMgr" with the checks, states and group names of the current line.
    bool SaveToData(pugi::xml_node& doc);
    // Adds what the document's "CColliderMgr" element holds to the current line's tables;
    // false after a failed check for a missing or malformed element. The states read get
    // their objects' groups before the next pass.
    bool CreateFromData(const pugi::xml_node& doc);

    // The working data of the frame, for the tests and the benchmark to look at.
    const std::vector<DetectedCollision>& DetectedCollisions() const { return detected_collisions; }
    const std::vector<std::shared_ptr<NObj>>& ColliderObjs() const { return collider_objs; }

    LineTrackVar<CollisionChecks> collision_checks;
    LineTrackVar<CollisionStates> collision_states;
    LineTrackVar<std::unordered_map<tstring, std::int32_t>> collidergroup2id;
    LineTrackVar<std::unordered_map<std::int32_t, tstring>> id2collidergroup;

private:
    bool RegisterCheck(const tstring& lhs_group, const tstring& rhs_group, CollisionCheck check);
    void RunCollisionPass(const AcceptedResults& accepted);
    // Phase 1 and 2 of a pass: the contacts of the members, appended to `out`.
    void DetectCollisions_ThisFrame(const std::vector<std::shared_ptr<NObj>>& objs,
                                    std::vector<DetectedCollision>& out);
    static void UpdateCollisionStates(const std::vector<DetectedCollision>& contacts, CollisionStates& states);
    void ProcessCollisionChecks(const AcceptedResults& accepted, CollisionStates& states,
                                const CollisionChecks& checks);
    void ProcessFaceCollisionCheck(const CollisionCheck& check, const std::vector<NObj*>& face_objs);
    void FireCollisionCheck(const CollisionCheck& check, CollisionResult result, const tstring& name1,
                            const tstring& name2, const CoreMath::Vector3<float>& position1,
                            const CoreMath::Vector3<float>& position2, const CoreMath::Vector3<float>& overlap);
    // The check of a collision's line (NObj::QueuedLineCheck of both its objects): it is
    // dropped once a script has removed either. An object that is no collider of the frame
    // any more (a contact that ended as it went) asks nothing.
    std::function<bool()> CollisionLineCheck(const tstring& name1, const tstring& name2) const;
    // Gives the states a load brought back the group ids of their objects' colliders.
    void RestoreLoadedStateGroups(CollisionStates& states);
    // An empty condition holds; another one when its value prints as the true token.
    bool ConditionHolds(const tstring& condition);

    std::vector<DetectedCollision> detected_collisions;
    std::vector<std::shared_ptr<NObj>> collider_objs;
    ReferenceObject collision_filter_obj;
    CoreMath::Vector3<float> collision_filter_pos;
    // A load brought states whose group ids are not known yet.
    bool loaded_states_need_groups = false;
    // A condition is evaluated in every pass its objects meet in, so its faults are said
    // once: the report of each condition whose last evaluation had one.
    std::unordered_map<tstring, WatchReport> condition_reports;
};

}  // namespace tdl
