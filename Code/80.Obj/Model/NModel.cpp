/*
 * Makes 3D model objects from files, draws them, and writes them to and restores them from saved
 * data. Create turns the script path into a file path, takes the shared buffer for that file and
 * updates the object once before handing it out. Render passes that buffer the object itself and
 * the light flag of its state. CreateFromData goes through Create again with the saved name and
 * path, then applies the saved object data and at last the light flag.
 */
#include "80.Obj/Model/NModel.h"

#include <pugixml.hpp>

#include "81.Components/Buffers/CModelBuffer.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// One model unit is drawn as this many scene units at a scale of 100%.
constexpr float kModelUnitScale = 100.f;
constexpr const wchar_t* kModelsFolder = L"Models/";

}  // namespace

sModel::sModel() {
    EmplaceComponent<CRenderable>();
    EmplaceComponent<CTransform>()->SetScaleMultiplier(kModelUnitScale);
    EmplaceComponent<CColour>();
    EmplaceComponent<CPlayable>(PlayState::playing);
    EmplaceComponent<CTweenCtrl>();
    EmplaceComponent<CShaderCtrl>();
}

NModel::NModel(const tstring& name) : StateObj<sModel>(NType::model, name) {}

NModel::~NModel() = default;

std::shared_ptr<NModel> NModel::Create(const tstring& name, const tstring& path) {
    auto obj = std::make_shared<NModel>(name);
    obj->_objState.trimToCurLine();
    const NFilepath file = NFilepath::CreateFromScriptPath(kModelsFolder, path);
    if (file.IsEmpty() || !CBufferMgr::Exists()) {
        LogOrPrint("could not create model", LOG_ERROR);
        return nullptr;
    }
    // A file that makes no model has been reported by its load, with the file and why.
    obj->_buffer = CModelBuffer::Shared(file.GetText());
    if (!obj->_buffer) return nullptr;
    obj->Update();
    return obj;
}

void NModel::Render() {
    _objState.trimToCurLine();
    // A model constructed directly, without Create, holds no buffer and draws nothing.
    if (_buffer) _buffer->Render(*this, GetState()._light_apply);
}

pugi::xml_node NModel::SaveObjToData(pugi::xml_node& obj_node) {
    pugi::xml_node base = NObj::SaveObjToData(obj_node);
    pugi::xml_node properties = obj_node.append_child("properties");
    // The path is asked of the buffer, because the object keeps no copy of it; with no buffer the
    // text is empty.
    NHelperXML::appendTextAttribute(properties, "filepath", _buffer ? _buffer->getFilepath().GetText() : tstring());
    properties.append_attribute("_light_apply") = GetState()._light_apply;
    return base;
}

std::shared_ptr<NModel> NModel::CreateFromData(const pugi::xml_node& obj_node) {
    if (!TDL_CHECK_AS_IN(!obj_node.empty(), "obj_node", "CreateFromData")) return nullptr;
    // pugixml answers a missing child with an empty node whose attributes read as defaults, so no
    // separate test for "properties" is needed to read the light flag.
    const pugi::xml_node properties = obj_node.child("properties");
    auto obj =
        Create(NHelperXML::readTextAttribute(obj_node, "name"), NHelperXML::readTextAttribute(properties, "filepath"));
    if (!TDL_CHECK_AS_IN(obj != nullptr, "obj", "CreateFromData")) return nullptr;
    if (!TDL_CHECK_AS_IN(obj->InitFromData(obj_node), "obj->InitFromData(obj_node)", "CreateFromData")) return nullptr;
    obj->_objState.trimToCurLine();
    // A save without the attribute loads with lights not acting on the model.
    obj->GetState(NStateGetMethod::PUSH)._light_apply = properties.attribute("_light_apply").as_bool(false);
    return obj;
}

}  // namespace tdl
