/*
 * Draws a cube of six images around the scene and counts the skyboxes alive in the process. Create
 * loads the cube map before it makes the object, so a missing face leaves no half-made skybox
 * behind. CreateFromData collects the saved face paths, goes through Create and then applies the
 * saved components.
 */
#include "80.Obj/Effects/Skybox/NSkybox.h"

#include <atomic>
#include <pugixml.hpp>
#include <string>

#include "81.Components/Buffers/CCubeBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureCube.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

// Saving and loading both build the name here, so they cannot drift apart: face 3 is "filepath_3".
std::string FaceAttribute(std::size_t face) { return "filepath_" + std::to_string(face); }

// Atomic, so that the count stays right if skyboxes are made and destroyed on different threads.
std::atomic<int> gLivingSkyboxes{0};

}  // namespace

sSkybox::sSkybox() {
    EmplaceComponent<CTransform>();
    EmplaceComponent<CColour>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
}

NSkybox::NSkybox(const tstring& name) : StateObj<sSkybox>(NType::sysSkybox, name) {}

NSkybox::~NSkybox() = default;

NSkybox::Census::Census() { ++gLivingSkyboxes; }

// A copied skybox must add itself, because its destructor will take one off like any other.
NSkybox::Census::Census(const Census&) { ++gLivingSkyboxes; }

NSkybox::Census::~Census() { --gLivingSkyboxes; }

bool NSkybox::AnyExists() { return gLivingSkyboxes.load() > 0; }

std::shared_ptr<NSkybox> NSkybox::Create(const tstring& name, const std::array<tstring, kFaces>& faces) {
    auto cube = TextureCube::Load(faces);
    if (!cube) return nullptr;
    auto obj = std::make_shared<NSkybox>(name);
    obj->_objState.trimToCurLine();
    obj->_cube = std::move(cube);
    return obj;
}

void NSkybox::Render() {
    // A skybox made by the constructor alone has no cube yet and draws nothing.
    if (!_cube) return;
    if (!_buffer) _buffer = std::make_shared<CCubeBuffer>();
    _buffer->Render(*this, *_cube);
}

pugi::xml_node NSkybox::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    // Without a cube the element is still written, but holds no paths.
    if (_cube) {
        const auto paths = _cube->GetFilepaths();
        for (std::size_t face = 0; face < kFaces; ++face) {
            NHelperXML::appendTextAttribute(properties, FaceAttribute(face).c_str(), paths[face].GetText());
        }
    }
    return base;
}

std::shared_ptr<NSkybox> NSkybox::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    const pugi::xml_node properties = obj_node.child("properties");
    std::array<tstring, kFaces> faces;
    for (std::size_t face = 0; face < kFaces; ++face) {
        faces[face] = NHelperXML::readTextAttribute(properties, FaceAttribute(face).c_str());
    }
    auto obj = Create(NHelperXML::readTextAttribute(obj_node, "name"), faces);
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "CreateFromData")) return nullptr;
    // The saved components go on last, over the defaults of the new object.
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    return obj;
}

}  // namespace tdl
