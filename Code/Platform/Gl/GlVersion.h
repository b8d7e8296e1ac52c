#pragma once

namespace tdl::platform::gl {

// The OpenGL ES version of the current context as major × 100 + minor × 10 (300 for
// OpenGL ES 3.0); 0 without a context.
int ContextEsVersion();

}  // namespace tdl::platform::gl
