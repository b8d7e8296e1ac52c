#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "81.Components/Shader/NShader.h"
#include "81.Components/Shader/ParserHold.h"

namespace tdl {

class Texture;

// An image object's picture changing into another of the same size: a cross-fade
// ("vn_imageTransition") or a wipe through a rule image ("vn_imageTransition_alpha"). At
// its end the destination becomes the object's picture for good.
class NShader_ImageTransition : public NShader {
public:
    using NShader::NShader;

    // None when the target holds no pictures, the destination cannot be drawn over the
    // target's picture, or a sync line is asked for outside one.
    static std::shared_ptr<NShader_ImageTransition> Create(NObj* target, const tstring& destination,
                                                           const tstring& rule, std::int32_t duration, bool sync);
    static std::unique_ptr<NShader_ImageTransition> CreateFromData(const pugi::xml_node& shader_node);
    // The fragment text of a transition name; empty after the failed check "false" for
    // another.
    static const std::string& GetShaderFile(const tstring& name);

    // Builds the program and checks the destination against the target's picture.
    bool Init();

    pugi::xml_node SaveToData(pugi::xml_node& parent) const override;
    bool Update(float dt) override;
    void UpdateShaderVars() override;
    void OnFinish() override;
    void BindTextures() const override;
    void ReleaseWaitingParser() override { _hold.Release(); }

    std::int32_t PassedMs() const { return passed_ms; }
    float TimePassedFraction() const;

private:
    // Builds the program of the shader's name; false for a name of no transition.
    bool BuildProgram();
    // The destination's texture: the image of that name, or an animation's first image.
    std::shared_ptr<Texture> DestinationTexture() const;

    tstring dest_texture_name_in_images;
    tstring alpha_texture_name_in_images;
    std::int32_t duration_ms = 0;
    std::int32_t passed_ms = 0;
    ParserHold _hold;
    std::shared_ptr<Texture> _original;
    std::shared_ptr<Texture> _destination;
    std::shared_ptr<Texture> _rule;
};

}  // namespace tdl
