#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "Platform/Media/VideoDecoder.h"

namespace tdl::test {

// A movie decoder whose streams and output the test decides: each Decode runs `onDecode`,
// which hands out pictures and sound through Picture and Sound.
class ScriptedVideoDecoder : public platform::VideoDecoder {
public:
    struct Streams {
        int width = 16;
        int height = 16;
        double frameRate = 25.0;
        int videoStreams = 1;
        int audioStreams = 1;
        int sampleRate = 44100;
    };

    explicit ScriptedVideoDecoder(Streams streams) : _streams(streams) {}

    // A flat picture of luma `y` and neutral chroma.
    void Picture(std::uint8_t y);
    // `floats` samples of `value`, in the decoder's largest pieces.
    void Sound(std::size_t floats, float value);

    void SetPictureCallback(PictureCallback callback) override { _onPicture = std::move(callback); }
    void SetAudioCallback(AudioCallback callback) override { _onAudio = std::move(callback); }
    void SetLoop(bool) override {}
    bool HasEnded() const override { return ended; }
    void Rewind() override { ++rewinds; }
    void SetVideoEnabled(bool enabled) override { videoEnabled = enabled; }
    bool VideoEnabled() const override { return videoEnabled; }
    void SetAudioEnabled(bool enabled) override { audioEnabled = enabled; }
    int VideoStreamCount() const override { return _streams.videoStreams; }
    int AudioStreamCount() const override { return _streams.audioStreams; }
    int SampleRate() const override { return _streams.sampleRate; }
    double FrameRate() const override { return _streams.frameRate; }
    int Width() const override { return _streams.width; }
    int Height() const override { return _streams.height; }
    void SetAudioLeadTime(double seconds) override { leadTime = seconds; }
    void Decode(double seconds) override;

    std::function<void(ScriptedVideoDecoder& self, double seconds)> onDecode;
    bool ended = false;
    bool videoEnabled = true;
    bool audioEnabled = true;
    double leadTime = 0.0;
    int rewinds = 0;
    std::vector<double> decodes;

private:
    Streams _streams;
    PictureCallback _onPicture;
    AudioCallback _onAudio;
    std::vector<std::uint8_t> _luma;
    std::vector<std::uint8_t> _chroma;
};

// While alive, video buffers open their files with scripted decoders; `last` is the one
// made last (null before the first).
class ScriptedDecoders {
public:
    explicit ScriptedDecoders(ScriptedVideoDecoder::Streams streams = {});
    ~ScriptedDecoders();
    ScriptedDecoders(const ScriptedDecoders&) = delete;
    ScriptedDecoders& operator=(const ScriptedDecoders&) = delete;

    // Given to each new decoder.
    std::function<void(ScriptedVideoDecoder& self, double seconds)> onDecode;
    ScriptedVideoDecoder* last = nullptr;

private:
    VideoBuffer::DecoderFactory _previous;
};

}  // namespace tdl::test
