#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "81.Components/Buffers/VideoBuffer/VideoBufferAbstract.h"
#include "88.Managers/BufferMgr/VideoPlanes.h"
#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "Platform/Audio/AlBuffer.h"
#include "Platform/Audio/AlSource.h"
#include "Platform/Gl/Texture2D.h"
#include "Platform/Media/VideoDecoder.h"

namespace tdl {

class VideoBufferImpl;

// Plays one MPEG-1 movie for a movie object: decodes it by the render time of each frame
// while it plays, keeps the latest picture in three plane textures that the GPU converts
// and keys, and streams the sound through one OpenAL source and a ring of buffers of 0.1 s
// each. A buffer whose open failed stays silent and draws nothing, whatever state it is
// told. Core thread only.
class VideoBuffer final : public VideoBufferAbstract {
public:
    using DecoderFactory = std::function<std::unique_ptr<platform::VideoDecoder>(std::span<const std::uint8_t>)>;

    // The buffers of the movie's sound, and how far ahead the decoder first decodes it.
    static constexpr int kSampleBufferCount = 8;
    static constexpr float kSampleBufferSeconds = 0.1f;
    static constexpr double kInitialAudioLeadSeconds = 0.2;

    VideoBuffer();
    ~VideoBuffer() override;
    VideoBuffer(const VideoBuffer&) = delete;
    VideoBuffer& operator=(const VideoBuffer&) = delete;

    // How buffers open their files (the MPEG-1 decoder unless replaced); returns the factory
    // it replaces, an empty one bringing the MPEG-1 decoder back. Tests script decoders so.
    static DecoderFactory SetDecoderFactory(DecoderFactory factory);

    bool openFromStream(const std::shared_ptr<NStream>& stream, bool loop) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setVolume(float volume) override;
    float getVolume() const override;
    PlayState GetPlayState() const override { return _state; }
    // Prepare, then Draw when there is a picture.
    void Render(sMovie& movie) override;
    // Moves the movie on by the frame and uploads its latest picture; answers whether there
    // is a picture to draw.
    bool Prepare(sMovie& movie);
    // Draws the uploaded picture through the buffer side.
    void Draw(sMovie& movie);

    // The file's path; the default path, after a failed check, before a file was given.
    NFilepath getFilepath() const;
    // The picture's size in pixels; 0 before a successful open.
    CoreMath::Vector2<int> GetSize() const { return _size; }
    bool IsOpen() const { return _decoder != nullptr; }
    // How far ahead of the picture the sound is decoded, in seconds.
    double GetAudioLeadTime() const { return _audio_lead_time; }

private:
    void OnPicture(const platform::VideoPicture& picture);
    void OnAudio(std::span<const float> samples);
    bool CreatePlaneTextures();
    // The latest picture into the plane textures, when one came since the last upload.
    void UploadFrame();
    // Moves the decoder on by the frame's time, switching the pictures off for good when
    // decoding takes half the frame or more (after the first frames; a drawing that took no
    // time is no frame).
    void DecodePlaying();
    // Fills free sample buffers from the decoded sound and queues them; false while the
    // first buffers' worth is still being decoded.
    bool UpdateAudio();
    void CreateSampleBuffers();

    PlayState _state = PlayState::unknown;
    std::shared_ptr<NStream> _stream;
    std::shared_ptr<VideoBufferImpl> _impl;
    std::unique_ptr<platform::VideoDecoder> _decoder;
    bool _has_video = false;
    bool _has_audio = false;
    int _slow_check_frames = 0;
    std::optional<platform::VideoPicture> _frame;
    bool _frame_uploaded = false;
    CoreMath::Vector2<int> _size;
    std::optional<platform::gl::Texture2D> _texture_y;
    std::optional<platform::gl::Texture2D> _texture_cb;
    std::optional<platform::gl::Texture2D> _texture_cr;

    // The sound.
    double _audio_lead_time = 0.0;
    int _samplerate = 0;
    platform::audio::AlSource _source;
    std::vector<float> _pending_samples;
    std::map<unsigned, platform::audio::AlBuffer> _sample_buffers;
    std::deque<unsigned> _free_buffer_ids;
    bool _preloaded = false;
    bool _queued = false;
    bool _source_started = false;

    // Whether movies opened in play mode decode pictures; every open outside play mode
    // switches it on.
    static bool s_video_enabled;
};

}  // namespace tdl
