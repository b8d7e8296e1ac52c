/*
 * Plays an MPEG program stream held in memory, driven by a clock that the caller advances. Decode
 * moves the clock forward, hands out the pictures that have come due and then decodes audio up to
 * a lead ahead of it. Both paths pull frames through NextFrame, which feeds a decoder from its
 * stream's packet queue and has ReadPacket refill the queues from the one demuxer, so reading for
 * one stream also fills the other's queue. When the streams in use are finished, Decode either
 * rewinds or marks the end. The FFmpeg functions are called through a table of library pointers,
 * which the decoder keeps by reference.
 */
#include "Platform/Media/Mpeg1Decoder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Debug/OutputChannel.h"
#include "Platform/Media/FfmpegLibrary.h"

namespace tdl::platform {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// A picture counts as due this close before its time: render times summed in doubles never
// land exactly on the stream's timestamps.
constexpr double kDueSlackSeconds = 1e-6;
constexpr int kStereo = 2;

// The formatting function of the libraries the log callback was handed to. Loaded libraries
// are never unloaded while the callback is installed, so it stays valid.
decltype(&::av_log_format_line2) g_formatLogLine = nullptr;

// FFmpeg's own messages of error level and above reach the platform's error channel.
void ForwardFfmpegLog(void* avcl, int level, const char* format, va_list args) {
    // FFmpeg's levels grow as messages matter less, so a larger number than AV_LOG_ERROR means a
    // warning or mere information.
    if (level > AV_LOG_ERROR) return;
    std::array<char, 1024> line{};
    // Set afresh for each call, so every message starts with its context's name. A message longer
    // than the array is cut to fit.
    int prefix = 1;
    g_formatLogLine(avcl, level, format, args, line.data(), static_cast<int>(line.size()), &prefix);
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) OutputLine(OutputChannel::Error) << "ffmpeg:" << text;
}

// The callback is installed once per process, through the first library handed in; later calls do
// nothing, whichever library they bring.
void InstallFfmpegLog(const FfmpegLibrary& ffmpeg) {
    static std::once_flag once;
    std::call_once(once, [&ffmpeg] {
        // Must be set before the callback goes in, since a message may arrive as soon as it is
        // installed and is formatted through this pointer.
        g_formatLogLine = ffmpeg.av_log_format_line2;
        ffmpeg.av_log_set_callback(ForwardFfmpegLog);
    });
}

// The movie's bytes, read in place by the demuxer.
struct MemoryReader {
    // A view, not a copy: the movie's bytes must stay alive and unchanged for as long as the
    // decoder reads.
    std::span<const std::uint8_t> bytes;
    std::int64_t position = 0;

    // Copies what is left, up to the size asked for. With 100000 bytes and the position at 98304,
    // a request for 32768 gets 1696, and the next one gets the end-of-file code. The end has to be
    // that code, since FFmpeg does not take a plain 0 as the end.
    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto& self = *static_cast<MemoryReader*>(opaque);
        const auto total = static_cast<std::int64_t>(self.bytes.size());
        const std::int64_t count = std::min<std::int64_t>(size, total - self.position);
        if (count <= 0) return AVERROR_EOF;
        std::memcpy(buffer, self.bytes.data() + self.position, static_cast<std::size_t>(count));
        self.position += count;
        return static_cast<int>(count);
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto& self = *static_cast<MemoryReader*>(opaque);
        const auto total = static_cast<std::int64_t>(self.bytes.size());
        // A size query is answered without moving the position.
        if ((whence & AVSEEK_SIZE) != 0) return total;
        std::int64_t target = offset;
        // AVSEEK_FORCE is only a hint to seek at any cost, so it is masked off before the origin
        // is compared.
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET: break;
            case SEEK_CUR: target += self.position; break;
            case SEEK_END: target += total; break;
            default: return AVERROR(EINVAL);
        }
        // The position just past the last byte is allowed, and a read from there reports the end.
        // A refused seek leaves the position as it was.
        if (target < 0 || target > total) return AVERROR(EINVAL);
        self.position = target;
        return target;
    }
};

