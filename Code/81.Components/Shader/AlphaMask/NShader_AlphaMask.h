#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "81.Components/Shader/NShader.h"

namespace tdl {

class Texture;

// An image object drawn through a mask object: it keeps only what falls inside the mask's
// picture ("vn_alphaMask"), or loses exactly that ("vn_alphaMask_inverse"). It ends once
// the mask object is no longer alive.
class NShader_AlphaMask : public NShader {
public:
    using NShader::NShader;

    // None for no target (the failed check "target"), for a target without pictures, colour,
    // renderable and transform ("NShader_AlphaMask cannot apply to target: {}"), and for no
    // mask object ("NShader_AlphaMask needs a mask object: {}").
    static std::shared_ptr<NShader_AlphaMask> Create(NObj* target, const std::shared_ptr<NObj>& mask,
                                                     std::int32_t applyType);
    static std::unique_ptr<NShader_AlphaMask> CreateFromData(const pugi::xml_node& shader_node);
    // The fragment text of a mask name; empty after the failed check "false" for another.
    static const std::string& GetShaderFile(const tstring& name);

    pugi::xml_node SaveToData(pugi::xml_node& parent) const override;
    bool Update(float dt) override;
    void UpdateShaderVars() override;
    void BindTextures() const override;

    const tstring& MaskName() const { return mask_name; }
    const std::shared_ptr<NObj>& MaskObject() const { return mask; }
    // 0 keeps what falls inside the mask, any other value what falls outside.
    std::int32_t ApplyType() const { return apply_type; }

private:
    // Builds the program of the shader's name; false for a name of no mask.
    bool BuildProgram();

    std::shared_ptr<NObj> mask;
    tstring mask_name;
    std::int32_t apply_type = 0;
    std::shared_ptr<Texture> _maskTexture;
    std::shared_ptr<Texture> _targetTexture;
};

}  // namespace tdl
