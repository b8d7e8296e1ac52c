#pragma once

#include <memory>
#include <string>

#include "81.Components/Shader/NShader.h"
#include "81.Components/Shader/ParserHold.h"

namespace tdl {

class Texture;

// An object fading in ("vn_fadein_alpha") or out ("vn_fadeout_alpha") through a rule image:
// each pixel shows or vanishes as the soft band of width `vague` passes its rule value.
// A fade-out ends with the target's alpha at 0 and the target destroyed.
class NShader_FadeAlphaTex : public NShader {
public:
    using NShader::NShader;

    // A fade of `duration` ms (0 outside play mode), held by the parsing parser with `sync`;
    // none, with "NShader_FadeAlphaTex CreateFadein failed" (or ...Fadeout...) logged, when
    // it cannot be made.
    static std::shared_ptr<NShader_FadeAlphaTex> CreateFadein(NObj* target, const tstring& mask, float vague,
                                                              int duration, bool sync);
    static std::shared_ptr<NShader_FadeAlphaTex> CreateFadeout(NObj* target, const tstring& mask, float vague,
                                                               int duration, bool sync);
    // The shader of a saved element; null after a failed check.
    static std::unique_ptr<NShader_FadeAlphaTex> CreateFromData(const pugi::xml_node& shader_node);

    bool Init(NObj* target, const tstring& mask, float vague, int duration, bool sync);
    // The fragment text of a fade name; empty after the failed check "false" for another.
    static const std::string& GetShaderFile(const tstring& name);
    // Builds the program of the shader's name; false for a name of no fade.
    bool create_shader();

    pugi::xml_node SaveToData(pugi::xml_node& parent) const override;
    bool Update(float dt) override;
    void UpdateShaderVars() override;
    void OnFinish() override;
    void BindTextures() const override;
    void ReleaseWaitingParser() override { _hold.Release(); }

    // p: the passed fraction, 1 for a fade of no length.
    float Progress() const;
    float PassedMs() const { return passed_ms; }

private:
    static std::shared_ptr<NShader_FadeAlphaTex> Create(const tstring& name, const wchar_t* failure, NObj* target,
                                                        const tstring& mask, float vague, int duration, bool sync);

    tstring alpha_texture_name_in_images;
    float vague = 0.f;
    float duration_ms = 0.f;
    float passed_ms = 0.f;
    ParserHold _hold;
    std::shared_ptr<Texture> _rule;
};

}  // namespace tdl
