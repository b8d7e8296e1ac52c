#pragma once

#include <memory>

#include "81.Components/Playable/PlayState.h"
#include "Platform/Audio/AlSource.h"

namespace tdl {

class AudioData;

// Plays one AudioData through one OpenAL source: start, pause, resume, stop, loop flag,
// gain, position, loop region and the amplitude at the play position. Core thread only.
class SoundPlayer {
public:
    // The gain ceiling: ten times full scale (1000 percent) is heard, not clamped at 1.
    static constexpr float kMaxGain = 10.f;

    explicit SoundPlayer(std::shared_ptr<AudioData> buffer);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // The source's state; the recorded state is left alone.
    PlayState cur_source_status() const;
    // Refreshes the recorded state from the source: a source that stopped while it was
    // recorded playing (or finished) has finished.
    PlayState updatePlayState();
    PlayState getPlayState() const { return _playState; }

    // Plays and sets the loop flag; the recorded state is the caller's.
    void startPlay(bool loop);
    // From the start when new, stopped or finished; resumes a paused source.
    void play();
    // Only while the source plays.
    void pause();
    void stop();

    // Percent of full scale; a negative percent is silence (OpenAL keeps the old gain
    // for a negative one).
    void setVolume(float percent);
    float getVolume() const;
    bool isLooping() const;
    float getPositionMs() const;
    void setPositionMs(float ms);
    // The loop region of the shared AudioData in milliseconds; the source is stopped for
    // the change and a playing one starts again from the beginning.
    void setLoopPoints(int startMs, int endMs);

    const std::shared_ptr<AudioData>& getAudioData() const;
    unsigned getSource() const { return _source.Id(); }

    // 0 to 255 for 8- and 16-bit data (float data above full scale gives more): the largest
    // channel of the frame at the play position plus `lookaheadMs`; 0 when that frame is not
    // wholly inside the decoded bytes.
    int GetAmplitude(int lookaheadMs);

private:
    PlayState _playState = PlayState::not_started;
    platform::audio::AlSource _source;
    std::shared_ptr<AudioData> _buffer;
};

}  // namespace tdl
