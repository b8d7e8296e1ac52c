/*
 * Wraps a fragment shader supplied as text in a sprite program. Create builds it over the shared
 * vertex stage and reports failure by null, so a constructed object always holds a linked program.
 * After that, the setters pass the texture, the progress and named floats to it.
 */
#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/UserCustom/NShader_UserCustomImpl.h"

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteImpl/BuiltInGlsl.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Gl/Texture2D.h"

namespace tdl {

namespace {
constexpr std::size_t kInitialBuckets = 8;
}  // namespace

// The base takes over the program before the members are initialised, so Uniform can already be
// used for _timePassedFraction.
NShader_UserCustomImpl::NShader_UserCustomImpl(const tstring& shaderName, platform::gl::Program program)
    : NShader_SpriteImpl(std::move(program)), name(shaderName), _timePassedFraction(Uniform("time_passed_fraction")) {
    _locations.rehash(kInitialBuckets);
    _locations.max_load_factor(1.f);
    InitBaseUniforms();
    SetSampler("texture_original", kObjectUnit);
}

std::unique_ptr<NShader_UserCustomImpl> NShader_UserCustomImpl::Create(const tstring& shaderName,
                                                                       const std::string& source) {
    std::string error;
    bool linkFailed = false;
    auto program = BuildExternal(BuiltInGlsl::kSpriteVertex, source, error, linkFailed);
    if (!program) {
        LogOrPrint(fmt::format(L"shader '{}' does not build: {}", shaderName, NHelper::utf8ToWideEscaped(error)),
                   LOG_ERROR);
        // Holds for a compile error, so only a link failure trips the check; both have been logged
        // by then and both return null.
        const bool linked = !linkFailed;
        TDL_CHECK_AS(linked, "shader->link()");
        return nullptr;
    }
    // Plain `new`, because std::make_unique cannot reach the private constructor.
    return std::unique_ptr<NShader_UserCustomImpl>(new NShader_UserCustomImpl(shaderName, std::move(*program)));
}

void NShader_UserCustomImpl::bindTexture(const platform::gl::Texture2D& texture) const { texture.Bind(kObjectUnit); }

void NShader_UserCustomImpl::SetTimePassedFraction(float fraction) const { Set(_timePassedFraction, fraction); }

void NShader_UserCustomImpl::SetFloat(const std::string& uniform, float value) {
    auto found = _locations.find(uniform);
    if (found == _locations.end()) {
        const int location = Uniform(uniform.c_str());
        // A missing name is not cached, so each call with it asks the program again.
        if (location < 0) return;
        found = _locations.emplace(uniform, location).first;
    }
    Set(found->second, value);
}

}  // namespace tdl
