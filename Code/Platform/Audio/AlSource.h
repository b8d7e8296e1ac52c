#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Audio/AlHandles.h"

namespace tdl::platform::audio {

// What OpenAL says a source is doing.
enum class SourceState : std::uint8_t { initial, playing, paused, stopped, other };

// One OpenAL source. Generated at construction (empty without a context); every call on an
// empty source does nothing and reads 0.
class AlSource {
public:
    AlSource() : _name(AlSourceName::Generate()) {}

    unsigned Id() const { return _name.Id(); }
    explicit operator bool() const { return static_cast<bool>(_name); }

    void Play();
    void Pause();
    void Stop();
    SourceState State() const;

    // 0 detaches the buffer (and every queued one).
    void AttachBuffer(unsigned buffer);
    // Streaming: buffers played one after the other. A buffer is refilled only once it
    // was unqueued after playing.
    void QueueBuffer(unsigned buffer);
    // How many queued buffers have played.
    int ProcessedBufferCount() const;
    // Unqueues the buffers that have played, oldest first; their names.
    std::vector<unsigned> UnqueueProcessedBuffers();
    void SetLooping(bool looping);
    bool Looping() const;
    void SetGain(float gain);
    float Gain() const;
    void SetMaxGain(float gain);
    void SetSecOffset(float seconds);
    float SecOffset() const;
    std::int32_t SampleOffset() const;

private:
    AlSourceName _name;
};

}  // namespace tdl::platform::audio
