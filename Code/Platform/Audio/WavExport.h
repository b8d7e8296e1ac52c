#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tdl::platform::audio {

// The WAV file of 16-bit samples, `channels` interleaved, at `frequency` Hz; nothing when the
// encoder refuses them. Writes nothing on the error channel: the caller names its own failure.
std::optional<std::string> EncodeWav16(const std::vector<std::int16_t>& samples, int channels, int frequency);

// Encodes and writes the file atomically: true when the whole file is in place. On false
// nothing was written and one line on the error channel says why.
bool ExportWav16(const std::vector<std::int16_t>& samples, int channels, int frequency, const std::string& path);

}  // namespace tdl::platform::audio
