/*
 * Answers the scene objects' questions about time, cameras, the walk area, input, tweens and tile
 * layers by passing them on to the engine's managers. A method that needs a manager instance first
 * asks whether that manager exists, and falls back to a neutral value (empty, null, 0, an
 * identity-like default or no action) when it does not. The tween steps go to static functions and
 * skip that test. Nothing is kept between calls, so a manager created or replaced meanwhile is
 * picked up by the next call.
 */
#include "00.Core/CoreMgrSceneSide.h"

#include "80.Obj/Tilemap/NTilelayer.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/InputMgr/InputMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/PickingMgr/PickingMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenHelper.h"
#include "88.Managers/TweenMgr/TweenMgr.h"

namespace tdl {

std::shared_ptr<NObj> CoreMgrSceneSide::ObjectNamed(const tstring& name) {
    return CObjMgr::Exists() ? getObjWithName(name) : nullptr;
}

std::vector<std::shared_ptr<NObj>> CoreMgrSceneSide::ObjectsOfKind(NType type) {
    if (!CObjMgr::Exists()) return {};
    return getObjsWithNType(type);
}

// An empty result means there was no object manager to ask. With a manager the caller gets a
// Search even when nothing was found, and must then look at its object and its validity flag. The
// range is turned into a set, so duplicate types in it have no effect.
std::optional<SceneSide::Search> CoreMgrSceneSide::SearchByName(const tstring& name, const std::vector<NType>& range) {
    if (!CObjMgr::Exists()) return std::nullopt;
    const ObjSearchResult result = searchObjWithName(name, NTypeSet(range.begin(), range.end()), true);
    return Search{result.foundEntity, result.is_valid_search};
}

double CoreMgrSceneSide::UpdateDeltaMs() {
    return CTimeMgr::Exists() ? CTimeMgr::GetInstance().GetDeltaUpdateMs() : 0.0;
}

double CoreMgrSceneSide::RenderDeltaMs() {
    return CTimeMgr::Exists() ? CTimeMgr::GetInstance().GetDeltaRenderMs() : 0.0;
}

std::optional<CoreMath::Matrix4> CoreMgrSceneSide::ViewProjection(int relationship) {
    if (!CCameraMgr::Exists()) return std::nullopt;
    const CCameraMgr& cameras = CCameraMgr::GetInstance();
    // The order of the factors matters, since a matrix product does not commute: the projection
    // stands on the left and the view on the right.
    return cameras.GetProjectionMatrix(relationship) * cameras.GetViewMatrix(relationship);
}

CoreMath::Matrix4 CoreMgrSceneSide::View(int relationship) {
    if (!CCameraMgr::Exists()) return CoreMath::Matrix4();
    return CCameraMgr::GetInstance().GetViewMatrix(relationship);
}

CoreMath::Matrix4 CoreMgrSceneSide::Projection(int relationship) {
    if (!CCameraMgr::Exists()) return CoreMath::Matrix4();
    return CCameraMgr::GetInstance().GetProjectionMatrix(relationship);
}

CoreMath::Matrix4 CoreMgrSceneSide::TransformationProjection(CTransform& transform, int relationship) {
    // Without cameras the object's world transform is returned alone, with no view or projection
    // applied.
    if (!CCameraMgr::Exists()) return transform.GetTransformWorld();
    return CCameraMgr::GetInstance().GetTransformationProjectionMatrix(transform, relationship);
}

void CoreMgrSceneSide::PlaceOnWalkArea(NObj& obj) {
    if (CPathfinderMgr::Exists()) CPathfinderMgr::GetInstance().update_transform(obj);
}

std::optional<CoreMath::Vector2<int>> CoreMgrSceneSide::WalkAreaTileSize() {
    if (!CPathfinderMgr::Exists()) return std::nullopt;
    CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    // A pathfinder can exist without a tiled walk area, so its tile width and height are read only
    // after this test.
    if (!pathfinder.HasWalkAreaWithTiles()) return std::nullopt;
    return CoreMath::Vector2<int>{pathfinder.GetTileWidth(), pathfinder.GetTileHeight()};
}

void CoreMgrSceneSide::TileLayerReleased(NObj& layer) {
    if (!CPathfinderMgr::Exists()) return;
    // Without the frame's update: the object tree may be taking the layer down just now.
    CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    // The comparison is by address, so releasing a layer that is not the current walk area leaves
    // that area in place.
    if (pathfinder.WalkAreaObject().get() == &layer) pathfinder.ClearWalkArea();
}

bool CoreMgrSceneSide::LeftButtonDown() {
    if (!CInputMgr::Exists()) return false;
    const auto click = CInputMgr::GetInstance().FindTdlKeyStateInfo(L"l.click");
    // The comparison relies on the order of the TdlKeyState enumerators: pressed and whatever is
    // declared before it count as down. A key that the lookup does not find counts as not down.
    return click && click->state <= TdlKeyState::pressed;
}

void CoreMgrSceneSide::TakeClick() {
    if (CInputMgr::Exists()) CInputMgr::GetInstance().CurFrameData().click_taken = true;
}

CoreMath::Vector2<float> CoreMgrSceneSide::PointerPosition() {
    return CInputMgr::Exists() ? CInputMgr::GetInstance().GetMousePos() : CoreMath::Vector2<float>();
}

void CoreMgrSceneSide::QueuePick(NObj& owner, float depth, PickKind kind, std::function<void()> reaction) {
    // Without a picking manager the reaction is dropped and does not run later.
    if (CPickingMgr::Exists()) CPickingMgr::GetInstance().PushClickCallback(owner, depth, kind, std::move(reaction));
}

// The tween steps are the manager's static steps: a manager replaced by a load leaves them as
// they are.
std::uint8_t CoreMgrSceneSide::StepTween(TweenInfo& tween, double step_ms) {
    return CTweenMgr::execTween(tween, step_ms);
}

void CoreMgrSceneSide::RecordTweenSource(TweenInfo& tween) { TweenHelper::setTweenSourceParser(tween); }

bool CoreMgrSceneSide::ReleaseSyncWait(TweenInfo& tween) {
    return TweenHelper::release_parser_sync_cmd_state_if_needed(tween);
}

double CoreMgrSceneSide::FixedStepMs() { return CTweenMgr::FixedStepMs(); }

// The sides of a correction are the tile directions the tweens block on.
SceneSide::Correction CoreMgrSceneSide::ImmovableCorrection(const tstring& collider, CCollider& shape,
                                                            const tstring& screenspace) {
    if (!CColliderMgr::Exists()) return Correction{};
    const CColliderMgr::ImmovableCorrection correction =
        CColliderMgr::GetInstance().GetImmovableCorrection(collider, shape, screenspace);
    return Correction{correction.direction, correction.amount};
}

std::optional<SceneSide::TilePixel> CoreMgrSceneSide::TilePixelOf(CoreMath::Vector2<int> tile) {
    if (!CPathfinderMgr::Exists()) return std::nullopt;
    CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    const auto centre = pathfinder.GetPixelInfo(tile.x, tile.y);
    // A tile for which the pathfinder has no pixel gives an empty result, the same answer as
    // having no pathfinder.
    if (!centre) return std::nullopt;
    return TilePixel{*centre, {pathfinder.GetTileWidth(), pathfinder.GetTileHeight()}};
}

std::optional<SceneSide::TileLayer> CoreMgrSceneSide::WalkAreaLayer() {
    if (!CPathfinderMgr::Exists()) return std::nullopt;
    const CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    const std::shared_ptr<NObj>& obj = pathfinder.WalkAreaObject();
    // A dynamic_cast of a null pointer gives null, so a missing walk area object, an object of
    // another type and a layer without a buffer all end in the same empty result below.
    auto* layer = dynamic_cast<NTilelayer*>(obj.get());
    CTilemapBuffer* buffer = layer ? layer->Buffer() : nullptr;
    if (!buffer) return std::nullopt;
    return TileLayer{obj, buffer->_width, pathfinder.GetTileWidth(), pathfinder.GetTileHeight()};
}

std::optional<std::vector<std::uint32_t>> CoreMgrSceneSide::LayerTileIds(NObj& obj) {
    auto* layer = dynamic_cast<NTilelayer*>(&obj);
    const std::vector<std::int32_t>* ids = layer ? layer->TileIds() : nullptr;
    // Empty means the object is no tile layer or has no id list. A layer whose list has no entries
    // gives an empty vector instead.
    if (!ids) return std::nullopt;
    // A flipped tile keeps its bits: only 0 means no tile.
    std::vector<std::uint32_t> bits(ids->size());
    // The conversion to unsigned is modulo 2^32, so the bit pattern survives even with the top bit
    // set: -2147483647 becomes 2147483649, which is 0x80000001 in both cases.
    for (std::size_t i = 0; i < ids->size(); ++i) bits[i] = static_cast<std::uint32_t>((*ids)[i]);
    return bits;
}

bool CoreMgrSceneSide::FreeCameraOn() { return CCameraMgr::Exists() && CCameraMgr::GetInstance()._free_camera != 0; }

}  // namespace tdl
