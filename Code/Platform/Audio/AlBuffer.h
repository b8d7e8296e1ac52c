#pragma once

#include <cstddef>
#include <cstdint>

#include "Platform/Audio/AlHandles.h"
#include "Platform/Audio/SampleFormat.h"

namespace tdl::platform::audio {

// One OpenAL buffer: the decoded samples of a whole sound. Generated at construction (empty
// without a context).
class AlBuffer {
public:
    AlBuffer() : _name(AlBufferName::Generate()) {}

    unsigned Id() const { return _name.Id(); }
    explicit operator bool() const { return static_cast<bool>(_name); }

    void Upload(SampleFormat format, const void* data, std::size_t bytes, int frequency);
    // What OpenAL reports of the uploaded data.
    std::int32_t SizeBytes() const;
    std::int32_t Channels() const;
    std::int32_t Bits() const;
    std::int32_t Frequency() const;
    // size × 8 / (channels × bits); 0 for an empty buffer.
    std::int64_t FrameCount() const;
    // The loop region in frames, the start clamped to 0 and the end to the frame count;
    // false when OpenAL refused it (the start not before the end, or the buffer attached
    // to a source), the earlier points staying.
    bool SetLoopPoints(std::int64_t startFrame, std::int64_t endFrame);

private:
    AlBufferName _name;
};

}  // namespace tdl::platform::audio
