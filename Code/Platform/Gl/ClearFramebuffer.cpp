/*
 * Sets the clear colour through the render state, then clears colour alone, leaving depth and
 * stencil.
 */
#include "Platform/Gl/ClearFramebuffer.h"

#include <GLES3/gl3.h>

#include "Platform/Gl/RenderState.h"

namespace tdl::platform::gl {

void ClearFramebuffer(float red, float green, float blue, float alpha) {
    SetClearColour(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace tdl::platform::gl
