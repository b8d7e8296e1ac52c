/*
 * Creates the shared hooks on first use, with their parts empty.
 */
#include "81.Components/Buffers/BufferHooks.h"

namespace tdl {

BufferHooks& BufferHooks::Installed() {
    static BufferHooks hooks;
    return hooks;
}

}  // namespace tdl
