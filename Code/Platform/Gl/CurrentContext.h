#pragma once

namespace tdl::platform::gl {

// Called once a context has been made current on the calling thread: that thread becomes
// the GL thread, and what the engine remembers of GL's bindings (textures on units, the
// program in use) is forgotten, since the context may hold anything, and its largest
// texture size is remembered for the threads that decode pictures.
void AdoptCurrentContext();

}  // namespace tdl::platform::gl
