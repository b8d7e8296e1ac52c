#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Gl/AbstractProgram.h"
#include "Platform/Gl/Program.h"

namespace tdl {

namespace platform::gl {
class Texture2D;
}

// The base of the engine's textured-quad programs: GLSL ES 3.00 programs with the uniforms
// `transformationProjectionMatrix` and `colour`, vertex positions at attribute 0 and
// texture coordinates at attribute 1. GL thread only.
class NShader_SpriteImpl : public platform::gl::AbstractProgram {
public:
    static constexpr unsigned kPositionLocation = 0;
    static constexpr unsigned kTextureCoordinatesLocation = 1;

    ~NShader_SpriteImpl() override;

    // Hands the program the object's own texture; each program binds it to its first unit.
    // The base binds nothing: a program that draws no object texture was asked for one.
    virtual void bindTexture(const platform::gl::Texture2D& texture) const;

    void SetTransformationProjectionMatrix(const glm::mat4& matrix) const;
    // Channels 0..1.
    void SetColour(const glm::vec4& colour) const;
    const platform::gl::Program& GlProgram() const { return _program; }

    // Compiles and links a program of the engine's own; a program that is not built stops
    // the process (as does a context without OpenGL ES 3.0), since the engine cannot draw
    // without it. The error output names the failed step.
    static platform::gl::Program BuildBuiltIn(std::string_view vertexSource, std::string_view fragmentSource);
    // A program from outside (a user's file): nothing, with the compiler's or linker's log in
    // `error` and `linkFailed` telling which, when it does not build. Stops the process only
    // without OpenGL ES 3.0.
    static std::unique_ptr<platform::gl::Program> BuildExternal(std::string_view vertexSource,
                                                                std::string_view fragmentSource, std::string& error,
                                                                bool& linkFailed);

protected:
    explicit NShader_SpriteImpl(platform::gl::Program program);

    // Looks up `transformationProjectionMatrix` and `colour`.
    void InitBaseUniforms();
    int Uniform(const char* name) const { return _program.UniformLocation(name); }
    void SetSampler(const char* name, int unit) const;
    template <class T>
    void Set(int location, const T& value) const {
        _program.SetUniform(location, value);
    }
    // Sends the value unless it is the one this setter sent last: a uniform keeps its value,
    // and one that only a setter of the class reaches cannot have changed meanwhile. Most
    // sprites of a frame share these values.
    template <class T>
    void SetChanged(int location, const T& value, std::optional<T>& sent) const {
        if (sent && *sent == value) return;
        Set(location, value);
        sent = value;
    }

private:
    platform::gl::Program _program;
    int _transformationProjectionMatrix = -1;
    int _colour = -1;
    mutable std::optional<glm::vec4> _sentColour;
};

}  // namespace tdl
