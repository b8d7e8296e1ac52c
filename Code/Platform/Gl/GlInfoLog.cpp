/*
 * Reads shader and program logs through one template, as GL's calls for the two differ only in
 * name.
 */
#include "Platform/Gl/GlInfoLog.h"

#include <GLES3/gl3.h>

#include <vector>

namespace tdl::platform::gl {

namespace {

template <class GetLength, class GetLog>
std::string ReadInfoLog(unsigned object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the closing zero and is 0 without a log; the single zeroed byte then
    // gives an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

}  // namespace

std::string ShaderInfoLog(unsigned shader) { return ReadInfoLog(shader, glGetShaderiv, glGetShaderInfoLog); }

std::string ProgramInfoLog(unsigned program) { return ReadInfoLog(program, glGetProgramiv, glGetProgramInfoLog); }

}  // namespace tdl::platform::gl
