#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/NShader_SpriteImpl.h"
#include "90.Utility/tstring.h"

namespace tdl {

// A project's own fragment shader over the sprite vertex stage: the object's texture as
// `texture_original` (unit 0), the progress as `time_passed_fraction`, and float uniforms
// by name (`var0`, `var1`, ...), whose locations are cached once found.
class NShader_UserCustomImpl : public NShader_SpriteImpl {
public:
    static constexpr int kObjectUnit = 0;

    // The program of the file's text as it stands; null, with the compiler's or linker's
    // message logged, when it does not build (a link failure is also a failed check).
    static std::unique_ptr<NShader_UserCustomImpl> Create(const tstring& name, const std::string& source);

    void bindTexture(const platform::gl::Texture2D& texture) const override;
    void SetTimePassedFraction(float fraction) const;
    // Sets the float uniform of that name; nothing when the program has none.
    void SetFloat(const std::string& uniform, float value);

    const tstring name;

private:
    NShader_UserCustomImpl(const tstring& name, platform::gl::Program program);

    int _timePassedFraction;
    std::unordered_map<std::string, int> _locations;
};

}  // namespace tdl
