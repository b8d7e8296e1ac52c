#include <cmath>
#include <cstddef>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/00/PrefetchAhead.h"
#include "80.Obj/Axes/NAxes.h"
#include "80.Obj/Axes/NGrid.h"
#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "80.Obj/Root/NRoot.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "88.Managers/RenderMgr/RenderCamera.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/RenderMgr/SortPoints.h"
#include "Platform/Gl/RenderState.h"

// The scene pass: which objects are drawn this frame, in which order, and the automatic
// shader's layer range.

namespace tdl {

namespace {

constexpr float kSlowPassMs = 1000.f;

// Whether the filter leaves the object out: farther in x and y from the filter's object
// than the filter allows. Objects fixed to the screen are never filtered; a filter that
// measures with z filters nothing here.
bool FilteredOut(NState_Abstract& state, const CRenderable& renderable, CTransform* transform,
                 const SysVars::DistanceFilterObj& filter, NObj* filter_obj) {
    if (!filter_obj || filter.includes_z) return false;
    if (renderable._camera_relationship == CameraRelationship::on_camera) return false;
    NState_Abstract& reference = filter_obj->GetAbstractState();
    if (!transform || !reference.HasComponent<CTransform>()) return false;
    return filter.IsBeyond(obj_sort_point_xyr(reference), obj_sort_point_xyr(state, *transform));
}

// The depth of every pixel of a quad in the plane z = 0 that the matrix places: the clip z
// and w do not change over the plane, and w is 1. None for a quad turned out of the screen's
// plane, seen in perspective, or not finite.
std::optional<float> FlatDepth(const glm::mat4& m) {
    const bool flat = m[0][2] == 0.f && m[1][2] == 0.f && m[0][3] == 0.f && m[1][3] == 0.f && m[3][3] == 1.f;
    if (!flat || !std::isfinite(m[2][2]) || !std::isfinite(m[2][3]) || !std::isfinite(m[3][2])) return std::nullopt;
    return m[3][2];
}

// What the depth test needs to know of one object of the list, for the test to pass every
// fragment the list draws (so that neither the test nor the depth writes change a pixel):
// each object is one flat quad through the sprite programs, and none lies behind a quad
// drawn before it. False when the object alone rules that out; otherwise `depth` is its
// quad's depth, or none for an object fixed to the screen, which is drawn without the test
// anyway. `renderable` and `transform` are the state's (none where null).
bool FlatDepthOf(NObj& obj, NState_Abstract& state, const CRenderable* renderable, CTransform* transform,
                 std::optional<float>& depth) {
    depth.reset();
    if (!obj.DrawsOneSpriteQuad()) return false;
    if (renderable && renderable->_camera_relationship == CameraRelationship::on_camera) return true;
    // An object shader's program may place its vertices where it likes.
    const CShaderCtrl* shaders = state.FindComponent<CShaderCtrl>();
    if (shaders && !shaders->GetShaders().empty()) return false;
    depth = FlatDepth(transform ? ObjectWvp(*transform, renderable) : glm::mat4(1.f));
    return depth.has_value();
}

void DrawIfPresent(NObj* obj) {
    if (obj) obj->RenderIfAlive();
}

// The automatic shader's pass over the ordered list: objects from the first one in the
// layer range up to the first one above it go into the automatic target, which is then
// composited back at the greatest layer drawn into it.
class AutoShaderPass {
public:
    AutoShaderPass(CRenderMgr& render, const SysVars::AutoShader& shader)
        : _render(render),
          _min(static_cast<float>(shader.layer_min)),
          _max(static_cast<float>(shader.layer_max)),
          _hasShader(shader.shader != nullptr) {}

    void Before(NObj& obj) {
        // Without a shader the pass has nothing to do.
        if (!_hasShader) return;
        NState_Abstract& state = obj.GetAbstractState();
        if (!state.HasComponent<CTransform>()) return;
        const float layer = state.GetComponent<CTransform>().GetCenterWorldR();
        if (_min <= layer && layer <= _max) {
            if (!_hasLayer || layer > _lastLayer) _lastLayer = layer;
            _hasLayer = true;
            if (!_active) {
                _render.BindAutoShaderForRendering();
                _active = true;
            }
        } else if (layer > _max && _active) {
            Finish();
        }
    }

