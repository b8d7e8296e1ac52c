/*
 * Creates the colliders that script lines ask for and takes them away again. A free collider goes
 * to the object manager, a child collider under its parent's node, and a tile collider either
 * under the walk area's layer object or, as a component, onto an existing tile object. Handlers
 * that create an object check the numbers and the name first, then fill in transform and collider
 * data, and attach it last, so that the scene never receives a half-configured collider. The layer
 * command works by feeding Execute_colliderTile one generated line per used tile.
 */
#include <limits>
#include <string>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Physics/ColliderRect/NColliderRect.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/CmdHandlerPhysics.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// The collider commands: collider objects on objects, under the root and on the walk
// area's tiles, tile colliders on tile objects, and their removal.

namespace tdl::NCommands {

namespace {

using ScriptShared::EvalText;
using ScriptShared::LeadingInteger;

constexpr int kName = 1;

void LogError(const tstring& text) { LogOrPrint(text, LOG_ERROR); }

// Also decides which optional tokens are present: a number where a name or group could stand means
// that it was left out.
bool IsNumber(const ParseInfo& info, int index) { return NHelper::checkTokensAreNumbers(info.tokens, {index}); }

bool AreNumbers(const ParseInfo& info, int first, int count) {
    std::vector<int> indexes;
    for (int i = first; i < first + count; ++i) indexes.push_back(i);
    return NHelper::checkTokensAreNumbers(info.tokens, indexes);
}

const tstring& Token(const ParseInfo& info, int index) { return info.tokens[static_cast<std::size_t>(index)]; }

// Used for positions and depth, which keep their decimals; sizes, radius and tile coordinates go
// through IntOf. "12.5" is 12.5 here and 12 there.
float FloatOf(const ParseInfo& info, int index) { return NHelper::parseFloat(Token(info, index)).value_or(0.f); }

int IntOf(const ParseInfo& info, int index) { return LeadingInteger(Token(info, index)); }

std::int32_t GroupId(const tstring& group) { return CColliderMgr::GetInstance().GetCollisionGroupId(group); }

// Looks at the last token alone. Callers have checked the required numbers by then, so without the
// keyword the last token is simply the final number.
bool PreventsEntry(const ParseInfo& info) { return isCmdOption(info.tokens.back(), L"preventEntry"); }

// True when `name` is free for a new collider object; false after the search's own log or
// the error that a collider holds it.
bool ColliderNameFree(const tstring& name) {
    // Limited to collider objects, so a valid search finds either a collider with this name or
    // nothing.
    const ObjSearchResult search = searchObjWithName(name, {NType::collider_rect}, true);
    if (!search.is_valid_search) return false;
    if (search.foundEntity) {
        LogError(fmt::format(L"collider with name: {} already exists.", name));
        return false;
    }
    return true;
}

// The walk area when it is a tile layer. A walk area made from a model has no tiles to
// place colliders on, nor a width to lay them out by: it is refused as no walk area.
std::optional<SceneSide::TileLayer> WalkAreaLayer() {
    // Exists is asked first, so GetInstance is called only when there is a manager.
    const bool walkArea = CPathfinderMgr::Exists() && CPathfinderMgr::GetInstance().HasWalkAreaObj();
    std::optional<SceneSide::TileLayer> layer = walkArea ? SceneSide::Installed().WalkAreaLayer() : std::nullopt;
    // The width must be positive because Execute_addColliderTileLayer divides by it.
    if (!layer || !layer->object || layer->width_tiles <= 0) {
        LogError(L"walk area does not exist");
        return std::nullopt;
    }
    return layer;
}

// A free collider's name, its group (the name when token 2 is a number) and the index of
// its first number.
struct FreeColliderForm {
    tstring name;
    tstring group;
    int firstNumber = 0;
};

FreeColliderForm FreeFormOf(const ParseInfo& info) {
    const tstring name = EvalText(Token(info, kName));
    // `wall 10 20 30 40` gives name and group "wall" with numbers from token 2; `wall solid 10 20
    // 30 40` gives group "solid" with numbers from token 3. A group written as a number is
    // therefore read as the first coordinate.
    if (IsNumber(info, 2)) return {name, name, 2};
    return {name, EvalText(Token(info, 2)), 3};
}

// How addColliderRect and addColliderSphere name the collider and its group, and where
// their four numbers start.
struct ChildColliderForm {
    tstring name;
    tstring group;
    int firstNumber = 0;
};

ChildColliderForm FormOf(const ParseInfo& info, const tstring& parent) {
    // The shortest form must be tested first, because its token 3 is a number as well. `hero 0 0
    // 16 16` gives hero_collider in group hero, numbers from 2.
    if (IsNumber(info, 2)) return {parent + L"_collider", parent, 2};
    // `hero body 0 0 16 16` gives hero_collider in group body, numbers from 3.
    if (IsNumber(info, 3)) return {parent + L"_collider", EvalText(Token(info, 2)), 3};
    // `hero foot body 0 0 16 16` gives foot in group body, numbers from 4. This is also where a
    // malformed line lands, and the caller's number check then refuses it.
    return {EvalText(Token(info, 2)), EvalText(Token(info, 3)), 4};
}

// The shared steps of addColliderRect and addColliderSphere; `make` builds the object
// from the line and the first number's index, and `place` positions it.
template <class Make, class Place>
CommandResult AddChildCollider(const ParseInfo& info, Make make, Place place) {
    const tstring parentName = EvalText(Token(info, kName));
    const ChildColliderForm form = FormOf(info, parentName);
    // FormOf only guesses the layout from one token, so all four numbers are checked here before
    // the parent is even looked up.
    if (!AreNumbers(info, form.firstNumber, 4)) return CommandResult::invalid_tokens;
    const std::shared_ptr<NObj> parent = getObjWithName(parentName);
    if (!parent) {
        LogError(fmt::format(L"parent: {} does not exist", parentName));
        return CommandResult::failed;
    }
    if (!ColliderNameFree(form.name)) return CommandResult::failed;
    const std::shared_ptr<NColliderRect> obj = make(form.name, form.firstNumber);
    if (!obj) return CommandResult::failed;
    CoreMath::Vector2<float> xy{FloatOf(info, form.firstNumber), FloatOf(info, form.firstNumber + 1)};
    // Read without PUSH, since the steps up to the attachment only look at the parent.
    NState_Abstract& parentState = parent->GetAbstractState();
    if (parentState.HasComponent<CSpriteAnimationCtrl>()) {
        // A parent can have the animation component without a current picture; the position then
        // stays as written. With a 100 by 60 picture, `10 0` becomes (60, 30).
        if (const auto picture = parentState.GetComponent<CSpriteAnimationCtrl>().GetCurrentTextureInfo_Optional()) {
            xy.x += static_cast<float>(picture->render_size.x) * 0.5f;
            xy.y += static_cast<float>(picture->render_size.y) * 0.5f;
        }
    }
    sColliderRect& state = obj->GetState();
    // Runs after the shift, so the callback receives the final x and y. The index is passed along
    // for the sphere, which reads its depth from the line.
    place(state.GetComponent<CTransform>(), xy, form.firstNumber);
    CCollider& collider = state.GetComponent<CCollider>();
    collider._data.group_id = static_cast<std::uint32_t>(GroupId(form.group));
    if (PreventsEntry(info)) collider._data.prevent_entry = true;
    // Attached last, on the parent's state taken for writing, so the earlier failures leave the
    // parent's children untouched.
    if (!TDL_CHECK_AS(parent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(obj),
                      "parent->GetAbstractState(NStateGetMethod::PUSH) .GetComponent<CNode>().AddChild(obj)")) {
        return CommandResult::failed;
    }
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_addColliderRect(const ParseInfo& info) {
    return AddChildCollider(
        info,
        [&info](const tstring& name, int m) {
            // Two whole numbers, width and height, select the rectangle; m is the index of x.
            return NColliderRect::Create(name, IntOf(info, m + 2), IntOf(info, m + 3));
        },
        [](CTransform& transform, CoreMath::Vector2<float> xy, int) { transform.SetXY(xy); });
}

CommandResult Execute_addColliderSphere(const ParseInfo& info) {
    return AddChildCollider(
        info,
        [&info](const tstring& name, int m) {
            // A single float selects the circle. The radius is cut to a whole number before the
            // cast, so "7.9" gives 7.
            return NColliderRect::Create(name, static_cast<float>(IntOf(info, m + 3)));
        },
        [&info](CTransform& transform, CoreMath::Vector2<float> xy, int m) {
            // Here the third number is the depth, where addColliderRect has its width; the radius
            // comes fourth.
            transform.SetXYR({xy.x, xy.y, FloatOf(info, m + 2)});
        });
}

CommandResult Execute_colliderRect(const ParseInfo& info) {
    // From index m on, the line holds x, y, width and height.
    const auto [name, group, m] = FreeFormOf(info);
    if (!AreNumbers(info, m, 4)) return CommandResult::invalid_tokens;
    if (!ColliderNameFree(name)) return CommandResult::failed;
    const std::shared_ptr<NColliderRect> obj = NColliderRect::Create(name, IntOf(info, m + 2), IntOf(info, m + 3));
    if (!obj) return CommandResult::failed;
    sColliderRect& state = obj->GetState();
    state.GetComponent<CTransform>().SetXY({FloatOf(info, m), FloatOf(info, m + 1)});
    CCollider& collider = state.GetComponent<CCollider>();
    collider._data.group_id = static_cast<std::uint32_t>(GroupId(group));
    if (PreventsEntry(info)) collider._data.prevent_entry = true;
    // The collider joins the scene only now, with its position, group and entry flag already set.
    return CObjMgr::GetInstance().AddToEntities(obj) ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_colliderTile(const ParseInfo& info) {
    const auto [name, group, tileToken] = FreeFormOf(info);
    if (!AreNumbers(info, tileToken, 2)) return CommandResult::invalid_tokens;
    // Needed before creation, because the layer supplies the collider's size, the scale of its
    // position and the object it is attached to.
    const std::optional<SceneSide::TileLayer> layer = WalkAreaLayer();
    if (!layer) return CommandResult::failed;
    if (!ColliderNameFree(name)) return CommandResult::failed;
    const std::shared_ptr<NColliderRect> obj = NColliderRect::Create(name, layer->tile_width, layer->tile_height);
    if (!obj) return CommandResult::failed;
    const CTileConfiguration::Tile tile{IntOf(info, tileToken), IntOf(info, tileToken + 1)};
    sColliderRect& state = obj->GetState();
    // The pixel position follows from the tile: tile (3, 2) with tiles of 32 by 32 is placed at
    // (96, 64).
    CTransform& transform = state.GetComponent<CTransform>();
    // Eight-digit tiles times the tile size do not fit 32 bits.
    transform.SetXY({static_cast<float>(std::int64_t{tile.x} * layer->tile_width),
                     static_cast<float>(std::int64_t{tile.y} * layer->tile_height)});
    transform.SetSizeAndCenterOrigin({static_cast<float>(layer->tile_width), static_cast<float>(layer->tile_height)});
    CCollider& collider = state.GetComponent<CCollider>();
    collider._data.group_id = static_cast<std::uint32_t>(GroupId(group));
    // Create made an ordinary rectangle; shape and accepted collision type are changed together to
    // have it judged by tile overlap.
    collider._data.shape = ColliderType::rect_tile;
    collider._data.accept_collision_type = static_cast<std::int32_t>(JudgeCollisionType::tile_overlap);
    // The tile is stored beside the pixel position set above. Both come from the same tile value,
    // and code that changes one must keep the other in step.
    state.EmplaceComponent<CTileConfiguration>()->SetCurrentTileXY(tile);
    // The collider becomes a child of the layer object, not an entry of its own in the object
    // manager.
    const bool attached = layer->object->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().AddChild(obj);
    return attached ? CommandResult::success : CommandResult::failed;
}

// Adds a component to an existing object instead of creating one, so no collider name has to be
// free. The second token, when present, is the group without a test for numbers.
CommandResult Execute_addColliderTile(const ParseInfo& info) {
    const tstring name = EvalText(Token(info, kName));
    const tstring group = info.tokens.size() > 2 ? EvalText(Token(info, 2)) : name;
    const ObjSearchResult search = searchObjWithName(name, {NType::tilemap_cg, NType::tilemap_char}, true);
    if (!search.is_valid_search || !search.foundEntity) {
        LogError(fmt::format(L"name: {} does not exist or is not a tilemap_cg", name));
        return CommandResult::failed;
    }
    // Only the existence of a walk area is required here. Unlike WalkAreaLayer, this does not ask
    // for a tile layer, because only the pathfinder's tile size is used.
    if (!CPathfinderMgr::Exists() || !CPathfinderMgr::GetInstance().HasWalkAreaObj()) {
        LogError(L"walk area does not exist");
        return CommandResult::failed;
    }
    const CPathfinderMgr& walkArea = CPathfinderMgr::GetInstance();
    // Taken for writing only after both checks, so a refused line does not touch the object.
    NState_Abstract& state = search.foundEntity->GetAbstractState(NStateGetMethod::PUSH);
    const CTileConfiguration::Tile offset = state.GetComponent<CTileConfiguration>().offset_from_tile_center;
    CCollider::Data& data = state.EmplaceComponent<CCollider>()->_data;
    data.shape = ColliderType::rect_tile;
    data.group_id = static_cast<std::uint32_t>(GroupId(group));
    data.size = {walkArea.GetTileWidth(), walkArea.GetTileHeight()};
    data.accept_collision_type = static_cast<std::int32_t>(JudgeCollisionType::tile_overlap);
    // The rectangle moves against the object's own offset from the tile centre, which cancels it:
    // an offset of (4, -2) gives (-4, 2).
    data.rect_offset = {-offset.x, -offset.y};
    return CommandResult::success;
}

CommandResult Execute_addColliderTileLayer(const ParseInfo& info) {
    const tstring layerName = EvalText(Token(info, kName));
    const tstring& prefix = Token(info, 2);
    const ObjSearchResult search = searchObjWithName(layerName, {NType::tilemap_layer}, true);
    // Shared by the two refusals: no such layer object, and an object for which no tile ids are
    // returned.
    const auto notALayer = [&layerName] {
        LogError(fmt::format(L"name: {} does not exist or is not a tilemap_layer", layerName));
        return CommandResult::failed;
    };
    if (!search.is_valid_search || !search.foundEntity) return notALayer();
    const std::optional<SceneSide::TileLayer> walkArea = WalkAreaLayer();
    if (!walkArea) return CommandResult::failed;
    const std::optional<std::vector<std::uint32_t>> ids = SceneSide::Installed().LayerTileIds(*search.foundEntity);
    if (!ids) return notALayer();
    // The walk area's width, not that of the named layer, turns a list index into a tile. With a
    // width of 10, index 23 is x = 23 % 10 = 3 and y = 23 / 10 = 2.
    const auto width = static_cast<std::size_t>(walkArea->width_tiles);
    // Kept across tiles, so the search for a free name does not start again from 0 each time. If
    // w0 is taken, the first tile becomes w1; the next finds w1 in use and becomes w2.
    std::int32_t n = 0;
    for (std::size_t i = 0; i < ids->size(); ++i) {
        // An id of 0 marks an unused tile. The index still advances, so later tiles keep their
        // places.
        if ((*ids)[i] == 0) continue;
        tstring candidate = prefix + std::to_wstring(n);
        while (getObjWithName(candidate)) {
            // Tested before the increment, as going past the maximum of a signed integer is
            // undefined.
            if (n == std::numeric_limits<std::int32_t>::max()) {
                LogError(fmt::format(L"idx: {} has passed max limit, cannot add tile collider", n));
                return CommandResult::failed;
            }
            ++n;
            candidate = prefix + std::to_wstring(n);
        }
        ParseInfo line;
        line.parse_type = ParseType::own_script;
        line.source_parser_unique_id = -1;
        // Laid out as a script line with the group given, so the tile coordinates stand at tokens
        // 3 and 4, where FreeFormOf expects them.
        line.tokens = {L"colliderTile", candidate, prefix, std::to_wstring(i % width), std::to_wstring(i / width)};
        // The first failure ends the command; colliders placed for earlier tiles stay.
        if (const CommandResult result = Execute_colliderTile(line); result != CommandResult::success) return result;
    }
    return CommandResult::success;
}

CommandResult Execute_clearChildColliders(const ParseInfo& info) {
    const tstring name = EvalText(Token(info, kName));
    const std::shared_ptr<NObj> target = getObjWithName(name);
    if (!target) {
        LogError(fmt::format(L"target: {} does not exist", name));
        return CommandResult::failed;
    }
    NState_Abstract& state = target->GetAbstractState(NStateGetMethod::PUSH);
    // The test is for a collider component, not for the object type, so a child of another kind
    // that carries a collider, such as a tile character, is removed too.
    state.GetComponent<CNode>().RemoveChildrenIf([](const std::shared_ptr<NObj>& child) {
        return child && child->GetAbstractState().HasComponent<CCollider>();
    });
    // The object's own collider component stays in place with its group and shape and is only
    // switched off.
    if (state.HasComponent<CCollider>()) state.GetComponent<CCollider>()._data.active = false;
    return CommandResult::success;
}

}  // namespace tdl::NCommands
