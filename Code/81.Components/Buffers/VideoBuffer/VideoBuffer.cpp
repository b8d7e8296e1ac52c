/*
 * Plays a movie from a stream: opening it sets up the decoder, the three plane textures and the
 * sound buffers, and each Render then moves it on. Prepare decodes by the frame's time, which
 * brings pictures to OnPicture and samples to OnAudio, then feeds the sound source and uploads the
 * newest picture. Draw passes the textures to the buffer manager with the movie's transform,
 * colour and blending. The play state decides how much of this happens, and no decoder is kept
 * unless the open succeeded.
 */
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "80.Obj/00/SceneSide.h"
#include "80.Obj/Media/Movie/sMovie.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/ObjectPictures.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/VideoDraw.h"
#include "88.Managers/BufferMgr/VideoPlanes.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Media/Mpeg1Decoder.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl {

namespace {

// The first playing frames decode without the speed check: opening costs show there.
constexpr int kSlowCheckWarmUpFrames = 3;
// A frame whose decoding takes this share of the frame time or more is too slow.
constexpr float kSlowDecodeShare = 0.5f;
constexpr double kNsPerMs = 1'000'000.0;
constexpr double kMsPerSecond = 1000.0;

// One factory is shared by all buffers. As a static inside a function it exists from the first use
// on, whatever the order in which other statics are set up.
VideoBuffer::DecoderFactory& InstalledFactory() {
    static VideoBuffer::DecoderFactory factory;
    return factory;
}

}  // namespace

bool VideoBuffer::s_video_enabled = true;

VideoBuffer::VideoBuffer() = default;

VideoBuffer::~VideoBuffer() {
    // OpenAL refuses to delete a buffer that a source still holds, and to detach buffers from a
    // source that is playing. Hence the order: stop, detach, then delete the buffers. Left to the
    // members' own destruction, _sample_buffers would go before _source, as it is declared later.
    _source.Stop();
    _source.AttachBuffer(0);
    _decoder.reset();
    _sample_buffers.clear();
}

VideoBuffer::DecoderFactory VideoBuffer::SetDecoderFactory(DecoderFactory factory) {
    DecoderFactory previous = std::move(InstalledFactory());
    InstalledFactory() = std::move(factory);
    return previous;
}

bool VideoBuffer::openFromStream(const std::shared_ptr<NStream>& stream, bool loop) {
    // The decoder is given a view of the stream's content, not a copy, so the stream is held here
    // for as long as the decoder may read from it. It is also kept when the open fails, which lets
    // getFilepath still answer.
    _stream = stream;
    if (!stream) return false;
    const std::string& content = stream->content();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
    const DecoderFactory& factory = InstalledFactory();
    std::unique_ptr<platform::VideoDecoder> decoder = factory ? factory(bytes) : platform::OpenMpeg1Decoder(bytes);
    if (!decoder) return false;

    // Both callbacks hold a bare this. That works because the buffer owns the decoder and cannot
    // be copied.
    decoder->SetPictureCallback([this](const platform::VideoPicture& picture) { OnPicture(picture); });
    decoder->SetAudioCallback([this](std::span<const float> samples) { OnAudio(samples); });
    decoder->SetLoop(loop);
    if (!CoreHelper::CoreVars().gameplaymode) s_video_enabled = true;
    decoder->SetVideoEnabled(s_video_enabled);
    _has_video = decoder->VideoStreamCount() > 0;
    const bool audioReady = CAudioMgr::IsAudioReady();
    decoder->SetAudioEnabled(audioReady);
    _has_audio = decoder->AudioStreamCount() > 0;
    // Sound that cannot be played does not fail the open; the movie goes on as a silent one.
    if (_has_audio && !audioReady) {
        LogOrPrint(tstring(L"audio manager not ready. cannot load audio"), LOG_ERROR);
        _has_audio = false;
    }
    _samplerate = decoder->SampleRate();
    LogOrPrint(fmt::format("opening new video. fps: {}", decoder->FrameRate()), LOG_INFO);
    _audio_lead_time = kInitialAudioLeadSeconds;
    decoder->SetAudioLeadTime(_audio_lead_time);
    _size = {decoder->Width(), decoder->Height()};
    if (_size.x <= 0 || _size.y <= 0) return false;
    if (!CreatePlaneTextures()) return false;
    CreateSampleBuffers();
    // Only a decoder that can be played is kept: the buffer decodes, feeds and draws only
    // after a successful open.
    _decoder = std::move(decoder);
    return true;
}

