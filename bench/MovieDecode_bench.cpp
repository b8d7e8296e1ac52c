// A 720p MPEG-1 movie made at bench time, played to its end by a movie object (decoded,
// its planes uploaded and drawn off screen each frame) against libavcodec decoding the same
// pictures alone, in the same run. Also times the engine's decoder without uploads or
// draws, which splits the engine's time into decoding and the rest (uploads, llvmpipe's
// draw). Prints each side's fastest of a few runs and the engine's time over libavcodec's
// (the target is at most 1.5).
//
//   MovieDecode_bench
//
// Build it in a release tree for figures worth quoting.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "80.Obj/00/ObjectSceneHooks.h"
#include "80.Obj/Media/Movie/NMovie.h"
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "88.Managers/CameraMgr/CameraMgr.h"
#include "Platform/Gl/RenderState.h"
#include "Platform/Media/Mpeg1Decoder.h"
#include "support/GlContext.h"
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

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// libavcodec alone: every picture of the file decoded, one thread, as the engine decodes.
double LibavcodecMs(const std::string& path, int& pictures) {
    const auto start = Clock::now();
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return -1;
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
    return MsSince(start);
}

// The engine's decoder alone, paced as a movie plays, no picture used.
double DecoderMs(const std::string& bytes, int& pictures) {
    const auto start = Clock::now();
    auto decoder = platform::OpenMpeg1Decoder({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (!decoder) return -1;
    pictures = 0;
    decoder->SetPictureCallback([&](const platform::VideoPicture&) { ++pictures; });
    while (!decoder->HasEnded()) decoder->Decode(kFrameSeconds);
    return MsSince(start);
}

// A movie object playing the file to its end, each frame drawn into the window target.
double MovieMs(test::GlContext& gl, int& frames) {
    const auto start = Clock::now();
    auto movie = std::make_shared<NMovie>(L"bench");
    if (!movie->loadMovieFromFile(NFilepath(L"Movies/bench.mpg"), false)) return -1;
    frames = 0;
    while (movie->GetMovie()->GetPlayState() != PlayState::finished) {
        platform::gl::ClearBound(0, 0, 0, 0);
        movie->Render();
        ++frames;
    }
    (void)gl.ReadPixels();
    return MsSince(start);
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
    ObjectSceneHooks::Installed().deltaRenderMs = [] { return kFrameSeconds * 1000.0; };
    CCameraMgr::GetInstance().setBackbufferSize({kWidth, kHeight});
    CCameraMgr::GetInstance().UpdateMatrices();
    gl->UseWindowTarget(kWidth, kHeight);

    double libav = 0, decoder = 0, movie = 0;
    int libavPictures = 0, decoderPictures = 0, movieFrames = 0;
    for (int run = 0; run < kRuns; ++run) {
        const double a = LibavcodecMs(path, libavPictures);
        const double d = DecoderMs(bytes, decoderPictures);
        const double m = MovieMs(*gl, movieFrames);
        libav = run == 0 ? a : std::min(libav, a);
        decoder = run == 0 ? d : std::min(decoder, d);
        movie = run == 0 ? m : std::min(movie, m);
    }
    std::filesystem::remove(path);

    std::printf("%d x %d MPEG-1, %d pictures, %d runs (the fastest counts)\n", kWidth, kHeight, kFrames, kRuns);
    std::printf("libavcodec alone:       %8.2f ms (%d pictures)\n", libav, libavPictures);
    std::printf("engine decoder alone:   %8.2f ms (%d pictures)\n", decoder, decoderPictures);
    std::printf("movie object, drawn:    %8.2f ms (%d frames)\n", movie, movieFrames);
    std::printf("  of which uploads and drawing: %.2f ms\n", movie - decoder);
    std::printf("ratio: %.2f\n", movie / libav);
    return 0;
}