// Frees an FFmpeg object through the library function that takes the object's address.
template <class Object, auto Free>
struct Freer {
    const FfmpegLibrary* ffmpeg = nullptr;
    // The library function clears the pointer whose address it gets; here that is the local
    // parameter, so the owning unique_ptr is not touched.
    void operator()(Object* object) const { (ffmpeg->*Free)(&object); }
};
// Separate from Freer because the I/O buffer has to be freed as well: avio_context_free releases
// the context alone. The buffer is taken from the context, as FFmpeg may have replaced the one it
// was created with.
struct IoContextFreer {
    const FfmpegLibrary* ffmpeg = nullptr;
    void operator()(AVIOContext* io) const {
        ffmpeg->av_freep(&io->buffer);
        ffmpeg->avio_context_free(&io);
    }
};
template <class Object, auto Free>
using Owned = std::unique_ptr<Object, Freer<Object, Free>>;
using IoPtr = std::unique_ptr<AVIOContext, IoContextFreer>;
using FormatPtr = Owned<AVFormatContext, &FfmpegLibrary::avformat_close_input>;
using CodecPtr = Owned<AVCodecContext, &FfmpegLibrary::avcodec_free_context>;
using FramePtr = Owned<AVFrame, &FfmpegLibrary::av_frame_free>;
using PacketPtr = Owned<AVPacket, &FfmpegLibrary::av_packet_free>;
using ResamplerPtr = Owned<SwrContext, &FfmpegLibrary::swr_free>;

// Takes an object the library made, to be freed through the library.
template <class Pointer>
Pointer Own(const FfmpegLibrary& ffmpeg, typename Pointer::pointer object) {
    // A null object is fine: the result is an empty pointer whose deleter does not run, and the
    // caller tests for it.
    return Pointer(object, typename Pointer::deleter_type{&ffmpeg});
}

void ReportError(const FfmpegLibrary& ffmpeg, const char* what, int code) {
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    ffmpeg.av_strerror(code, text.data(), text.size());
    OutputLine(OutputChannel::Error) << "mpeg-1 decoder:" << what << text.data();
}

// One elementary stream: its packets waiting for the decoder and the decoder itself.
struct Stream {
    int index = -1;
    // Counts the matching streams in the file, though only the first of them is decoded.
    int count = 0;
    AVRational timeBase{1, 1};
    std::int64_t start = 0;  // the stream's first timestamp: its time 0
    CodecPtr codec;
    std::deque<PacketPtr> packets;
    bool flushed = false;  // the end was sent to the decoder
    bool done = false;     // the decoder gave its last frame

    bool Exists() const { return index >= 0; }
    // Brings the stream back to its state before the first packet, keeping what describes it:
    // index, count, time base and start. The flush is also what lets a decoder that was sent the
    // end accept packets again.
    void Reset(const FfmpegLibrary& ffmpeg) {
        packets.clear();
        flushed = false;
        done = false;
        if (codec) ffmpeg.avcodec_flush_buffers(codec.get());
    }
};

// Open comes first and must succeed before Decode or Rewind, which use the demuxer it sets up.
// FFmpeg's I/O context holds the address of a member, so the object must stay where it was
// created.
class Mpeg1Decoder final : public VideoDecoder {
public:
    explicit Mpeg1Decoder(const FfmpegLibrary& ffmpeg) : _ffmpeg(ffmpeg) {}
    bool Open(std::span<const std::uint8_t> bytes);

