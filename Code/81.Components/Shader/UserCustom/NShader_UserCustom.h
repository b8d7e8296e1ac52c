#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "81.Components/Shader/NShader.h"
#include "81.Components/Shader/ParserHold.h"

namespace tdl {

class Texture;

// A project's own fragment shader from "Shaders/" over an object: numbers of its variable
// list become the float uniforms `var<i>`, names become images made ready for drawing, and
// `time_passed_fraction` runs from 0 to 1 over the duration. It never ends by itself; a
// parser held by its sync mark goes on once the duration has passed.
class NShader_UserCustom : public NShader {
public:
    using NShader::NShader;

    // None when the parser is not in a sync line although `sync` asks for it, or when the
    // file does not build; the parser waits only for a shader that exists.
    static std::shared_ptr<NShader_UserCustom> Create(NObj* target, const tstring& file,
                                                      const std::vector<tstring>& variables, int duration, bool sync);
    static std::unique_ptr<NShader_UserCustom> CreateFromData(const pugi::xml_node& shader_node);

    // Reads and builds the file; false when it is missing or empty or does not build.
    bool Init();

    pugi::xml_node SaveToData(pugi::xml_node& parent) const override;
    bool Update(float dt) override;
    void UpdateShaderVars() override;
    void OnFinish() override { _hold.Release(); }
    void ReleaseWaitingParser() override { _hold.Release(); }

    std::int32_t ElapsedMs() const { return _elapsed; }
    float TimePassedFraction() const;

private:
    tstring _file;
    std::vector<tstring> _variables;
    std::int32_t _duration = 0;
    std::int32_t _elapsed = 0;
    ParserHold _hold;
    // The images of the variables, kept ready while the shader lives.
    std::vector<std::shared_ptr<Texture>> _images;
};

}  // namespace tdl
