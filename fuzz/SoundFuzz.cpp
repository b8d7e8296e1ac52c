// libFuzzer target for the sound decoder: byte 0 names the kind the file is taken for (its
// extension: OGG, WAV, MP3 or FLAC), the rest is the file. Any bytes are refused or decoded
// into whole frames of the format answered, without a crash, a leak or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

#include "Platform/Audio/AudioDecoder.h"
#include "Platform/Debug/OutputChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tdl::platform::audio;
    static std::ostringstream discard;
    static tdl::platform::OutputRedirect errors(tdl::platform::OutputChannel::Error, discard);
    discard.str({});
    if (size == 0) return 0;
    constexpr AudioFileKind kKinds[] = {AudioFileKind::ogg, AudioFileKind::wav, AudioFileKind::mp3,
                                        AudioFileKind::flac};
    DecodedAudio decoded;
    const bool read = DecodeAudio(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1),
                                  kKinds[data[0] % std::size(kKinds)], decoded);
    const std::size_t frameBytes =
        static_cast<std::size_t>(ChannelsOf(decoded.format) * BitsOf(decoded.format) / 8);
    if (read && decoded.bytes.size() % frameBytes != 0) std::abort();
    return 0;
}
