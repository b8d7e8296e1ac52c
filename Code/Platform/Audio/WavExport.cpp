/*
 * Interleaved 16-bit samples become a WAV file in memory; ExportWav16 then puts those bytes on
 * disk and reports a failure of either step on the error channel.
 */
#include "Platform/Audio/WavExport.h"

#include <fmt/format.h>
#include <sndfile.h>

#include "Platform/Audio/SoundEncoder.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Files/AtomicWrite.h"

namespace tdl::platform::audio {

std::optional<std::string> EncodeWav16(const std::vector<std::int16_t>& samples, int channels, int frequency) {
    // Samples that do not fill whole frames are refused: 5 samples in 2 channels leave half a
    // frame. The channel count is tested first because a remainder by 0 is undefined.
    if (channels <= 0 || samples.size() % static_cast<std::size_t>(channels) != 0) return std::nullopt;
    const auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(channels));
    // Fewer frames written than asked for counts as a failure, so a truncated sound is not
    // returned.
    return EncodeSoundFile(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, frequency,
                           [&](SNDFILE* sound) { return sf_writef_short(sound, samples.data(), frames) == frames; });
}

bool ExportWav16(const std::vector<std::int16_t>& samples, int channels, int frequency, const std::string& path) {
    const std::optional<std::string> file = EncodeWav16(samples, channels, frequency);
    if (!file) {
        WriteOutputLine(OutputChannel::Error,
                        fmt::format("WAV export failed: {} channels at {} Hz cannot be encoded", channels, frequency));
        return false;
    }
    if (!WriteFileAtomic(path, *file)) {
        WriteOutputLine(OutputChannel::Error, fmt::format("WAV export failed: cannot write '{}'", path));
        return false;
    }
    return true;
}

}  // namespace tdl::platform::audio