    void SetPictureCallback(PictureCallback callback) override { _onPicture = std::move(callback); }
    void SetAudioCallback(AudioCallback callback) override { _onAudio = std::move(callback); }
    void SetLoop(bool loop) override { _loop = loop; }
    bool HasEnded() const override { return _ended; }
    void Rewind() override;
    void SetVideoEnabled(bool enabled) override { _videoEnabled = enabled; }
    bool VideoEnabled() const override { return _videoEnabled; }
    void SetAudioEnabled(bool enabled) override { _audioEnabled = enabled; }
    int VideoStreamCount() const override { return _video.count; }
    int AudioStreamCount() const override { return _audio.count; }
    int SampleRate() const override { return _audio.codec ? _audio.codec->sample_rate : 0; }
    double FrameRate() const override { return _frameRate; }
    int Width() const override { return _video.codec ? _video.codec->width : 0; }
    int Height() const override { return _video.codec ? _video.codec->height : 0; }
    void SetAudioLeadTime(double seconds) override { _leadTime = seconds; }
    void Decode(double seconds) override;

private:
    bool OpenStream(Stream& stream, AVCodecID codec, AVMediaType type);
    // Reads one packet into its stream's queue; false at the end of the data.
    bool ReadPacket();
    // The decoder's next frame into `_frame`; false once the stream has no more.
    bool NextFrame(Stream& stream);
    double SecondsOf(const Stream& stream, std::int64_t timestamp) const;
    // Video off: drops the packets whose time has come, so the end still follows the clock.
    void SkipDueVideo();
    void DecodeDueVideo();
    void DecodeAudioAhead();
    void DeliverAudio(const AVFrame& frame);
    bool AllDone();

    // Declared first because the frame and packet members below are allocated through it as they
    // are initialized, in order of declaration.
    const FfmpegLibrary& _ffmpeg;
    // The order of these three matters: members are destroyed in reverse, so the demuxer closes
    // while its I/O context and the reader behind it still exist.
    MemoryReader _reader;
    IoPtr _io;
    FormatPtr _format;
    Stream _video;
    Stream _audio;
    ResamplerPtr _resampler;
    FramePtr _frame = Own<FramePtr>(_ffmpeg, _ffmpeg.av_frame_alloc());
    // The picture decoded ahead of its time, held across calls to Decode while _pictureWaiting is
    // set.
    FramePtr _picture = Own<FramePtr>(_ffmpeg, _ffmpeg.av_frame_alloc());
    // The picture handed out last, kept for its planes.
    FramePtr _shown = Own<FramePtr>(_ffmpeg, _ffmpeg.av_frame_alloc());
    PacketPtr _packet = Own<PacketPtr>(_ffmpeg, _ffmpeg.av_packet_alloc());
    // Reused from one audio frame to the next, so a span handed to the audio callback holds good
    // only during that call.
    std::vector<float> _samples;
    PictureCallback _onPicture;
    AudioCallback _onAudio;
    double _frameRate = 0.0;
    // Seconds of play since the start or the last rewind.
    double _clock = 0.0;
    double _leadTime = 0.0;
    // Where the last decoded audio frame ends, not where it begins.
    double _audioTime = 0.0;
    double _pictureTime = 0.0;
    bool _pictureWaiting = false;
    bool _demuxEnded = false;
    bool _videoEnabled = true;
    bool _audioEnabled = true;
    bool _loop = false;
    bool _ended = false;
};

