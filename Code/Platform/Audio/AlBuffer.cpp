/*
 * Fills one OpenAL buffer with samples and answers questions about them. No size or format is kept
 * here: the getters ask OpenAL anew through BufferInt, and FrameCount works from their answers.
 * SetLoopPoints limits its points by FrameCount, so the samples must be uploaded before a loop is
 * set.
 */
#include "Platform/Audio/AlBuffer.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

namespace tdl::platform::audio {

namespace {

ALenum AlFormat(SampleFormat format) {
    switch (format) {
        case SampleFormat::mono8: return AL_FORMAT_MONO8;
        case SampleFormat::stereo8: return AL_FORMAT_STEREO8;
        case SampleFormat::mono16: return AL_FORMAT_MONO16;
        case SampleFormat::stereo16: return AL_FORMAT_STEREO16;
        case SampleFormat::monoFloat: return AL_FORMAT_MONO_FLOAT32;
        case SampleFormat::stereoFloat: return AL_FORMAT_STEREO_FLOAT32;
    }
    return AL_FORMAT_MONO16;
}

std::int32_t BufferInt(unsigned buffer, ALenum what) {
    // Stays 0 when the name is 0 or OpenAL refuses the query.
    ALint value = 0;
    if (buffer != 0) alGetBufferi(buffer, what, &value);
    alGetError();
    return value;
}

constexpr std::int64_t kBitsPerByte = 8;

}  // namespace

// OpenAL copies the samples, so the caller may free `data` afterwards. A refusal is not reported.
void AlBuffer::Upload(SampleFormat format, const void* data, std::size_t bytes, int frequency) {
    if (!_name) return;
    alBufferData(_name.Id(), AlFormat(format), data, static_cast<ALsizei>(bytes), frequency);
    alGetError();
}

std::int32_t AlBuffer::SizeBytes() const { return BufferInt(_name.Id(), AL_SIZE); }
std::int32_t AlBuffer::Channels() const { return BufferInt(_name.Id(), AL_CHANNELS); }
std::int32_t AlBuffer::Bits() const { return BufferInt(_name.Id(), AL_BITS); }
std::int32_t AlBuffer::Frequency() const { return BufferInt(_name.Id(), AL_FREQUENCY); }

std::int64_t AlBuffer::FrameCount() const {
    // Stereo at 16 bits takes 32 bits a frame: 4000 bytes give 4000 × 8 / 32 = 1000 frames.
    const std::int64_t per_frame = std::int64_t{Channels()} * Bits();
    return per_frame > 0 ? std::int64_t{SizeBytes()} * kBitsPerByte / per_frame : 0;
}

bool AlBuffer::SetLoopPoints(std::int64_t startFrame, std::int64_t endFrame) {
    if (!_name) return false;
    const std::int64_t frames = FrameCount();
    const ALint points[2] = {static_cast<ALint>(std::clamp<std::int64_t>(startFrame, 0, frames)),
                             static_cast<ALint>(std::clamp<std::int64_t>(endFrame, 0, frames))};
    // Drops any older error, so the result below speaks of this call alone.
    alGetError();
    alBufferiv(_name.Id(), AL_LOOP_POINTS_SOFT, points);
    return alGetError() == AL_NO_ERROR;
}

}  // namespace tdl::platform::audio
