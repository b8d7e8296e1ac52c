/*
 * Runs the clocks of a tile map's animated tiles and hands each layer drawing on to the buffer
 * manager's side. Update moves the clocks on, while RenderLayer works out where the layer object
 * stands and passes that with this map's data and the shared _impl to the drawing code.
 */
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"

#include <cmath>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CTilemapBufferImpl.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/TimeMgr/TimeMgr.h"

namespace tdl {

namespace {

// Where the layer object puts its layer; none without a transform.
std::optional<CTilemapBufferImpl::Placement> PlacementOf(NObj& layer) {
    NState_Abstract& state = layer.GetAbstractState();
    CTransform* transform = state.FindComponent<CTransform>();
    // A layer without a transform has no placement, but a missing CRenderable or CColour only
    // means a default: camera_mode and opaque white.
    if (!transform) return std::nullopt;
    const CRenderable* renderable = state.FindComponent<CRenderable>();
    const int relationship =
        static_cast<int>(renderable ? renderable->_camera_relationship : CameraRelationship::camera_mode);
    const CColour* colour = state.FindComponent<CColour>();
    return CTilemapBufferImpl::Placement{
        ToGlm(SceneSide::Installed().TransformationProjection(*transform, relationship)),
        ToUnitColour(colour ? colour->GetColourWorld() : CoreMath::Colour{255, 255, 255, 255})};
}

}  // namespace

CTilemapBuffer::CTilemapBuffer() = default;

CTilemapBuffer::~CTilemapBuffer() = default;

void CTilemapBuffer::Clone(std::unique_ptr<CComponent>& out) const { out = std::make_unique<CTilemapBuffer>(*this); }

void CTilemapBuffer::Update() {
    const auto ms = static_cast<float>(CTimeMgr::CurrentUpdateDeltaMs());
    for (TilesetInfo& tileset : _tileset_infos) {
        for (auto& [local, animation] : tileset.animations) {
            // The remainder keeps the clock inside one cycle however long the frame was: at 250 ms
            // of a 300 ms cycle, a step of 100 ms gives 350 and leaves 50.
            animation.time_ms = std::fmod(animation.time_ms + ms, animation.total_ms);
        }
    }
}

void CTilemapBuffer::RenderLayer(NObj& layer, const tstring& name) {
    if (CBufferMgr::Exists()) CTilemapBufferImpl::RenderObject(_impl, *this, PlacementOf(layer), name);
}

}  // namespace tdl
