/*
 * Passes the saving and loading of the settings' shader on to NShader, so that its element has the
 * same form as any object shader's, through one instance kept per process.
 */
#include "81.Components/Shader/NShaderAutoData.h"

#include <pugixml.hpp>

#include "81.Components/Shader/NShader.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

void NShaderAutoData::Save(const NShader& shader, pugi::xml_node& into) { shader.SaveToData(into); }

std::shared_ptr<NShader> NShaderAutoData::FromData(const pugi::xml_node& element) {
    return NShader::CreateFromData(element);
}

void NShaderAutoData::InstallForGood() { AutoShaderData::Install(&platform::ProcessState::Get<NShaderAutoData>()); }

}  // namespace tdl
