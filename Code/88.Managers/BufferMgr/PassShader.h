#pragma once

namespace tdl {

// An object shader as a sprite pass draws through it: right before each draw it loads its
// program's uniforms and binds the textures the program samples besides the object's own
// (texture units are shared by every program).
class PassShader {
public:
    virtual void UpdateShaderVars() = 0;
    virtual void BindTextures() const = 0;

protected:
    ~PassShader() = default;
};

}  // namespace tdl
