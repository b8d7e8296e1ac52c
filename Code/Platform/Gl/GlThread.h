#pragma once

namespace tdl::platform::gl {

// The one thread that makes GL calls: the thread that made the engine's context current.
// GL objects released on any other thread queue their names for that thread instead of
// deleting them there, where no context is current.
void AdoptGlThread();
bool IsGlThread();

}  // namespace tdl::platform::gl
