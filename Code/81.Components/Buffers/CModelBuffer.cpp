/*
 * Draws a model object from a snapshot of its state. Shared finds or loads the one buffer for a
 * path in the buffer manager's cache, and Render gathers the scene's matrices with the owner's
 * transform and colour into a ModelDraw for the implementation. Lights are gathered afresh at each
 * lit draw, already converted to the space of the view that draws the model.
 */
#include "81.Components/Buffers/CModelBuffer.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Lights/NLight.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CModelBufferImpl.h"
#include "88.Managers/BufferMgr/GlmColour.h"
#include "88.Managers/BufferMgr/GlmMatrix.h"
#include "88.Managers/BufferMgr/ModelDraw.h"

namespace tdl {

namespace {

// LightsSeenBy adds one entry per light and does no limiting of its own, so the build fails when
// the two limits drift apart.
static_assert(static_cast<std::uint32_t>(NLight::g_max_lights) == CModelBufferImpl::kLightSlots,
              "every light has a slot in the lit programs");

// Without system variables the light mode counts as off.
bool LightModeOn() { return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().light_mode.getCurVal(true) != 0; }

// Every light of the scene as the model's view sees it.
std::vector<ModelDraw::Light> LightsSeenBy(const glm::mat4& view) {
    std::vector<ModelDraw::Light> seenLights;
    for (const auto& light : SceneSide::Installed().ObjectsOfKind(NType::light)) {
        NState_Abstract& state = light->GetAbstractState();
        const auto centre = state.GetComponent<CTransform>().GetCenterWorldXYZ();
        const glm::vec4 seen = view * glm::vec4(centre.x, centre.y, centre.z, 1.f);
        // Dividing by w leaves a position whose own w is 1, whatever the view matrix did to it.
        seenLights.push_back(
            {glm::vec4(glm::vec3(seen) / seen.w, 1.f), ToUnitColour(state.GetComponent<CColour>().GetColourWorld())});
    }
    return seenLights;
}

}  // namespace

CModelBuffer::CModelBuffer(std::shared_ptr<CModelBufferImpl> impl, NFilepath path)
    : _impl(std::move(impl)), _path(std::move(path)) {}

CModelBuffer::~CModelBuffer() = default;

std::shared_ptr<CModelBuffer> CModelBuffer::Shared(const tstring& path) {
    // The slot is a reference into the manager, so assigning to it fills the cache. A failed load
    // leaves it null, and that null is what makes the next request load again.
    std::shared_ptr<CModelBuffer>& slot = CBufferMgr::GetInstance().ModelBufferSlot(path);
    if (!slot) {
        const NFilepath file(path);
        if (auto impl = CModelBufferImpl::Load(file)) slot = std::make_shared<CModelBuffer>(std::move(impl), file);
    }
    return slot;
}

void CModelBuffer::Render(NObj& owner, bool lightApply) {
    if (!CBufferMgr::Exists() || !_impl) return;
    NState_Abstract& state = owner.GetAbstractState();
    const int relationship = static_cast<int>(state.GetComponent<CRenderable>()._camera_relationship);
    SceneSide& scene = SceneSide::Installed();
    ModelDraw draw;
    draw.view = ToGlm(scene.View(relationship));
    draw.projection = ToGlm(scene.Projection(relationship));
    draw.world = ToGlm(state.GetComponent<CTransform>().GetTransformWorld());
    draw.colour = ToUnitColour(state.GetComponent<CColour>().GetColourWorld());
    draw.lit = LightModeOn() && lightApply;
    // The view must be set by now, because the light positions are computed from it.
    if (draw.lit) draw.lights = LightsSeenBy(draw.view);
    _impl->Render(draw);
}

}  // namespace tdl
