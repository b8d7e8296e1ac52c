/*
 * Turns GLSL ES source into a compiled shader object. Compile passes the text through
 * PrepareSource, hands it to GL and returns either the shader or the compiler's log.
 */
#include "Platform/Gl/Shader.h"

#include <GLES3/gl3.h>

#include "Platform/Gl/GlInfoLog.h"

namespace tdl::platform::gl {

namespace {
constexpr std::string_view kDualVersionMark = "//#version 100";
constexpr std::string_view kVersionLine = "#version 300 es\n";
}  // namespace

std::string Shader::PrepareSource(std::string_view source) {
    std::string prepared;
    // GLSL wants the version directive first; the mark itself starts with "//", so after the added
    // line it is just a comment.
    if (source.starts_with(kDualVersionMark)) prepared = kVersionLine;
    prepared += source;
    return prepared;
}

std::optional<Shader> Shader::Compile(ShaderStage stage, std::string_view source, std::string& error) {
    Shader shader(glCreateShader(stage == ShaderStage::vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER));
    if (!shader._name) {
        error = "cannot create a shader";
        return std::nullopt;
    }
    const std::string prepared = PrepareSource(source);
    const char* text = prepared.c_str();
    const GLint length = static_cast<GLint>(prepared.size());
    glShaderSource(shader.Id(), 1, &text, &length);
    glCompileShader(shader.Id());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.Id(), GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    // The log is read while the local shader still owns its name.
    error = ShaderInfoLog(shader.Id());
    return std::nullopt;
}

}  // namespace tdl::platform::gl
