#include "Platform/Audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/Debug/OutputChannel.h"

namespace tdl::platform::audio {

namespace {

// The read position of sf_open_virtual over a memory block.
struct MemoryFile {
    std::string_view data;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->data.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t size = Length(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = size;
    file->position = std::clamp<sf_count_t>(base + offset, 0, size);
    return file->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<MemoryFile*>(user);
    const sf_count_t left = Length(user) - file->position;
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    if (n > 0) std::memcpy(out, file->data.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

constexpr std::size_t kMaxDecodedBytes = std::size_t{1} << 31;
constexpr sf_count_t kChunkFrames = 16384;
constexpr int kMaxChannels = 2;
constexpr int kByteBits = 8;
constexpr int kShortBits = 16;
constexpr int kFloatBits = 32;

int MajorFormatOf(AudioFileKind kind) {
    switch (kind) {
        case AudioFileKind::ogg: return SF_FORMAT_OGG;
        case AudioFileKind::wav: return SF_FORMAT_WAV;
        case AudioFileKind::mp3: return SF_FORMAT_MPEG;
        case AudioFileKind::flac: return SF_FORMAT_FLAC;
    }
    return 0;
}

// The sample width the engine keeps for a file of this format.
int KeptBits(const SF_INFO& info) {
    const int major = info.format & SF_FORMAT_TYPEMASK;
    const int sub = info.format & SF_FORMAT_SUBMASK;
    if (major == SF_FORMAT_WAV && sub == SF_FORMAT_PCM_U8) return kByteBits;
    if (major == SF_FORMAT_WAV && sub == SF_FORMAT_FLOAT) return kFloatBits;
    return kShortBits;
}

std::optional<DecodedAudio> Fail(const std::string& why) {
    WriteOutputLine(OutputChannel::Error, "audio decode failed: " + why);
    return std::nullopt;
}

// Reads every frame in chunks (compressed files may not know their length in advance).
bool ReadAll(SNDFILE* file, int bits, int channels, std::vector<std::uint8_t>& out) {
    const std::size_t frame_bytes = static_cast<std::size_t>(bits / kByteBits * channels);
    for (;;) {
        const std::size_t old = out.size();
        if (old + kChunkFrames * frame_bytes > kMaxDecodedBytes) return false;
        out.resize(old + kChunkFrames * frame_bytes);
        sf_count_t got = 0;
        if (bits == kByteBits) {
            got = sf_read_raw(file, out.data() + old, kChunkFrames * channels) / channels;
        } else if (bits == kShortBits) {
            got = sf_readf_short(file, reinterpret_cast<short*>(out.data() + old), kChunkFrames);
        } else {
            got = sf_readf_float(file, reinterpret_cast<float*>(out.data() + old), kChunkFrames);
        }
        out.resize(old + static_cast<std::size_t>(std::max<sf_count_t>(got, 0)) * frame_bytes);
        if (got < kChunkFrames) return true;
    }
}

}  // namespace

std::optional<DecodedAudio> DecodeAudio(std::string_view data, AudioFileKind kind) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile memory{data, 0};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) return Fail(sf_strerror(nullptr));
    struct Closer {
        SNDFILE* file;
        ~Closer() { sf_close(file); }
    } closer{file};
    if ((info.format & SF_FORMAT_TYPEMASK) != MajorFormatOf(kind)) return Fail("the data is not of the file's kind");
    if (info.channels < 1 || info.channels > kMaxChannels) {
        return Fail(std::to_string(info.channels) + " channels; only mono and stereo are played");
    }
    if (info.samplerate <= 0) return Fail("no sample rate");
    // Float data read as integers is scaled to the integer range instead of wrapping.
    sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    DecodedAudio decoded;
    const int bits = KeptBits(info);
    decoded.format = MakeSampleFormat(info.channels, bits);
    decoded.frequency = info.samplerate;
    if (!ReadAll(file, bits, info.channels, decoded.bytes)) return Fail("the sound is too long");
    if (sf_error(file) != SF_ERR_NO_ERROR) return Fail(sf_strerror(file));
    if (decoded.bytes.empty()) return Fail("no samples");
    return decoded;
}

}  // namespace tdl::platform::audio
