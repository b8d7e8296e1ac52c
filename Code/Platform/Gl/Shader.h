#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Gl/GlName.h"

namespace tdl::platform::gl {

enum class ShaderStage { vertex, fragment };

// A compiled GLSL ES shader stage.
class Shader {
public:
    // Sources written for both GLSL ES 1.00 and 3.00 start with "//#version 100"; they get
    // "#version 300 es" in front. Other sources are compiled as they are.
    static std::string PrepareSource(std::string_view source);

    // Needs a current context; nothing with the compiler's log in `error` on failure.
    static std::optional<Shader> Compile(ShaderStage stage, std::string_view source, std::string& error);

    unsigned Id() const { return _name.Id(); }

private:
    explicit Shader(unsigned name) : _name(name) {}

    GlName<GlNameKind::shader> _name;
};

}  // namespace tdl::platform::gl
