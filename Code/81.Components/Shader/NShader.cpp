/*
 * Keeps what object shaders have in common: their name, their program and the object they work on.
 * The target is a plain pointer backed by a name. ReadBaseAttributes restores only the name, and
 * the first Update that finds the object binds it.
 */
#include "81.Components/Shader/NShader.h"

#include <pugixml.hpp>

#include "80.Obj/00/NObj.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Shader/ShaderLoader.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

NShader::NShader(tstring name) : _name(std::move(name)) {}

NShader::~NShader() = default;

pugi::xml_node NShader::SaveToData(pugi::xml_node& parent) const { return parent.append_child("NShader"); }

bool NShader::Update(float /*dt*/) {
    // A shader with no target name passes as well, as there is nothing to look up.
    if (m_target || m_target_name.empty()) return true;
    const std::shared_ptr<NObj> obj = SceneSide::Installed().ObjectNamed(m_target_name);
    if (!TDL_CHECK(obj)) return false;
    m_target = obj.get();
    return true;
}

NShader_SpriteImpl* NShader::GetImpl() const {
    TDL_CHECK(m_shaderfile);
    return m_shaderfile.get();
}

void NShader::SetTarget(NObj* obj) {
    m_target = obj;
    if (!obj) return;
    m_target_name = obj->getName();
    TDL_CHECK(!m_target_name.empty());
}

std::unique_ptr<NShader> NShader::CreateFromData(const pugi::xml_node& shader_node) {
    // The base class's own element carries no data to make a shader from.
    if (std::string_view(shader_node.name()) == "NShader") return nullptr;
    return LoadShaderFromData(shader_node);
}

void NShader::SaveBaseAttributes(pugi::xml_node& node) const {
    NHelperXML::appendTextAttribute(node, "_name", _name);
    // Writes the object's present name, which may differ from the one kept when it was bound.
    if (m_target) NHelperXML::appendTextAttribute(node, "m_target_name", m_target->getName());
}

void NShader::ReadBaseAttributes(const pugi::xml_node& node) {
    if (node.attribute("m_target_name")) m_target_name = NHelperXML::readTextAttribute(node, "m_target_name");
}

}  // namespace tdl
