// A 720p MPEG-1 movie made at bench time, played to its end by a movie object (decoded,
// its planes uploaded and drawn off screen each frame) against libavcodec decoding the same
// pictures alone, in the same run. Also times the engine's decoder without uploads or
// draws, and splits one more play of the movie object into decoding, plane uploads and the
// draw, each timed to glFinish (which holds back the overlap of the ordinary play, so the
// split's sum exceeds it). Prints each side's fastest of a few runs by the clock and in the
// process's CPU time (llvmpipe's threads included, and less swayed by the machine's load),
// and the engine's time over libavcodec's (the target is at most 1.5).
//
//   MovieDecode_bench
//
// Build it in a release tree for figures worth quoting.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "80.Obj/Media/Movie/NMovie.h"
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Media/Mpeg1Decoder.h"
#include "support/GlContext.h"
#include "support/SceneStandIn.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"
#include "support/TestClock.h"
#include "support/VideoFiles.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tdl;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFrames = 50;
constexpr int kRuns = 3;
constexpr double kFrameSeconds = 0.04;

// A stretch of time by the clock and in the process's CPU time, in ms.
struct Span {
    double ms = 0;
    double cpuMs = 0;

    Span& operator+=(const Span& other) {
        ms += other.ms;
        cpuMs += other.cpuMs;
        return *this;
    }
    friend Span operator-(Span a, const Span& b) { return {a.ms - b.ms, a.cpuMs - b.cpuMs}; }
};

class Stopwatch {
public:
    Stopwatch() : _wall(Clock::now()), _cpu(std::clock()) {}
    Span Elapsed() const {
        return {std::chrono::duration<double, std::milli>(Clock::now() - _wall).count(),
                1000.0 * static_cast<double>(std::clock() - _cpu) / CLOCKS_PER_SEC};
    }

private:
    Clock::time_point _wall;
    std::clock_t _cpu;
};

// The faster of two runs by the clock.
Span Fastest(const Span& a, const Span& b) { return b.ms < a.ms ? b : a; }

// libavcodec alone: every picture of the file decoded, one thread, as the engine decodes.
Span LibavcodecTime(const std::string& path, int& pictures) {
    const Stopwatch watch;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return {-1, -1};
    avformat_find_stream_info(format, nullptr);
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, format->streams[index]->codecpar);
    context->thread_count = 1;
    avcodec_open2(context, codec, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    pictures = 0;
    const auto drain = [&] {
        while (avcodec_receive_frame(context, frame) == 0) ++pictures;
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) drain();
        av_packet_unref(packet);
    }
    avcodec_send_packet(context, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return watch.Elapsed();
}

// The engine's decoder alone, paced as a movie plays, no picture used.
Span DecoderTime(const std::string& bytes, int& pictures) {
    const Stopwatch watch;
    auto decoder = platform::OpenMpeg1Decoder({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!decoder) return {-1, -1};
    pictures = 0;
    decoder->SetPictureCallback([&](const platform::VideoPicture&) { ++pictures; });
    while (!decoder->HasEnded()) decoder->Decode(kFrameSeconds);
    return watch.Elapsed();
}

// What a split play does around each frame of the movie object.
struct FrameProbe {
    std::function<void()> before;   // after the clear
    std::function<void()> drawing;  // after the picture's upload, before its draw
    std::function<void()> after;
};

// A movie object playing the file to its end, each frame drawn into the window target.
Span MovieTime(test::GlContext& gl, int& frames, const FrameProbe& probe = {}) {
    const Stopwatch watch;
    auto movie = std::make_shared<NMovie>(L"bench");
    if (!movie->loadMovieFromFile(NFilepath(L"Movies/bench.mpg"), false)) return {-1, -1};
    frames = 0;
    while (movie->GetMovie()->GetPlayState() != PlayState::finished) {
        platform::gl::ClearBound(0, 0, 0, 0);
        if (probe.before) probe.before();
        if (probe.drawing) {
            // The movie object's draw in its two steps, to time them apart.
            VideoBuffer& buffer = *movie->GetMovie();
            if (buffer.Prepare(movie->GetState())) {
                probe.drawing();
                buffer.Draw(movie->GetState());
            }
        } else {
            movie->Render();
        }
        if (probe.after) probe.after();
        ++frames;
    }
    (void)gl.ReadPixels();
    return watch.Elapsed();
}

// The engine's MPEG-1 decoder, its decoding timed.
class TimedDecoder final : public platform::VideoDecoder {
public:
    TimedDecoder(std::unique_ptr<platform::VideoDecoder> decoder, Span& spent)
        : _decoder(std::move(decoder)), _spent(spent) {}

    void SetPictureCallback(PictureCallback callback) override { _decoder->SetPictureCallback(std::move(callback)); }
    void SetAudioCallback(AudioCallback callback) override { _decoder->SetAudioCallback(std::move(callback)); }
    void SetLoop(bool loop) override { _decoder->SetLoop(loop); }
    bool HasEnded() const override { return _decoder->HasEnded(); }
    void Rewind() override { _decoder->Rewind(); }
    void SetVideoEnabled(bool enabled) override { _decoder->SetVideoEnabled(enabled); }
    bool VideoEnabled() const override { return _decoder->VideoEnabled(); }
    void SetAudioEnabled(bool enabled) override { _decoder->SetAudioEnabled(enabled); }
    int VideoStreamCount() const override { return _decoder->VideoStreamCount(); }
    int AudioStreamCount() const override { return _decoder->AudioStreamCount(); }
    int SampleRate() const override { return _decoder->SampleRate(); }
    double FrameRate() const override { return _decoder->FrameRate(); }
    int Width() const override { return _decoder->Width(); }
    int Height() const override { return _decoder->Height(); }
    void SetAudioLeadTime(double seconds) override { _decoder->SetAudioLeadTime(seconds); }
    void Decode(double seconds) override {
        const Stopwatch watch;
        _decoder->Decode(seconds);
        _spent += watch.Elapsed();
    }

private:
    std::unique_ptr<platform::VideoDecoder> _decoder;
    Span& _spent;
};

// Where a movie object's frame time goes, each part timed to glFinish.
struct Split {
    Span decode;
    Span upload;  // the frame's time up to its draw, less the decoding
    Span draw;
    int frames = 0;

    double SumMs() const { return decode.ms + upload.ms + draw.ms; }
};

// One play of the movie object, its decoder timed and its draw taken apart from the rest:
// the frame's uploads are finished when the draw begins, the draw when the frame ends.
Split SplitMovie(test::GlContext& gl) {
    Split split;
    Span decoding;
    const VideoBuffer::DecoderFactory previous = VideoBuffer::SetDecoderFactory([&decoding](auto bytes) {
        std::unique_ptr<platform::VideoDecoder> decoder = platform::OpenMpeg1Decoder(bytes);
        return decoder ? std::make_unique<TimedDecoder>(std::move(decoder), decoding) : nullptr;
    });
    std::optional<Stopwatch> frame;
    std::optional<Stopwatch> drawing;
    Span upToDraw;
    const FrameProbe probe{[&] {
                               glFinish();
                               decoding = {};
                               drawing.reset();
                               frame.emplace();
                           },
                           [&] {
                               glFinish();
                               if (frame) upToDraw = frame->Elapsed();
                               drawing.emplace();
                           },
                           [&] {
                               glFinish();
                               if (drawing) {
                                   split.draw += drawing->Elapsed();
                               } else {
                                   upToDraw = frame->Elapsed();
                               }
                               frame.reset();
                               split.decode += decoding;
                               split.upload += upToDraw - decoding;
                           }};
    MovieTime(gl, split.frames, probe);
    VideoBuffer::SetDecoderFactory(previous);
    return split;
}

void PrintLine(const char* name, const Span& span, double perFrame = 0) {
    std::printf("%-24s %8.2f ms (CPU %8.2f ms)", name, span.ms, span.cpuMs);
    if (perFrame > 0) std::printf("  %6.3f ms a frame (CPU %6.3f ms)", span.ms / perFrame, span.cpuMs / perFrame);
    std::printf("\n");
}

}  // namespace

