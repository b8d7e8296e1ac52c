/*
 * Saves the shaders as children of one CShaderCtrl element and rebuilds the list in the same
 * order, which is the draw order. The finish callback is not saved, so a loaded control has none.
 */
#include <pugixml.hpp>

#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"

namespace tdl {

void CShaderCtrl::SaveToData(pugi::xml_node& components) const {
    pugi::xml_node node = components.append_child("CShaderCtrl");
    for (const auto& shader : _shaders) shader->SaveToData(node);
}

std::unique_ptr<CShaderCtrl> CShaderCtrl::CreateFromData(const pugi::xml_node& component_node) {
    if (!IsOwnElement(component_node, "CShaderCtrl")) return nullptr;
    auto control = std::make_unique<CShaderCtrl>();
    for (const pugi::xml_node& child : component_node.children()) {
        // A child that yields no shader is passed over, and the others still load.
        if (auto shader = NShader::CreateFromData(child)) control->_shaders.push_back(std::move(shader));
    }
    return control;
}

}  // namespace tdl
