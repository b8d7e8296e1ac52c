#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <string>

#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Shader.h"

namespace tdl::platform::gl {

// A linked GL program.
class Program {
public:
    struct AttributeBinding {
        unsigned location;
        const char* name;
    };

    // Binds the attributes to their locations and links; nothing with the linker's log in
    // `error` on failure.
    static std::optional<Program> Link(const Shader& vertex, const Shader& fragment,
                                       std::span<const AttributeBinding> attributes, std::string& error);
    // Compiles both stages and links.
    static std::optional<Program> Build(std::string_view vertexSource, std::string_view fragmentSource,
                                        std::span<const AttributeBinding> attributes, std::string& error);

    void Use() const;
    // -1 when the program has no active uniform of that name.
    int UniformLocation(const char* name) const;
    unsigned Id() const { return _name.Id(); }

    // Uniform values; each makes the program current first. A location of -1 is ignored,
    // as GL ignores it.
    void SetUniform(int location, int value) const;
    void SetUniform(int location, unsigned value) const;
    void SetUniform(int location, float value) const;
    void SetUniform(int location, const glm::vec2& value) const;
    void SetUniform(int location, const glm::uvec2& value) const;
    void SetUniform(int location, const glm::vec4& value) const;
    void SetUniform(int location, const glm::mat3& value) const;
    void SetUniform(int location, const glm::mat4& value) const;
    void SetUniform(int location, std::span<const glm::vec4> values) const;
    void SetUniform(int location, std::span<const glm::mat4> values) const;

private:
    explicit Program(unsigned name) : _name(name) {}

    GlName<GlNameKind::program> _name;
};

}  // namespace tdl::platform::gl
