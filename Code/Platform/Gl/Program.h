#pragma once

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

private:
    explicit Program(unsigned name) : _name(name) {}

    GlName<GlNameKind::program> _name;
};

}  // namespace tdl::platform::gl
