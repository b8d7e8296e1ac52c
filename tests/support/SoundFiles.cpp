#include "support/SoundFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace tdl::test {

namespace {

// A growing memory file for sf_open_virtual.
struct MemoryFile {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file->position : Length(user);
    file->position = std::max<sf_count_t>(base + offset, 0);
    return file->position;
}
sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - file->position, 0, count);
    std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}
sf_count_t Write(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const auto end = static_cast<std::size_t>(file->position + count);
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

// Opens a memory file for writing, lets `write` fill it and answers its bytes.
template <class WriteFn>
std::string Make(int format, int channels, int rate, WriteFn write) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile memory;
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
    if (!file) throw std::runtime_error(std::string("cannot write the sound fixture: ") + sf_strerror(nullptr));
    write(file);
    sf_close(file);
    return memory.bytes;
}

int FormatOf(SoundFileKind kind) {
    switch (kind) {
        case SoundFileKind::wavFloat: return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        case SoundFileKind::wavDouble: return SF_FORMAT_WAV | SF_FORMAT_DOUBLE;
        case SoundFileKind::wav16Extensible: return SF_FORMAT_WAVEX | SF_FORMAT_PCM_16;
        case SoundFileKind::flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case SoundFileKind::ogg: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case SoundFileKind::mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

}  // namespace

std::string Wav8(int channels, int rate, const std::vector<std::uint8_t>& samples) {
    return Make(SF_FORMAT_WAV | SF_FORMAT_PCM_U8, channels, rate,
                [&](SNDFILE* file) { sf_write_raw(file, samples.data(), static_cast<sf_count_t>(samples.size())); });
}

std::string Wav16(int channels, int rate, const std::vector<std::int16_t>& samples) {
    return Make(SF_FORMAT_WAV | SF_FORMAT_PCM_16, channels, rate,
                [&](SNDFILE* file) { sf_write_short(file, samples.data(), static_cast<sf_count_t>(samples.size())); });
}

std::string EncodeSound(SoundFileKind kind, int channels, int rate, const std::vector<float>& samples) {
    return Make(FormatOf(kind), channels, rate,
                [&](SNDFILE* file) { sf_write_float(file, samples.data(), static_cast<sf_count_t>(samples.size())); });
}

std::vector<float> Sine(int channels, int rate, int frames, float hz, float level) {
    std::vector<float> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double phase = 2.0 * std::numbers::pi * hz * i / rate;
        for (int c = 0; c < channels; ++c) samples.push_back(level * static_cast<float>(std::sin(phase)));
    }
    return samples;
}

}  // namespace tdl::test