bool Mpeg1Decoder::Open(std::span<const std::uint8_t> bytes) {
    // The members' initializers cannot report a failed allocation, so it is checked here.
    if (!_frame || !_picture || !_shown || !_packet) return false;
    _reader.bytes = bytes;
    auto* buffer = static_cast<std::uint8_t*>(_ffmpeg.av_malloc(kIoBufferBytes));
    if (!buffer) return false;
    _io = Own<IoPtr>(_ffmpeg, _ffmpeg.avio_alloc_context(buffer, kIoBufferBytes, 0, &_reader, &MemoryReader::Read,
                                                         nullptr, &MemoryReader::Seek));
    if (!_io) {
        // The context was not made, so the buffer still belongs to this function.
        _ffmpeg.av_free(buffer);
        return false;
    }
    AVFormatContext* format = _ffmpeg.avformat_alloc_context();
    if (!format) return false;
    format->pb = _io.get();
    // Tells FFmpeg that the I/O context is the caller's, so closing the demuxer leaves it for _io
    // to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    _ffmpeg.av_dict_set(&options, "codec_whitelist", "mpeg1video,mpeg2video,mp2", 0);
    // Naming the input format spares the guess from a file name, of which there is none. The call
    // swaps the options for those it did not use, so the dictionary is freed whether or not it
    // succeeds.
    const int opened = _ffmpeg.avformat_open_input(&format, nullptr, _ffmpeg.av_find_input_format("mpeg"), &options);
    _ffmpeg.av_dict_free(&options);
    // On failure avformat_open_input has already freed the context, which is why it gets its owner
    // only after this check.
    if (opened < 0) {
        ReportError(_ffmpeg, "not an MPEG program stream:", opened);
        return false;
    }
    _format = Own<FormatPtr>(_ffmpeg, format);
    if (const int found = _ffmpeg.avformat_find_stream_info(format, nullptr); found < 0) {
        ReportError(_ffmpeg, "no stream information:", found);
        return false;
    }
    if (!OpenStream(_video, AV_CODEC_ID_MPEG1VIDEO, AVMEDIA_TYPE_VIDEO) ||
        !OpenStream(_audio, AV_CODEC_ID_MP2, AVMEDIA_TYPE_AUDIO)) {
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const auto index = static_cast<int>(i);
        // The demuxer need not return packets of streams nobody decodes, further streams of the
        // same codec included.
        if (index != _video.index && index != _audio.index) format->streams[i]->discard = AVDISCARD_ALL;
    }
    if (!_video.Exists() && !_audio.Exists()) {
        OutputLine(OutputChannel::Error) << "mpeg-1 decoder: neither MPEG-1 video nor layer II audio in the stream";
        return false;
    }
    if (_video.Exists()) {
        const AVStream& stream = *format->streams[_video.index];
        // The average rate is preferred and the demuxer's base rate stands in when it is unknown.
        // A rate of 30000/1001 gives about 29.97; a zero denominator gives 0, which means unknown.
        const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
        _frameRate = rate.den > 0 ? av_q2d(rate) : 0.0;
    }
    if (_audio.Exists()) {
        AVChannelLayout stereo{};
        _ffmpeg.av_channel_layout_default(&stereo, kStereo);
        SwrContext* resampler = nullptr;
        AVCodecContext& codec = *_audio.codec;
        // The sample rate is the same on both sides, so only the sample format and the channel
        // layout are converted.
        if (_ffmpeg.swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, codec.sample_rate, &codec.ch_layout,
                                        codec.sample_fmt, codec.sample_rate, 0, nullptr) < 0 ||
            _ffmpeg.swr_init(resampler) < 0) {
            _ffmpeg.swr_free(&resampler);
            OutputLine(OutputChannel::Error) << "mpeg-1 decoder: cannot convert the audio to stereo float";
            return false;
        }
        _resampler = Own<ResamplerPtr>(_ffmpeg, resampler);
    }
    return true;
}

// Picks the first stream of this type and codec and opens its decoder. A file without such a
// stream is no failure here: the result is true and the index stays -1, and Open refuses the file
// only if both streams are absent.
bool Mpeg1Decoder::OpenStream(Stream& stream, AVCodecID codecId, AVMediaType type) {
    for (unsigned i = 0; i < _format->nb_streams; ++i) {
        AVStream& candidate = *_format->streams[i];
        const AVCodecParameters& parameters = *candidate.codecpar;
        if (parameters.codec_type != type || parameters.codec_id != codecId) continue;
        ++stream.count;
        if (stream.Exists()) continue;
        stream.index = static_cast<int>(i);
        stream.timeBase = candidate.time_base;
        // Without a first timestamp of its own the stream takes the file's, converted from
        // AV_TIME_BASE units to the stream's, and failing that 0.
        stream.start =
            candidate.start_time != AV_NOPTS_VALUE
                ? candidate.start_time
                : (_format->start_time != AV_NOPTS_VALUE
                       ? _ffmpeg.av_rescale_q(_format->start_time, AVRational{1, AV_TIME_BASE}, candidate.time_base)
                       : 0);
    }
    if (!stream.Exists()) return true;
    const AVCodec* codec = _ffmpeg.avcodec_find_decoder(codecId);
    stream.codec = Own<CodecPtr>(_ffmpeg, codec ? _ffmpeg.avcodec_alloc_context3(codec) : nullptr);
    if (!stream.codec) return false;
    stream.codec->thread_count = 1;
    const int copied =
        _ffmpeg.avcodec_parameters_to_context(stream.codec.get(), _format->streams[stream.index]->codecpar);
    const int opened = copied < 0 ? copied : _ffmpeg.avcodec_open2(stream.codec.get(), codec, nullptr);
    if (opened < 0) {
        ReportError(_ffmpeg, "cannot open the stream's decoder:", opened);
        return false;
    }
    return true;
}

