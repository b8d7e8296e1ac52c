#pragma once

#include "80.Obj/00/SceneSide.h"

namespace tdl {

// The scene side over the managers: each answer comes from whichever manager exists at the
// time of the call, and is the answer of an engine without that manager when none does.
class CoreMgrSceneSide : public SceneSide {
public:
    std::shared_ptr<NObj> ObjectNamed(const tstring& name) override;
    std::vector<std::shared_ptr<NObj>> ObjectsOfKind(NType type) override;
    std::optional<Search> SearchByName(const tstring& name, const std::vector<NType>& range) override;
    double UpdateDeltaMs() override;
    double RenderDeltaMs() override;
    std::optional<CoreMath::Matrix4> ViewProjection(int relationship) override;
    CoreMath::Matrix4 View(int relationship) override;
    CoreMath::Matrix4 Projection(int relationship) override;
    CoreMath::Matrix4 TransformationProjection(CTransform& transform, int relationship) override;
    void PlaceOnWalkArea(NObj& obj) override;
    std::optional<CoreMath::Vector2<int>> WalkAreaTileSize() override;
    void TileLayerReleased(NObj& layer) override;
    bool LeftButtonDown() override;
    void TakeClick() override;
    CoreMath::Vector2<float> PointerPosition() override;
    void QueuePick(NObj& owner, float depth, PickKind kind, std::function<void()> reaction) override;
    bool FreeCameraOn() override;
    std::uint8_t StepTween(TweenInfo& tween, double step_ms) override;
    void RecordTweenSource(TweenInfo& tween) override;
    bool ReleaseSyncWait(TweenInfo& tween) override;
    double FixedStepMs() override;
    Correction ImmovableCorrection(const tstring& collider, CCollider& shape, const tstring& screenspace) override;
    std::optional<TilePixel> TilePixelOf(CoreMath::Vector2<int> tile) override;
    std::optional<TileLayer> WalkAreaLayer() override;
    std::optional<std::vector<std::uint32_t>> LayerTileIds(NObj& layer) override;
};

}  // namespace tdl
