#pragma once

#include <string>

namespace tdl::platform::gl {

// What the compiler said about a shader, or the linker about a program.
std::string ShaderInfoLog(unsigned shader);
std::string ProgramInfoLog(unsigned program);

}  // namespace tdl::platform::gl
