#pragma once

#include <memory>
#include <unordered_map>

#include "90.Utility/Singleton/Singleton.h"
#include "90.Utility/tstring.h"
#include "Platform/Gl/AbstractProgram.h"

namespace tdl {

// The GL programs render buffers share, built once on first request and cached for the
// manager's life. GL thread only.
class CShaderMgr : public CoreUtility::Singleton<CShaderMgr> {
public:
    CShaderMgr();
    virtual ~CShaderMgr();

    // Needs OpenGL ES 3.0 (else "glsl required version ... is not supported" on the error
    // output and false); then builds every built-in program, false at the first that fails.
    bool Init();

    // The program of a built-in name ("vn_magnum_flat3d", "vn_magnum_FlatGL3D_tex",
    // "vn_NShader_SpriteAnimationImpl", "vn_NShader_GlyphImpl"); empty, after the failed
    // check "resource", for any other name, and empty with an error when a flat program does
    // not build (the engine's own programs stop the process instead).
    std::shared_ptr<platform::gl::AbstractProgram> loadShader(const tstring& name);
    // The same, as the concrete program the name stands for; empty for a wrong type.
    template <class Program>
    std::shared_ptr<Program> loadShaderAs(const tstring& name) {
        return std::dynamic_pointer_cast<Program>(loadShader(name));
    }

private:
    std::unordered_map<tstring, std::shared_ptr<platform::gl::AbstractProgram>> _programs;
};

}  // namespace tdl