    void Finish() {
        if (!_active) return;
        _render.FinishAutoShaderForRendering(_lastLayer);
        _active = false;
    }

private:
    CRenderMgr& _render;
    float _min;
    float _max;
    bool _hasShader;
    bool _active = false;
    bool _hasLayer = false;  // a second pass in one frame composites at the greatest layer of both
    float _lastLayer = 0.f;
};

// A text box hidden by its owner (the backlog's, while the backlog is closed): its skin and
// whatever else hangs below it go with it.
bool HiddenTextbox(NObj& obj) {
    const NType type = obj.getNType();
    if (type != NType::textbox && type != NType::text && type != NType::sysBacklogTextbox) return false;
    auto* box = dynamic_cast<NTextbox*>(&obj);
    return box && !box->GetState().visible;
}

// One walk over the tree finds what the scene pass draws and takes, while at each object,
// its order key and what the depth test needs to know of it.
class SceneCollector {
public:
    SceneCollector(const RenderOrder& order, bool depthTestOn, std::vector<RenderOrder::Key>& keys,
                   std::vector<std::optional<float>>& depths)
        : _order(order), _depthTestOn(depthTestOn), _flat(depthTestOn), _keys(keys), _depths(depths) {
        _keys.clear();
        _depths.clear();
    }

    // Takes `start` and its subtree in depth-first pre-order: objects not alive, hidden text
    // boxes, or objects without a CRenderable that says yes, are left out with their
    // subtrees; an object farther from the filter's object than the filter allows is left
    // out alone.
    void Walk(NObj* start, const SysVars::DistanceFilterObj& filter, NObj* filter_obj) {
        if (!start || start->getRunState() != NRunState::alive || HiddenTextbox(*start)) return;
        NState_Abstract& state = start->GetAbstractState();
        if (start->getNType() != NType::root) {
            const CRenderable* renderable = state.FindComponent<CRenderable>();
            if (!renderable || !renderable->IsRenderable()) return;
            CTransform* transform = state.FindComponent<CTransform>();
            if (!FilteredOut(state, *renderable, transform, filter, filter_obj)) {
                Take(*start, state, renderable, transform);
            }
        }
        const CNode* node = state.FindComponent<CNode>();
        if (!node) return;
        const CNode::ChildList& children = node->GetChildren();
        for (std::size_t place = 0; place < children.size(); ++place) {
            PrefetchObjectsAhead(children, place);
            Walk(children[place].get(), filter, filter_obj);
        }
    }

    // The same objects looked at again, for a change made to them since the walk.
    void Retake() {
        _depths.clear();
        _flat = _depthTestOn;
        for (RenderOrder::Key& key : _keys) {
            NObj& obj = *key.obj;
            NState_Abstract& state = obj.GetAbstractState();
            const CRenderable* renderable = state.FindComponent<CRenderable>();
            CTransform* transform = state.FindComponent<CTransform>();
            key = _order.KeyOf(obj, state, renderable, transform);
            TakeDepth(obj, state, renderable, transform);
        }
    }

    // Whether the depth test was asked for and every object taken allows it to pass all
    // fragments; the depths of those objects then stand in the list, by the keys.
    bool Flat() const { return _flat; }

private:
    // The state's renderable and transform are looked up once for everything taken.
    void Take(NObj& obj, NState_Abstract& state, const CRenderable* renderable, CTransform* transform) {
        _keys.push_back(_order.KeyOf(obj, state, renderable, transform));
        TakeDepth(obj, state, renderable, transform);
    }

    void TakeDepth(NObj& obj, NState_Abstract& state, const CRenderable* renderable, CTransform* transform) {
        if (_flat) _flat = FlatDepthOf(obj, state, renderable, transform, _depths.emplace_back());
    }

