// libFuzzer target for the command file: the input is Config/commands.xml of the example
// game, and the engine starts on it as the player starts it; a start-up that succeeds plays
// the example's first frames with the command names the file gave. A file it cannot use
// stops the start-up with its reason; nothing may crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "FuzzProject.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tdl::fuzz::StartWithFile("Config/commands.xml", tdl::fuzz::Bytes(data, size), 5);
    return 0;
}
