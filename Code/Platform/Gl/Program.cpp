#include "Platform/Gl/Program.h"

#include <GLES3/gl3.h>

#include "Platform/Gl/GlInfoLog.h"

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
    for (const auto& attribute : attributes) glBindAttribLocation(program.Id(), attribute.location, attribute.name);
    glLinkProgram(program.Id());
    glDetachShader(program.Id(), vertex.Id());
    glDetachShader(program.Id(), fragment.Id());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Id(), GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE) return program;
    error = ProgramInfoLog(program.Id());
    return std::nullopt;
}

std::optional<Program> Program::Build(std::string_view vertexSource, std::string_view fragmentSource,
                                      std::span<const AttributeBinding> attributes, std::string& error) {
    const auto vertex = Shader::Compile(ShaderStage::vertex, vertexSource, error);
    if (!vertex) return std::nullopt;
    const auto fragment = Shader::Compile(ShaderStage::fragment, fragmentSource, error);
    if (!fragment) return std::nullopt;
    return Link(*vertex, *fragment, attributes, error);
}

void Program::Use() const { glUseProgram(Id()); }

int Program::UniformLocation(const char* name) const { return glGetUniformLocation(Id(), name); }

}  // namespace tdl::platform::gl