double Mpeg1Decoder::SecondsOf(const Stream& stream, std::int64_t timestamp) const {
    // With a time base of 1/90000 and a start of 45000, timestamp 90000 is 0.5 seconds. Timestamps
    // before the start count as 0.
    return std::max(0.0, static_cast<double>(timestamp - stream.start) * av_q2d(stream.timeBase));
}

// True means that a packet was read, not that one was queued: it may belong to the other stream or
// have been dropped. Callers therefore look at their queue again and loop.
bool Mpeg1Decoder::ReadPacket() {
    if (_demuxEnded) return false;
    const int read = _ffmpeg.av_read_frame(_format.get(), _packet.get());
    if (read < 0) {
        // The end, or data cut or damaged beyond reading: play what was read.
        _demuxEnded = true;
        return false;
    }
    // An absent stream has index -1, which matches no packet.
    Stream* target = _packet->stream_index == _video.index   ? &_video
                     : _packet->stream_index == _audio.index ? &_audio
                                                             : nullptr;
    // Video packets are queued even with video off, because SkipDueVideo follows the clock by
    // their timestamps. Audio packets are dropped while audio is off, as nothing would take them
    // from the queue.
    const bool wanted = target == &_video || (target == &_audio && _audioEnabled);
    if (target && wanted) {
        target->packets.push_back(Own<PacketPtr>(_ffmpeg, _ffmpeg.av_packet_alloc()));
        _ffmpeg.av_packet_move_ref(target->packets.back().get(), _packet.get());
    }
    // Releases a packet that was not wanted; one that was moved to a queue has left this one
    // blank, so the call then has nothing to free.
    _ffmpeg.av_packet_unref(_packet.get());
    return true;
}

// Asks the decoder for a frame first and feeds it only when it wants more input, since one packet
// may yield no frame or several. Audio and video share _frame, so the caller must be finished with
// it before asking for the next.
bool Mpeg1Decoder::NextFrame(Stream& stream) {
    if (stream.done) return false;
    while (true) {
        const int received = _ffmpeg.avcodec_receive_frame(stream.codec.get(), _frame.get());
        if (received == 0) return true;
        // EAGAIN means that the decoder needs input. Anything else, be it the end after the flush
        // or an error, finishes the stream until the next rewind.
        if (received != AVERROR(EAGAIN)) {
            stream.done = true;
            return false;
        }
        // After a successful read the loop starts over; the packet may have gone to the other
        // stream, in which case the queue is still empty and another is read.
        if (stream.packets.empty() && ReadPacket()) continue;
        if (!stream.packets.empty()) {
            // A damaged packet is skipped; the decoder goes on with the next.
            _ffmpeg.avcodec_send_packet(stream.codec.get(), stream.packets.front().get());
            stream.packets.pop_front();
        } else if (!stream.flushed) {
            // A null packet announces the end, and the decoder then gives out the frames it still
            // holds back for reordering.
            _ffmpeg.avcodec_send_packet(stream.codec.get(), nullptr);
            stream.flushed = true;
        } else {
            stream.done = true;
            return false;
        }
    }
}