    const RenderOrder& _order;
    bool _depthTestOn;
    bool _flat;
    std::vector<RenderOrder::Key>& _keys;
    std::vector<std::optional<float>>& _depths;
};

RenderOrder::Settings CurrentOrderSettings() {
    SysVars& settings = CoreHelper::SysVars();
    RenderOrder::Settings orderSettings;
    orderSettings.camera = RenderCamera::Current().point;
    orderSettings.byCameraDistance = settings.object_sort_by_camera_z.getCurVal(true);
    orderSettings.onCameraToFront = settings.object_sort_on_camera_to_front.getCurVal(true);
    return orderSettings;
}

}  // namespace

bool CRenderMgr::OrderRenderList(const RenderOrder& order, bool flat) {
    order.Sort(_render_keys, _render_order);
    _render_list.resize(_render_order.size());
    float nearest = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < _render_order.size(); ++i) {
        const std::uint32_t index = _render_order[i];
        _render_list[i] = _render_keys[index].obj;
        if (!flat || !_render_depths[index]) continue;
        flat = *_render_depths[index] <= nearest;
        nearest = *_render_depths[index];
    }
    return flat;
}

void CRenderMgr::RenderEntities() {
    LogClock clock(std::string("RenderEntities"), kSlowPassMs);
    CGLState::GetInstance().StartDrawCount();
    SysVars& settings = CoreHelper::SysVars();
    Entities& entities = CoreHelper::Entities();

    const SysVars::DistanceFilterObj filter = settings.render_filter_from_obj.getCurVal(true);
    if (_render_filter_obj.Update(filter.name) == ReferenceObject::UpdateResult::object_with_name_not_found) {
        // A filter naming no object is off from this line on; a rollback brings it back.
        settings.render_filter_from_obj.setCurVal(SysVars::DistanceFilterObj{});
    }

    const SysVars::AutoShader automaticShader = settings.shader_auto_applied.getCurVal(true);
    const RenderOrder order(CurrentOrderSettings());
    // The automatic shader's composite is depth tested against the list.
    SceneCollector scene(order, !automaticShader.shader && settings.use_depth_test.getCurVal(true), _render_keys,
                         _render_depths);
    scene.Walk(entities.pRoot.get(), filter, _render_filter_obj.Get().get());
    // The system slot's tree is never filtered by distance.
    scene.Walk(entities.pSystemEntity.get(), filter, nullptr);

    // The backlog's view text goes into its box after the walk: what it adds waits for the
    // next frame, what it moves is ordered where it now stands.
    if (entities.pBacklog && entities.pBacklog->ApplyPendingText()) scene.Retake();

    const bool depthTestIdle = OrderRenderList(order, scene.Flat());

    // The axes, the grid and the skybox never write depth.
    platform::gl::SetDepthWrites(false);
    DrawIfPresent(entities.pAxes.get());
    DrawIfPresent(entities.pGrid.get());
    if (NSkybox::AnyExists()) {
        if (const auto skybox = getObjWithNType(NType::sysSkybox)) skybox->RenderIfAlive();
    }
    platform::gl::SetDepthWrites(true);

    if (depthTestIdle) CGLState::SetDepthTestIdle(true);
    AutoShaderPass automatic(*this, automaticShader);
    for (std::size_t place = 0; place < _render_list.size(); ++place) {
        PrefetchObjectsAhead(_render_list, place);
        NObj* obj = _render_list[place];
        if (obj->getRunState() != NRunState::alive) continue;
        automatic.Before(*obj);
        // Alive as just asked: the automatic pass only binds and composites its target.
        obj->Render();
    }
    automatic.Finish();
    if (depthTestIdle) CGLState::SetDepthTestIdle(false);

    CGLState::SetDepthTest(false);
    if (CoreHelper::CoreVars().displayColliders) {
        for (const auto& obj : getObjsWithNTypes({NType::collider_rect, NType::tilemap_cg, NType::tilemap_char})) {
            NState_Abstract& state = obj->GetAbstractState();
            if (state.HasComponent<CCollider>() && state.GetComponent<CCollider>()._data.active) {
                state.GetComponent<CCollider>().RenderDebug();
            }
        }
    }
    DrawIfPresent(entities.pMouseCursor.get());
    DrawIfPresent(entities.pSystemEntity.get());
    CGLState::SetDepthTest(true);
}

}  // namespace tdl