bool VideoBuffer::CreatePlaneTextures() {
    // The colour planes have half the size of the brightness plane, rounded up so that an odd last
    // row or column is covered: 321x241 gives 161x121.
    const CoreMath::Vector2<int> chroma{(_size.x + 1) / 2, (_size.y + 1) / 2};
    std::string error;
    _texture_y = platform::gl::Texture2D::Allocate(platform::PixelFormat::R8, _size.x, _size.y, error);
    // Each plane is tried only if the one before it was made, so the error text stays that of the
    // first failure.
    if (_texture_y)
        _texture_cb = platform::gl::Texture2D::Allocate(platform::PixelFormat::R8, chroma.x, chroma.y, error);
    if (_texture_cb)
        _texture_cr = platform::gl::Texture2D::Allocate(platform::PixelFormat::R8, chroma.x, chroma.y, error);
    const bool made = _texture_y && _texture_cb && _texture_cr;
    TDL_CHECK_INFO(made, fmt::format("plane textures of {}x{}: {}", _size.x, _size.y, error));
    if (!made) {
        // The planes exist all together or not at all, so a failed open does not hold on to a part
        // of them.
        _texture_y.reset();
        _texture_cb.reset();
        _texture_cr.reset();
        return false;
    }
    for (platform::gl::Texture2D* plane : {&*_texture_y, &*_texture_cb, &*_texture_cr}) {
        plane->SetFilters(platform::gl::TextureFilter::linear, platform::gl::TextureFilter::linear);
    }
    return true;
}

void VideoBuffer::play() { _state = PlayState::playing; }

void VideoBuffer::pause() { _state = PlayState::paused; }

// The last picture stays in _frame, but it is not shown, as Prepare turns a stopped movie away.
void VideoBuffer::stop() {
    _state = PlayState::stopped;
    if (_decoder) _decoder->Rewind();
}

void VideoBuffer::setVolume(float volume) {
    constexpr float kPercent = 100.f;
    // A volume of 50 becomes a gain of 0.5 and -20 becomes 0. There is no upper limit here, so 150
    // asks for 1.5.
    _source.SetGain(std::max(0.f, volume) / kPercent);
}

float VideoBuffer::getVolume() const {
    constexpr float kPercent = 100.f;
    return _source.Gain() * kPercent;
}

NFilepath VideoBuffer::getFilepath() const {
    if (!TDL_CHECK_AS(_stream != nullptr, "_stream")) return NFilepath();
    return _stream->getFilepath();
}

void VideoBuffer::OnPicture(const platform::VideoPicture& picture) {
    // Only the newest picture is kept: if several arrive before the next upload, the earlier ones
    // are replaced and never shown.
    _frame = picture;
    _frame_uploaded = false;
}

void VideoBuffer::Render(sMovie& movie) {
    if (Prepare(movie)) Draw(movie);
}

bool VideoBuffer::Prepare(sMovie& movie) {
    // This relies on the order of the PlayState values, where those up to stopped mean that there
    // is nothing to show.
    if (!_decoder || _state <= PlayState::stopped) return false;
    // The end is noticed on the drawing after the one that reached it. A finished movie is no
    // longer moved on, and its last picture stays up unless the movie is set to hide.
    if ((_state == PlayState::playing || _state == PlayState::paused) && _decoder->HasEnded()) {
        _state = PlayState::finished;
    }
    if (_state == PlayState::finished && movie.on_finish_display_type == sMovie::kFinishHides) return false;
    if (_state == PlayState::playing) DecodePlaying();
    // The sound comes after DecodePlaying so that samples decoded for this frame can be queued in
    // the same frame.
    if (_has_audio) {
        UpdateAudio();
        // An OpenAL source stops by itself when its queue runs dry, and queueing more does not
        // restart it. UpdateAudio starts it only once, so a source that ran out after a slow frame
        // is started again here.
        if (_source_started && _state == PlayState::playing &&
            _source.State() != platform::audio::SourceState::playing) {
            _source.Play();
        }
    }
    _decoder->Decode(0.0);
    // Uploading after both decoding calls picks up a picture from either of them.
    UploadFrame();
    return _has_video && _frame;
}

