#pragma once

namespace tdl::platform::gl {

// Returns once the driver has carried out every command issued on the current context.
// A window's swap waits so for its frame; a host without a window calls it in its place,
// or a software driver queues frame after frame of binned draws, with all their memory,
// while its rasterizer threads fall behind.
void WaitForDrawing();

}  // namespace tdl::platform::gl
