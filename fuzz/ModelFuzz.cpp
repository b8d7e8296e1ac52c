// Feeds arbitrary bytes to the model import: it must refuse or read them, never crash,
// read outside them or allocate beyond what their size justifies.
#include <cstdint>
#include <sstream>
#include <string_view>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Media/ModelImport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream discard;
    static tdl::platform::OutputRedirect errors(tdl::platform::OutputChannel::Error, discard);
    static tdl::platform::OutputRedirect warnings(tdl::platform::OutputChannel::Warning, discard);
    discard.str({});
    tdl::platform::ImportModel(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
