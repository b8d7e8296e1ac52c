#pragma once

#include <string>
#include <vector>

namespace tdl::platform::gl {

// GL error codes as GL numbers them.
enum class GlError : unsigned {
    invalidEnum = 0x0500,
    invalidValue = 0x0501,
    invalidOperation = 0x0502,
    outOfMemory = 0x0505,
    invalidFramebufferOperation = 0x0506,
};

// Takes every pending error off the current context, oldest first. Errors injected for a
// test come first.
std::vector<GlError> DrainGlErrors();

// "GL_OUT_OF_MEMORY", or the number in hexadecimal for a code outside the enum.
std::string GlErrorName(GlError error);

// The test seam: the next DrainGlErrors reports this error as if GL had raised it.
void InjectGlError(GlError error);

}  // namespace tdl::platform::gl
