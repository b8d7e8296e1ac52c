/*
 * Keeps a light as an object with components and draws a wireframe marker where it stands. Create
 * runs one Update so that the new object's state is current before its first frame. Render needs a
 * view projection from the scene and an existing GL state, and draws nothing without them.
 */
#include "80.Obj/Lights/NLight.h"

#include <pugixml.hpp>

#include "80.Obj/00/SceneSide.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/RenderMgr/GLState/GLState.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

constexpr float kFullScale = 100.f;
// The marker: a unit quad ten units wide, in red.
constexpr float kMarkerSize = 10.f;
constexpr CoreMath::Colour kMarkerColour{255, 0, 0, 255};

}  // namespace

sLight::sLight() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
}

NLight::NLight(const tstring& name) : StateObj<sLight>(NType::light, name) {}

std::shared_ptr<NLight> NLight::Create(const tstring& name) {
    auto obj = std::make_shared<NLight>(name);
    obj->_objState.trimToCurLine();
    obj->Update();
    return obj;
}

void NLight::Update() {
    UpdateState();
    _objState.trimToCurLine();
}

void NLight::Render() {
    sLight& state = GetState();
    CTransform& transform = state.GetComponent<CTransform>();
    // Sets the object's own scale back to full before the world matrix is taken, so that it cannot
    // change the marker's size. The value is written to the state and stays there after the draw.
    transform.SetScale({kFullScale, kFullScale, kFullScale});
    // The camera relationship selects which view the marker is projected with.
    const int relationship = static_cast<int>(state.GetComponent<CRenderable>()._camera_relationship);
    const std::optional<CoreMath::Matrix4> viewProjection = SceneSide::Installed().ViewProjection(relationship);
    if (!viewProjection || !CGLState::Exists()) return;
    // The factors apply from right to left: the unit quad grows to ten units, is placed by the
    // object's transform and is then projected.
    CGLState::GetInstance().RenderWireframe(*viewProjection * transform.GetTransformWorld() *
                                                CoreMath::Matrix4::Scaling({kMarkerSize, kMarkerSize, kMarkerSize}),
                                            kMarkerColour, false);
}

pugi::xml_node NLight::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    _objState.trimToCurLine();
    // A light has no settings beyond its components, so its element stays empty.
    obj_node.append_child("properties");
    return base;
}

std::shared_ptr<NLight> NLight::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    auto obj = std::make_shared<NLight>(NHelperXML::readTextAttribute(obj_node, "name"));
    obj->_objState.trimToCurLine();
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    return obj;
}

}  // namespace tdl
