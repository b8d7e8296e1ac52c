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
// Past the length a file announces, it is read on in blocks of this many frames.
constexpr sf_count_t kChunkFrames = 16384;
// The most frames set aside up front from the announced length alone: a header may
// promise far more than its file holds, so a longer sound grows as it is read.
constexpr sf_count_t kMaxPresizedFrames = sf_count_t{1} << 24;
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

// WAV files in the extensible layout are WAV files too.
bool IsOfKind(const SF_INFO& info, AudioFileKind kind) {
    const int major = info.format & SF_FORMAT_TYPEMASK;
    return major == MajorFormatOf(kind) || (kind == AudioFileKind::wav && major == SF_FORMAT_WAVEX);
}

// The sample width the engine keeps for a file of this format: WAV's 8-bit and floating
// point samples as they are (double precision as single), everything else as 16-bit.
int KeptBits(const SF_INFO& info) {
    if (!IsOfKind(info, AudioFileKind::wav)) return kShortBits;
    const int sub = info.format & SF_FORMAT_SUBMASK;
    if (sub == SF_FORMAT_PCM_U8) return kByteBits;
    if (sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE) return kFloatBits;
    return kShortBits;
}

// The cause, for the trace: the pool that asked reports the failure itself.
bool Fail(const std::string& why) {
    WriteOutputLine(OutputChannel::Warning, "audio decode failed: " + why);
    return false;
}

// Up to `frames` frames of `bits`-bit samples into `out`; the frames read.
sf_count_t ReadFrames(SNDFILE* file, int bits, int channels, std::uint8_t* out, sf_count_t frames) {
    if (bits == kByteBits) return sf_read_raw(file, out, frames * channels) / channels;
    if (bits == kShortBits) return sf_readf_short(file, reinterpret_cast<short*>(out), frames);
    return sf_readf_float(file, reinterpret_cast<float*>(out), frames);
}

// Reads every frame straight into `out`: the length the file announces in one go into a
// buffer of that size, then on in blocks, since a compressed file may hold more or fewer.
bool ReadAll(SNDFILE* file, const SF_INFO& info, int bits, std::vector<std::uint8_t>& out) {
    const auto frame_bytes = static_cast<std::size_t>(bits / kByteBits * info.channels);
    // A stream that does not know its length announces SF_COUNT_MAX.
    const bool known = info.frames > 0 && info.frames != SF_COUNT_MAX;
    const sf_count_t announced = known ? std::min(info.frames, kMaxPresizedFrames) : 0;
    // Room for one block past the announced end, so that finding the end moves nothing.
    out.clear();
    out.reserve(static_cast<std::size_t>(announced + kChunkFrames) * frame_bytes);
    std::size_t frames = 0;
    for (sf_count_t want = announced > 0 ? announced : kChunkFrames;; want = kChunkFrames) {
        const std::size_t end = (frames + static_cast<std::size_t>(want)) * frame_bytes;
        if (end > kMaxDecodedBytes) return false;
        out.resize(end);
        const sf_count_t got = ReadFrames(file, bits, info.channels, out.data() + frames * frame_bytes, want);
        frames += static_cast<std::size_t>(std::max<sf_count_t>(got, 0));
        if (got < want) break;
    }
    out.resize(frames * frame_bytes);
    return true;
}

}  // namespace

bool DecodeAudio(std::string_view data, AudioFileKind kind, DecodedAudio& into) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    MemoryFile memory{data, 0};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &memory);
    if (!file) return Fail(sf_strerror(nullptr));
    struct Closer {
        SNDFILE* file;
        ~Closer() { sf_close(file); }
    } closer{file};
    if (!IsOfKind(info, kind)) return Fail("the data is not of the file's kind");
    if (info.channels < 1 || info.channels > kMaxChannels) {
        return Fail(std::to_string(info.channels) + " channels; only mono and stereo are played");
    }
    if (info.samplerate <= 0) return Fail("no sample rate");
    const int bits = KeptBits(info);
    into.format = MakeSampleFormat(info.channels, bits);
    into.frequency = info.samplerate;
    if (!ReadAll(file, info, bits, into.bytes)) return Fail("the sound is too long");
    if (sf_error(file) != SF_ERR_NO_ERROR) return Fail(sf_strerror(file));
    if (into.bytes.empty()) return Fail("no samples");
    return true;
}

}  // namespace tdl::platform::audio