void Mpeg1Decoder::SkipDueVideo() {
    while (true) {
        if (_video.packets.empty() && !ReadPacket()) break;
        // The packet just read was not video, so reading goes on.
        if (_video.packets.empty()) continue;
        const AVPacket& next = *_video.packets.front();
        const std::int64_t timestamp = next.pts != AV_NOPTS_VALUE ? next.pts : next.dts;
        // The first packet still ahead of the clock stays queued for a later call. One without any
        // timestamp counts as due and is dropped.
        if (timestamp != AV_NOPTS_VALUE && SecondsOf(_video, timestamp) > _clock + kDueSlackSeconds) break;
        _video.packets.pop_front();
    }
    // A picture decoded before video was switched off must not be shown later, nor keep AllDone
    // from reporting the end.
    _pictureWaiting = false;
    // No decoder runs on this path to report its last frame, so the empty queue at the end of the
    // data stands for it.
    if (_demuxEnded && _video.packets.empty()) _video.done = true;
}

// Hands out every due picture in turn, then keeps the first one that is early. At 25 pictures a
// second, with the clock at 0.05, the pictures at 0 and 0.04 go out and the one at 0.08 waits.
void Mpeg1Decoder::DecodeDueVideo() {
    while (true) {
        if (!_pictureWaiting) {
            if (!NextFrame(_video)) return;
            _ffmpeg.av_frame_unref(_picture.get());
            _ffmpeg.av_frame_move_ref(_picture.get(), _frame.get());
            const std::int64_t timestamp = _picture->best_effort_timestamp;
            // A picture without a timestamp is placed one frame after the previous one, 0.04
            // seconds later at 25 a second, or at the same time if the rate is unknown.
            _pictureTime = timestamp != AV_NOPTS_VALUE ? SecondsOf(_video, timestamp)
                                                       : _pictureTime + (_frameRate > 0 ? 1.0 / _frameRate : 0.0);
            _pictureWaiting = true;
        }
        if (_pictureTime > _clock + kDueSlackSeconds) return;
        _pictureWaiting = false;
        // The previous picture's planes are released only here, so what the callback got stays
        // readable until another picture comes due or the decoder is destroyed.
        _ffmpeg.av_frame_unref(_shown.get());
        _ffmpeg.av_frame_move_ref(_shown.get(), _picture.get());
        if (!_onPicture) continue;
        const AVFrame& frame = *_shown;
        // The chroma planes have half the size each way, rounded up so that an odd edge is
        // covered: a width of 175 gives 88.
        const int chromaWidth = (frame.width + 1) / 2;
        const int chromaHeight = (frame.height + 1) / 2;
        VideoPicture picture;
        picture.time = _pictureTime;
        picture.y = {frame.width, frame.height, frame.linesize[0], frame.data[0]};
        picture.cb = {chromaWidth, chromaHeight, frame.linesize[1], frame.data[1]};
        picture.cr = {chromaWidth, chromaHeight, frame.linesize[2], frame.data[2]};
        _onPicture(picture);
    }
}

void Mpeg1Decoder::DeliverAudio(const AVFrame& frame) {
    // An upper bound that includes samples the resampler still holds; the count really written
    // comes from swr_convert.
    const int capacity = _ffmpeg.swr_get_out_samples(_resampler.get(), frame.nb_samples);
    if (capacity <= 0) return;
    _samples.resize(static_cast<std::size_t>(capacity) * kStereo);
    auto* out = reinterpret_cast<std::uint8_t*>(_samples.data());
    const int converted = _ffmpeg.swr_convert(_resampler.get(), &out, capacity,
                                              const_cast<const std::uint8_t**>(frame.extended_data), frame.nb_samples);
    if (converted <= 0 || !_onAudio) return;
    // Hands the samples out in pieces of at most kMaxAudioPairs. Were the limit 512, a frame of
    // 1152 pairs would go out as 512, 512 and 128.
    for (int first = 0; first < converted; first += kMaxAudioPairs) {
        const int pairs = std::min(kMaxAudioPairs, converted - first);
        _onAudio(std::span<const float>(_samples.data() + static_cast<std::size_t>(first) * kStereo,
                                        static_cast<std::size_t>(pairs) * kStereo));
    }
}

