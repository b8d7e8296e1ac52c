#include "Platform/Gl/ProgramBinding.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

namespace {

// Never a program's name: GL names count from 1, and 0 is "no program".
constexpr unsigned kUnknown = ~0u;

// GL thread only, as every call here.
unsigned g_inUse = kUnknown;

}  // namespace

void ProgramBinding::Use(unsigned name) {
    if (g_inUse == name) return;
    glUseProgram(name);
    g_inUse = name;
}

void ProgramBinding::Forget() { g_inUse = kUnknown; }

}  // namespace tdl::platform::gl
