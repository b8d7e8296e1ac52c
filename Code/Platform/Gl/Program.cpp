/*
 * Compiles and links shader programs and sets their uniforms. Build compiles both stages and hands
 * them to Link, which yields a program only when the linker succeeds. Each SetUniform calls Use
 * first, because glUniform calls write to whichever program is current; Use goes through
 * ProgramBinding, so several values set in a row on one program cost at most one glUseProgram.
 */
#include "Platform/Gl/Program.h"

#include <GLES3/gl3.h>

#include <glm/gtc/type_ptr.hpp>

#include "Platform/Gl/GlInfoLog.h"
#include "Platform/Gl/ProgramBinding.h"

namespace tdl::platform::gl {

std::optional<Program> Program::Link(const Shader& vertex, const Shader& fragment,
                                     std::span<const AttributeBinding> attributes, std::string& error) {
    Program program(glCreateProgram());
    if (!program._name) {
        error = "cannot create a program";
        return std::nullopt;
    }
    glAttachShader(program.Id(), vertex.Id());
    glAttachShader(program.Id(), fragment.Id());
    // Bound locations take effect only at the next link, so this must come before glLinkProgram.
    for (const auto& attribute : attributes) glBindAttribLocation(program.Id(), attribute.location, attribute.name);
    glLinkProgram(program.Id());
    // A linked program keeps its own executable and no longer needs the shaders; while attached, a
    // deleted shader would stay alive in GL.
    glDetachShader(program.Id(), vertex.Id());
    glDetachShader(program.Id(), fragment.Id());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    // The log belongs to the program object, so it is fetched before `program` goes out of scope.
    error = ProgramInfoLog(program.Id());
    return std::nullopt;
}

std::optional<Program> Program::Build(std::string_view vertexSource, std::string_view fragmentSource,
                                      std::span<const AttributeBinding> attributes, std::string& error) {
    const auto vertex = Shader::Compile(ShaderStage::vertex, vertexSource, error);
    // Returning at once keeps the fragment stage from overwriting `error`.
    if (!vertex) return std::nullopt;
    const auto fragment = Shader::Compile(ShaderStage::fragment, fragmentSource, error);
    if (!fragment) return std::nullopt;
    return Link(*vertex, *fragment, attributes, error);
}

void Program::Use() const { ProgramBinding::Use(Id()); }

int Program::UniformLocation(const char* name) const { return glGetUniformLocation(Id(), name); }

void Program::SetUniform(int location, int value) const {
    Use();
    glUniform1i(location, value);
}

void Program::SetUniform(int location, unsigned value) const {
    Use();
    glUniform1ui(location, value);
}

void Program::SetUniform(int location, float value) const {
    Use();
    glUniform1f(location, value);
}

void Program::SetUniform(int location, const glm::vec2& value) const {
    Use();
    glUniform2fv(location, 1, glm::value_ptr(value));
}

void Program::SetUniform(int location, const glm::uvec2& value) const {
    Use();
    glUniform2uiv(location, 1, glm::value_ptr(value));
}

void Program::SetUniform(int location, const glm::vec4& value) const {
    Use();
    glUniform4fv(location, 1, glm::value_ptr(value));
}

void Program::SetUniform(int location, const glm::mat3& value) const {
    Use();
    // No transpose: glm stores matrices column by column, as GL reads them.
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Program::SetUniform(int location, const glm::mat4& value) const {
    Use();
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void Program::SetUniform(int location, std::span<const glm::vec4> values) const {
    Use();
    // front() of an empty span is undefined, so an empty span only makes the program current.
    if (!values.empty()) glUniform4fv(location, static_cast<GLsizei>(values.size()), glm::value_ptr(values.front()));
}

void Program::SetUniform(int location, std::span<const glm::mat4> values) const {
    Use();
    if (!values.empty()) {
        // The count is in matrices, not floats: for 20 matrices GL reads 20 * 16 = 320 floats from
        // the first one on.
        glUniformMatrix4fv(location, static_cast<GLsizei>(values.size()), GL_FALSE, glm::value_ptr(values.front()));
    }
}

}  // namespace tdl::platform::gl