void VideoBuffer::DecodePlaying() {
    const double frameMs = SceneSide::Installed().RenderDeltaMs();
    const std::int64_t startNs = platform::SteadyNowNs();
    _decoder->Decode(frameMs / kMsPerSecond);
    // A drawing within the time of the one before it (the picture a save draws of the frame
    // already shown) moves the movie no further and says nothing of how fast it decodes.
    if (frameMs <= 0.0) return;
    // The count stops at the warm-up length of 3, so frames one and two are not judged and the
    // third is the first that can turn the pictures off.
    _slow_check_frames = std::min(_slow_check_frames + 1, kSlowCheckWarmUpFrames);
    if (!_decoder->VideoEnabled()) return;
    // The integer division drops part milliseconds. For a 16 ms frame the limit is 8: a decode of
    // 7.9 ms counts as 7 and passes, one of 8 ms is too slow.
    const auto decodeMs = static_cast<float>((platform::SteadyNowNs() - startNs) / static_cast<std::int64_t>(kNsPerMs));
    if (_slow_check_frames < kSlowCheckWarmUpFrames || decodeMs < static_cast<float>(frameMs) * kSlowDecodeShare)
        return;
    LogOrPrint(
        fmt::format("video decoding too slow ({}ms). device cpu old or video quality too high. turning off video",
                    decodeMs),
        LOG_ERROR);
    // Only this decoder is switched. s_video_enabled stays as it is, so the next movie opened
    // starts with its own pictures on trial.
    _decoder->SetVideoEnabled(false);
}

void VideoBuffer::UploadFrame() {
    if (!_frame || _frame_uploaded) return;
    // Marked before the planes are checked, so a picture that fails the check is reported once and
    // not again on every drawing.
    _frame_uploaded = true;
    // The entries are references, so the textures are filled in place. They can be dereferenced
    // because a decoder is kept only after all three were made.
    const struct {
        const platform::VideoPlane& plane;
        platform::gl::Texture2D& texture;
    } planes[] = {{_frame->y, *_texture_y}, {_frame->cb, *_texture_cb}, {_frame->cr, *_texture_cr}};
    for (const auto& [plane, texture] : planes) {
        // A picture of another size than the stream announced leaves the plane as it was.
        if (!TDL_CHECK_AS(
                plane.width == texture.Width() && plane.height == texture.Height() && plane.data &&
                    plane.stride >= plane.width,
                "plane.width == texture.width && plane.height == texture.height && plane.stride >= plane.width")) {
            continue;
        }
        // The decoder's rows are read where they are, the stride in pixels of one byte.
        texture.UploadRows(plane.data, plane.stride);
    }
}

void VideoBuffer::Draw(sMovie& movie) {
    if (!CBufferMgr::Exists()) return;
    // Both components are optional: without a CRenderable the movie is alpha-blended and not
    // treated as on camera, and without a CShaderCtrl it has no shaders.
    const CRenderable* renderable = movie.FindComponent<CRenderable>();
    const CShaderCtrl* shaders = movie.FindComponent<CShaderCtrl>();
    const VideoDraw draw{ObjectWvp(movie),
                         WorldColourOf(movie),
                         renderable ? renderable->blendMode : BlendAlpha,
                         movie.chromakey,
                         renderable && renderable->_camera_relationship == CameraRelationship::on_camera,
                         shaders && !shaders->GetShadersToRender().empty()};
    CBufferMgr::DrawVideo(_impl, draw, VideoPlanes{_size, &*_texture_y, &*_texture_cb, &*_texture_cr});
}

}  // namespace tdl
