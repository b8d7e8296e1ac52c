#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace tdl::platform {

// One 8-bit plane of a decoded picture: `height` rows of `width` bytes, each row `stride`
// bytes after the one before, top row first.
struct VideoPlane {
    int width = 0;
    int height = 0;
    int stride = 0;
    const std::uint8_t* data = nullptr;
};

// A decoded picture in Y, Cb and Cr planes (the chroma planes at half the luma's size,
// rounded up), valid until the decoder hands out the next picture or is destroyed. `time` is in seconds from the stream's
// first timestamp.
struct VideoPicture {
    double time = 0.0;
    VideoPlane y;
    VideoPlane cb;
    VideoPlane cr;
};

// A movie decoder paced by its caller: each `Decode` moves the decoder's clock on and hands
// out, through the callbacks, every picture whose time has come and the audio up to the lead
// time ahead of the clock. The video buffer plays movies through it; tests script their own.
class VideoDecoder {
public:
    using PictureCallback = std::function<void(const VideoPicture& picture)>;
    // Interleaved stereo float samples, at most kMaxAudioPairs pairs a call.
    using AudioCallback = std::function<void(std::span<const float> samples)>;
    static constexpr int kMaxAudioPairs = 1152;

    virtual ~VideoDecoder() = default;

    virtual void SetPictureCallback(PictureCallback callback) = 0;
    virtual void SetAudioCallback(AudioCallback callback) = 0;
    // A looping decoder starts again at the stream's start instead of ending.
    virtual void SetLoop(bool loop) = 0;
    // Whether every enabled stream was decoded to its end (never while looping).
    virtual bool HasEnded() const = 0;
    // Back to the stream's start, the clock at 0.
    virtual void Rewind() = 0;

    virtual void SetVideoEnabled(bool enabled) = 0;
    virtual bool VideoEnabled() const = 0;
    virtual void SetAudioEnabled(bool enabled) = 0;

    virtual int VideoStreamCount() const = 0;
    virtual int AudioStreamCount() const = 0;
    // Hz; 0 without audio.
    virtual int SampleRate() const = 0;
    // Pictures a second; 0 without video.
    virtual double FrameRate() const = 0;
    // The picture's own size; 0 without video.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Seconds of audio decoded ahead of the clock.
    virtual void SetAudioLeadTime(double seconds) = 0;
    // Moves the clock on by `seconds` (0 hands out only what is due already).
    virtual void Decode(double seconds) = 0;
};

}  // namespace tdl::platform
