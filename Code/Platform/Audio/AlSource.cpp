/*
 * Drives one OpenAL source, either with a single attached buffer or with a queue of buffers for
 * streaming. Getters and setters go through four small helpers that skip an empty source and clear
 * OpenAL's error flag, so a refused call neither reaches the caller nor shows up in a later check.
 * A streaming caller queues buffers, plays, then takes the played ones back to refill and queue
 * them again.
 */
#include "Platform/Audio/AlSource.h"

#include <AL/al.h>

namespace tdl::platform::audio {

namespace {

float SourceFloat(unsigned source, ALenum what) {
    ALfloat value = 0.f;
    if (source != 0) alGetSourcef(source, what, &value);
    alGetError();
    return value;
}

ALint SourceInt(unsigned source, ALenum what) {
    ALint value = 0;
    if (source != 0) alGetSourcei(source, what, &value);
    alGetError();
    return value;
}

// Sets a value; OpenAL refuses bad ones (a negative gain) and keeps the old one.
void SetSourceFloat(unsigned source, ALenum what, float value) {
    if (source == 0) return;
    alSourcef(source, what, value);
    alGetError();
}

void SetSourceInt(unsigned source, ALenum what, ALint value) {
    if (source == 0) return;
    alSourcei(source, what, value);
    alGetError();
}

}  // namespace

// Resumes a paused source where it stood; one already playing starts again from the beginning.
void AlSource::Play() {
    if (_name) alSourcePlay(_name.Id());
    alGetError();
}

void AlSource::Pause() {
    if (_name) alSourcePause(_name.Id());
    alGetError();
}

void AlSource::Stop() {
    if (_name) alSourceStop(_name.Id());
    alGetError();
}

void AlSource::QueueBuffer(unsigned buffer) {
    if (!_name) return;
    ALuint name = buffer;
    alSourceQueueBuffers(_name.Id(), 1, &name);
    alGetError();
}

int AlSource::ProcessedBufferCount() const { return SourceInt(_name.Id(), AL_BUFFERS_PROCESSED); }

std::vector<unsigned> AlSource::UnqueueProcessedBuffers() {
    const int count = ProcessedBufferCount();
    if (count <= 0) return {};
    std::vector<ALuint> names(static_cast<std::size_t>(count));
    alSourceUnqueueBuffers(_name.Id(), count, names.data());
    // The count query above cleared the error flag, so an error here comes from the unqueueing.
    // OpenAL then removes none of the buffers, and the empty list says so.
    if (alGetError() != AL_NO_ERROR) return {};
    return {names.begin(), names.end()};
}

SourceState AlSource::State() const {
    // An empty source reads 0, which is none of the four states, and so gives `other`.
    switch (SourceInt(_name.Id(), AL_SOURCE_STATE)) {
        case AL_INITIAL: return SourceState::initial;
        case AL_PLAYING: return SourceState::playing;
        case AL_PAUSED: return SourceState::paused;
        case AL_STOPPED: return SourceState::stopped;
        default: return SourceState::other;
    }
}

// OpenAL refuses this while the source plays or is paused, and the earlier buffer stays: stop the
// source first.
void AlSource::AttachBuffer(unsigned buffer) { SetSourceInt(_name.Id(), AL_BUFFER, static_cast<ALint>(buffer)); }
void AlSource::SetLooping(bool looping) { SetSourceInt(_name.Id(), AL_LOOPING, looping ? AL_TRUE : AL_FALSE); }
bool AlSource::Looping() const { return SourceInt(_name.Id(), AL_LOOPING) == AL_TRUE; }
void AlSource::SetGain(float gain) { SetSourceFloat(_name.Id(), AL_GAIN, gain); }
float AlSource::Gain() const { return SourceFloat(_name.Id(), AL_GAIN); }
void AlSource::SetMaxGain(float gain) { SetSourceFloat(_name.Id(), AL_MAX_GAIN, gain); }
void AlSource::SetSecOffset(float seconds) { SetSourceFloat(_name.Id(), AL_SEC_OFFSET, seconds); }
// With queued buffers this counts from the start of the oldest one still queued: at 1.5 s into two
// buffers of 1 s, unqueueing the first makes it 0.5.
float AlSource::SecOffset() const { return SourceFloat(_name.Id(), AL_SEC_OFFSET); }
std::int32_t AlSource::SampleOffset() const { return SourceInt(_name.Id(), AL_SAMPLE_OFFSET); }

}  // namespace tdl::platform::audio
