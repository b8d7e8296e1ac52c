/*
 * Draws one object through the picture of another. The shader's name picks the program; after
 * that, Update makes sure the mask object is there and alive and hands colour, sizes and matrices
 * to the program, while BindTextures binds the two textures that the last refresh kept. A true
 * from Update means that the effect is over. A shader read from a save knows its mask by name
 * alone, so a search must find the object before the values can be refreshed.
 */
#include "81.Components/Shader/AlphaMask/NShader_AlphaMask.h"

#include <pugixml.hpp>

#include <glm/gtc/matrix_inverse.hpp>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/NState_Abstract.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/AlphaMask/NShader_AlphaMaskImpl.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {

constexpr const wchar_t* kMultiply = L"vn_alphaMask";
constexpr const wchar_t* kInverse = L"vn_alphaMask_inverse";

glm::vec2 SizeOf(const Texture& texture) {
    const auto size = texture.getTextureSize();
    return {static_cast<float>(size.x), static_cast<float>(size.y)};
}

}  // namespace

std::shared_ptr<NShader_AlphaMask> NShader_AlphaMask::Create(NObj* target, const std::shared_ptr<NObj>& maskObj,
                                                             std::int32_t applyType) {
    if (!TDL_CHECK(target)) return nullptr;
    NState_Abstract& state = target->GetAbstractState();
    if (!ObjectPictures::HoldsPictures(state) || !state.HasComponent<CRenderable>() || !state.HasComponent<CColour>() ||
        !state.HasComponent<CTransform>()) {
        LogOrPrint(fmt::format(L"NShader_AlphaMask cannot apply to target: {}", target->getName()), LOG_ERROR);
        return nullptr;
    }
    if (!maskObj) {
        LogOrPrint(fmt::format(L"NShader_AlphaMask needs a mask object: {}", target->getName()), LOG_ERROR);
        return nullptr;
    }
    // Name and apply type must agree, because the program is chosen by the name while the type is
    // kept as a separate number: 0 goes with vn_alphaMask, 1 or -1 with vn_alphaMask_inverse.
    auto shader = std::make_shared<NShader_AlphaMask>(applyType != 0 ? kInverse : kMultiply);
    shader->SetTarget(target);
    shader->mask = maskObj;
    // The name is kept beside the pointer because it is what a save stores.
    shader->mask_name = maskObj->getName();
    shader->apply_type = applyType;
    if (!shader->BuildProgram()) return nullptr;
    return shader;
}

const std::string& NShader_AlphaMask::GetShaderFile(const tstring& name) {
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const std::string none;
    if (name == kMultiply) return NShader_AlphaMaskImpl::MultiplySource();
    if (name == kInverse) return NShader_AlphaMaskImpl::InverseSource();
    TDL_CHECK(false);
    return none;
}

bool NShader_AlphaMask::BuildProgram() {
    const std::string& source = GetShaderFile(_name);
    if (source.empty()) return false;
    m_shaderfile = std::make_shared<NShader_AlphaMaskImpl>(_name, source);
    return true;
}

bool NShader_AlphaMask::Update(float dt) {
    // A false here means "not ended", so CShaderCtrl keeps the shader in its list and calls it
    // again at its next update.
    if (!NShader::Update(dt)) return false;
    // A shader from Create already holds its mask, so this search serves the loaded ones. When it
    // fails the shader stays listed and searches again at the next update; once it succeeds the
    // pointer is kept and the search is not repeated.
    if (!mask && !mask_name.empty()) {
        const auto result = SceneSide::Installed().SearchByName(mask_name, {NType::mask});
        if (!TDL_CHECK_AS(result && result->valid && result->found, "result.is_valid_search && result.foundEntity")) {
            return false;
        }
        mask = result->found;
    }
    // Without a mask object (a save with no mask name) the shader ends as with a dead mask.
    if (!mask || mask->getRunState() != NRunState::alive) return true;
    UpdateShaderVars();
    return false;
}

void NShader_AlphaMask::UpdateShaderVars() {
    auto* program = dynamic_cast<NShader_AlphaMaskImpl*>(m_shaderfile.get());
    if (!program || !m_target || !mask) return;
    NState_Abstract& target = m_target->GetAbstractState();
    NState_Abstract& maskState = mask->GetAbstractState();
    program->SetColour(WorldColourOf(target));
    const auto maskPicture = ObjectPictures::Current(maskState);
    const auto targetPicture = ObjectPictures::Current(target);
    // Both textures are fetched anew at each refresh, so a changed picture is followed. A missing
    // picture clears the pointer, and BindTextures then skips that texture.
    _maskTexture = maskPicture ? maskPicture->texture : nullptr;
    _targetTexture = targetPicture ? targetPicture->texture : nullptr;
    // The sizes below need both textures. Without one of them the mask values are not loaded,
    // though the colour has already been set.
    if (!_maskTexture || !_targetTexture) return;
    MaskValues values;
    values.maskSize = SizeOf(*_maskTexture);
    values.targetSize = SizeOf(*_targetTexture);
    values.maskAlpha = WorldColourOf(maskState).a;
    values.targetWvp = ObjectWvp(target);
    // The two matrices work as a pair: the target's takes one of its points to clip space, and the
    // inverse of the mask's takes that position back into the mask's own space. If both objects
    // had the same matrix, the two would cancel out and the point would come back unchanged.
    values.inverseMaskWvp = glm::inverse(ObjectWvp(maskState));
    program->Mask().Load(program->GlProgram(), values);
}

void NShader_AlphaMask::BindTextures() const {
    const auto* program = dynamic_cast<const NShader_AlphaMaskImpl*>(m_shaderfile.get());
    if (!program) return;
    if (_maskTexture) {
        // The texture object may have nothing to render and give null; then nothing is bound for
        // it, and the other texture is still tried.
        if (const auto* texture = _maskTexture->getTextureToRender()) program->bindMaskTexture(*texture);
    }
    if (_targetTexture) {
        if (const auto* texture = _targetTexture->getTextureToRender()) program->bindTexture(*texture);
    }
}

pugi::xml_node NShader_AlphaMask::SaveToData(pugi::xml_node& parent) const {
    pugi::xml_node node = parent.append_child("NShader_AlphaMask");
    SaveBaseAttributes(node);
    NHelperXML::appendTextAttribute(node, "mask_name", mask_name);
    node.append_attribute("apply_type") = apply_type;
    return node;
}

std::unique_ptr<NShader_AlphaMask> NShader_AlphaMask::CreateFromData(const pugi::xml_node& shader_node) {
    // The string_view makes this a comparison of the text; two plain char pointers would be
    // compared by address.
    const bool own = std::string_view(shader_node.name()) == "NShader_AlphaMask";
    if (!TDL_CHECK_AS(own, "tstring(shader_node.name()) == L\"NShader_AlphaMask\"")) return nullptr;
    auto obj = std::make_unique<NShader_AlphaMask>(NHelperXML::readTextAttribute(shader_node, "_name"));
    obj->ReadBaseAttributes(shader_node);
    obj->mask_name = NHelperXML::readTextAttribute(shader_node, "mask_name");
    obj->apply_type = shader_node.attribute("apply_type").as_int();
    // The program follows the saved name; a name of no mask is refused before building.
    if (!TDL_CHECK(obj->BuildProgram())) return nullptr;
    return obj;
}

}  // namespace tdl
