/*
 * Encodes a sound into a string in memory. libsndfile gets five callbacks that treat a
 * GrowingFile, passed as `user`, as its file; the caller's function writes the samples, and the
 * bytes are moved out after the close.
 */
#include "Platform/Audio/SoundEncoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace tdl::platform::audio {

namespace {

// The write position of sf_open_virtual over a growing memory block.
struct GrowingFile {
    std::string bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<GrowingFile*>(user)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* file = static_cast<GrowingFile*>(user);
    sf_count_t base = 0;
    if (whence == SEEK_CUR) base = file->position;
    if (whence == SEEK_END) base = Length(user);
    // Only the start bounds the position: it may lie past the end, and a later Write fills the gap
    // with zero bytes.
    file->position = std::max<sf_count_t>(base + offset, 0);
    return file->position;
}

sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto* file = static_cast<GrowingFile*>(user);
    // A position past the end makes the difference negative, which the clamp turns into 0 bytes
    // read.
    const sf_count_t n = std::clamp<sf_count_t>(Length(user) - file->position, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(out, file->bytes.data() + file->position, static_cast<std::size_t>(n));
    file->position += n;
    return n;
}

sf_count_t Write(const void* in, sf_count_t count, void* user) {
    auto* file = static_cast<GrowingFile*>(user);
    if (count <= 0) return 0;
    const auto end = static_cast<std::size_t>(file->position + count);
    // Grows but never shrinks, so going back to rewrite a header keeps what follows: 4 bytes at
    // position 0 leave 100 bytes at 100.
    if (file->bytes.size() < end) file->bytes.resize(end);
    std::memcpy(file->bytes.data() + file->position, in, static_cast<std::size_t>(count));
    file->position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<GrowingFile*>(user)->position; }

}  // namespace

std::optional<std::string> EncodeSoundFile(int format, int channels, int rate,
                                           const std::function<bool(SNDFILE*)>& write) {
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    GrowingFile file;
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) return std::nullopt;
    const bool written = write(sound);
    // Closing is tested first so that it runs even when `write` failed; it may still write through
    // the callbacks, so the bytes are complete only afterwards.
    if (sf_close(sound) != 0 || !written) return std::nullopt;
    return std::move(file.bytes);
}

}  // namespace tdl::platform::audio