void Mpeg1Decoder::DecodeAudioAhead() {
    // Frames are decoded whole, so the audio may run past the lead by part of a frame. With the
    // clock at 1.0, a lead of 0.1 and audio up to 1.08, one frame of 1152 samples at 44100 Hz
    // brings it to about 1.106 and the loop stops.
    while (_audioTime < _clock + _leadTime && NextFrame(_audio)) {
        const AVFrame& frame = *_frame;
        const std::int64_t timestamp = frame.best_effort_timestamp;
        const double start = timestamp != AV_NOPTS_VALUE ? SecondsOf(_audio, timestamp) : _audioTime;
        // Counting from the frame's own timestamp keeps rounding errors from adding up and follows
        // gaps in the stream.
        _audioTime = start + static_cast<double>(frame.nb_samples) / std::max(1, frame.sample_rate);
        DeliverAudio(frame);
        _ffmpeg.av_frame_unref(_frame.get());
    }
}

// A stream that is absent does not hold up the end, nor does audio that is switched off. For
// video, the last picture must also have been handed out.
bool Mpeg1Decoder::AllDone() {
    const bool videoDone = !_video.Exists() || (_video.done && !_pictureWaiting);
    const bool audioDone = !_audio.Exists() || !_audioEnabled || _audio.done;
    return videoDone && audioDone;
}

void Mpeg1Decoder::Decode(double seconds) {
    // Once ended, the clock stands still until Rewind, even if looping is switched on afterwards.
    if (_ended) return;
    _clock += seconds;
    if (_video.Exists()) {
        if (_videoEnabled) {
            DecodeDueVideo();
        } else {
            SkipDueVideo();
        }
    }
    if (_audio.Exists() && _audioEnabled) DecodeAudioAhead();
    if (!AllDone()) return;
    if (_loop) {
        // The next round starts at clock 0; time by which this step ran past the end is not
        // carried over.
        Rewind();
    } else {
        _ended = true;
    }
}

void Mpeg1Decoder::Rewind() {
    // Seeks by byte offset, to the first byte of the data, so no timestamps are needed to find the
    // start.
    _ffmpeg.av_seek_frame(_format.get(), -1, 0, AVSEEK_FLAG_BYTE);
    _video.Reset(_ffmpeg);
    _audio.Reset(_ffmpeg);
    // Initializing again drops samples left in the resampler, which would otherwise sound at the
    // start of the next round.
    if (_resampler) _ffmpeg.swr_init(_resampler.get());
    // Without this ReadPacket would go on reporting the end. Callbacks, the loop setting, the lead
    // time and the video and audio switches are kept.
    _demuxEnded = false;
    _pictureWaiting = false;
    _ended = false;
    _clock = 0.0;
    _audioTime = 0.0;
    _pictureTime = 0.0;
}

}  // namespace

std::unique_ptr<VideoDecoder> OpenMpeg1Decoder(std::span<const std::uint8_t> bytes) {
    return OpenMpeg1Decoder(bytes, FfmpegLibrary::Shared());
}

// The library must outlive the decoder, which calls through it up to its own destruction. The
// result is null if the library is not loaded or the data cannot be opened.
std::unique_ptr<VideoDecoder> OpenMpeg1Decoder(std::span<const std::uint8_t> bytes, const FfmpegLibrary& ffmpeg) {
    if (!ffmpeg.Loaded()) return nullptr;
    // Installed before Open, so that FFmpeg's complaints about the file reach the error channel
    // too.
    InstallFfmpegLog(ffmpeg);
    auto decoder = std::make_unique<Mpeg1Decoder>(ffmpeg);
    if (!decoder->Open(bytes)) return nullptr;
    return decoder;
}

}  // namespace tdl::platform
