// libFuzzer target for the settings file: the input is Config/settings.xml of the example
// game, and the engine starts on it as the player starts it; a start-up that succeeds plays
// a few frames. A file it cannot use stops the start-up with its reason; nothing may crash,
// leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "FuzzProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tdl::fuzz::StartWithFile("Config/settings.xml", tdl::fuzz::Bytes(data, size), 5);
    return 0;
}
