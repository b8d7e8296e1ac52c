/*
 * Restores a saved shader by comparing the element's name with a fixed table and calling the
 * matching class's CreateFromData.
 */
#include "81.Components/Shader/ShaderLoader.h"

#include <pugixml.hpp>

#include <string_view>

#include "81.Components/Shader/AlphaMask/NShader_AlphaMask.h"
#include "81.Components/Shader/FadeAlphaTex/NShader_FadeAlphaTex.h"
#include "81.Components/Shader/ImageTransition/NShader_ImageTransition.h"
#include "81.Components/Shader/UserCustom/NShader_UserCustom.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

// NShader_UserCustom::CreateFromData returns a pointer to its own class; converting to the base
// here gives each row of the table the same function type.
template <class Shader>
std::unique_ptr<NShader> Load(const pugi::xml_node& node) {
    return Shader::CreateFromData(node);
}

struct Loader {
    std::string_view element;
    std::unique_ptr<NShader> (*load)(const pugi::xml_node&);
};
// A shader class without a row here cannot be loaded from a save.
constexpr Loader kLoaders[] = {
    {"NShader_AlphaMask", &Load<NShader_AlphaMask>},
    {"NShader_FadeAlphaTex", &Load<NShader_FadeAlphaTex>},
    {"NShader_ImageTransition", &Load<NShader_ImageTransition>},
    {"NShader_UserCustom", &Load<NShader_UserCustom>},
};

}  // namespace

std::unique_ptr<NShader> LoadShaderFromData(const pugi::xml_node& shader_node) {
    for (const auto& loader : kLoaders) {
        // The string_view makes this compare the text, not two pointers.
        if (shader_node.name() == loader.element) return loader.load(shader_node);
    }
    TDL_CHECK_AS_IN(false, "false", "CreateFromData");
    return nullptr;
}

}  // namespace tdl