int main() {
    auto* gl = test::GlContext::Shared();
    if (!gl) {
        std::printf("no GL context: %s\n", test::GlContext::WhyUnavailable().c_str());
        return 1;
    }
    const std::string bytes =
        test::MakeMpeg1({"testsrc2=s=1280x720:r=25,trim=end_frame=" + std::to_string(kFrames), ""});
    if (bytes.empty()) return 1;
    const std::string path = (std::filesystem::temp_directory_path() / "tdl-movie-bench.mpg").string();
    std::ofstream(path, std::ios::binary) << bytes;

    test::TempProject project;
    project.Write("Data/Movies/bench.mpg", bytes);
    test::ScriptRunner runner(project);
    // The engine's clock stands still, so that decoding is never judged too slow here.
    test::TestClock still;
    const double frameMs = kFrameSeconds * 1000.0;
    const test::SceneStandIn frameTimes({.renderMs = &frameMs});
    CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    CCameraMgr::GetInstance().UpdateMatrices();
    gl->UseWindowTarget(kWidth, kHeight);

    Span libav, decoder, movie;
    int libavPictures = 0, decoderPictures = 0, movieFrames = 0;
    Split split;
    for (int run = 0; run < kRuns; ++run) {
        const Span a = LibavcodecTime(path, libavPictures);
        const Span d = DecoderTime(bytes, decoderPictures);
        const Span m = MovieTime(*gl, movieFrames);
        const Split s = SplitMovie(*gl);
        libav = run == 0 ? a : Fastest(libav, a);
        decoder = run == 0 ? d : Fastest(decoder, d);
        movie = run == 0 ? m : Fastest(movie, m);
        if (run == 0 || s.SumMs() < split.SumMs()) split = s;
    }
    std::filesystem::remove(path);

    std::printf("%d x %d MPEG-1, %d pictures, %d runs (the fastest counts)\n", kWidth, kHeight, kFrames, kRuns);
    std::printf("libavcodec alone: %d pictures; engine decoder alone: %d pictures; movie object: %d frames\n",
                libavPictures, decoderPictures, movieFrames);
    PrintLine("libavcodec alone", libav);
    PrintLine("engine decoder alone", decoder);
    PrintLine("movie object, drawn", movie, movieFrames);
    PrintLine("  uploads and drawing", movie - decoder, movieFrames);
    std::printf("split of the movie object's frames, each part timed to glFinish (%d frames):\n", split.frames);
    PrintLine("  decoding", split.decode, split.frames);
    PrintLine("  plane uploads", split.upload, split.frames);
    PrintLine("  draw", split.draw, split.frames);
    std::printf("ratio: %.2f (CPU %.2f)\n", movie.ms / libav.ms, movie.cpuMs / libav.cpuMs);
    return 0;
}
