/*
 * Blocks the calling thread until GL has completed its issued commands.
 */
#include "Platform/Gl/WaitForDrawing.h"

#include <GLES3/gl3.h>

namespace tdl::platform::gl {

void WaitForDrawing() { glFinish(); }

}  // namespace tdl::platform::gl
