#pragma once

namespace tdl::platform::gl {

// Clears the colour of the framebuffer bound for drawing on the current context; channels
// from 0 to 1.
void ClearFramebuffer(float red, float green, float blue, float alpha);

}  // namespace tdl::platform::gl
