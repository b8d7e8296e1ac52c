#pragma once

#include "00.Core/VNState/AutoShaderData.h"

namespace tdl {

// The settings' automatic shader, saved and made again as every object shader is. Whoever
// makes the shader manager installs it for good (the core at its start-up), as a shader kept
// in the settings outlives the manager.
class NShaderAutoData final : public AutoShaderData {
public:
    void Save(const NShader& shader, pugi::xml_node& into) override;
    std::shared_ptr<NShader> FromData(const pugi::xml_node& element) override;

    // Installs the process's one instance.
    static void InstallForGood();
};

}  // namespace tdl
