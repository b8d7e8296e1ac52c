#pragma once

#include <array>
#include <memory>
#include <unordered_map>

#include "88.Managers/ResourceMgrs/ShaderMgr/Shaders/SpriteAnimation/NShader_SpriteAnimationImpl.h"
#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"
#include "Platform/Gl/AbstractProgram.h"

namespace tdl {

class NShader_GlyphBatchImpl;
class NShader_GlyphImpl;

// The GL programs render buffers share, built once on first request and cached for the
// manager's life. GL thread only.
class CShaderMgr : public CoreUtility::Singleton<CShaderMgr> {
public:
    CShaderMgr();
    virtual ~CShaderMgr();

    // Needs OpenGL ES 3.0 (else "glsl required version ... is not supported" on the error
    // output and false); then builds every built-in program, false at the first that fails.
    bool Init();
    // Whether the programs of object effects (flowing and nine-slice images) can be made: a
    // shader manager exists and the context runs OpenGL ES 3.0.
    static bool CanMakePrograms();

    // The program of a built-in name ("vn_magnum_flat3d", "vn_magnum_FlatGL3D_tex",
    // "vn_magnum_FlatGL3D_tex_transform", "vn_NShader_SpriteAnimationImpl", "vn_NShader_GlyphImpl"); empty, after the failed
    // check "resource", for any other name, and empty with an error when a flat program does
    // not build (the engine's own programs stop the process instead).
    std::shared_ptr<platform::gl::AbstractProgram> loadShader(const tstring& name);
    // The same, as the concrete program the name stands for; empty for a wrong type.
    template <class Program>
    std::shared_ptr<Program> loadShaderAs(const tstring& name) {
        return std::dynamic_pointer_cast<Program>(loadShader(name));
    }

    // The sprite-animation program of these stages, kept at hand for the draws of every
    // sprite: with all stages it is the program of "vn_NShader_SpriteAnimationImpl". Built on
    // first request (Init builds both); null only when the named program is.
    NShader_SpriteAnimationImpl* SpriteAnimationProgram(NShader_SpriteAnimationImpl::Stages stages);
    // The program of "vn_NShader_GlyphImpl", kept at hand for the draws of every glyph.
    NShader_GlyphImpl* GlyphProgram();
    // The program that draws many glyphs at once, built on first request.
    NShader_GlyphBatchImpl* GlyphBatchProgram();

private:
    std::unordered_map<tstring, std::shared_ptr<platform::gl::AbstractProgram>> _programs;
    std::shared_ptr<NShader_SpriteAnimationImpl> _spriteAnimation;
    // The variants without every stage, by their Stages value (the entry of `all` stays empty).
    std::array<std::unique_ptr<NShader_SpriteAnimationImpl>, NShader_SpriteAnimationImpl::kStagesCount>
        _spriteAnimationVariants;
    std::shared_ptr<NShader_GlyphImpl> _glyph;
    std::unique_ptr<NShader_GlyphBatchImpl> _glyphBatch;
};

}  // namespace tdl
