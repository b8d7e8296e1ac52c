#pragma once

// The FFmpeg headers give the functions' types and the inline helpers and macros; the
// functions themselves come through FfmpegLibrary.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <array>
#include <cstddef>
#include <string>

namespace tdl::platform {

// Every FFmpeg function the movie decoder calls, each with the library that holds it.
#define TDL_FFMPEG_FUNCTIONS(X)             \
    X(Util, av_log_set_callback)            \
    X(Util, av_log_format_line2)            \
    X(Util, av_strerror)                    \
    X(Util, av_malloc)                      \
    X(Util, av_free)                        \
    X(Util, av_freep)                       \
    X(Util, av_dict_set)                    \
    X(Util, av_dict_free)                   \
    X(Util, av_rescale_q)                   \
    X(Util, av_channel_layout_default)      \
    X(Util, av_frame_alloc)                 \
    X(Util, av_frame_free)                  \
    X(Util, av_frame_unref)                 \
    X(Util, av_frame_move_ref)              \
    X(Codec, av_packet_alloc)               \
    X(Codec, av_packet_free)                \
    X(Codec, av_packet_unref)               \
    X(Codec, av_packet_move_ref)            \
    X(Codec, avcodec_find_decoder)          \
    X(Codec, avcodec_alloc_context3)        \
    X(Codec, avcodec_free_context)          \
    X(Codec, avcodec_parameters_to_context) \
    X(Codec, avcodec_open2)                 \
    X(Codec, avcodec_flush_buffers)         \
    X(Codec, avcodec_send_packet)           \
    X(Codec, avcodec_receive_frame)         \
    X(Format, avio_alloc_context)           \
    X(Format, avio_context_free)            \
    X(Format, avformat_alloc_context)       \
    X(Format, av_find_input_format)         \
    X(Format, avformat_open_input)          \
    X(Format, avformat_close_input)         \
    X(Format, avformat_find_stream_info)    \
    X(Format, av_read_frame)                \
    X(Format, av_seek_frame)                \
    X(Resample, swr_alloc_set_opts2)        \
    X(Resample, swr_init)                   \
    X(Resample, swr_free)                   \
    X(Resample, swr_get_out_samples)        \
    X(Resample, swr_convert)

// FFmpeg's libraries, opened at run time rather than linked: they bring about a hundred
// shared libraries with them, which a game that plays no movie should not map. Opening
// resolves every function of the list once; a library or a function that is missing gives
// one line on the error channel and an object that is not `Loaded`, through which no movie
// opens. The members carry the C functions' own names, so calls read as FFmpeg's do.
class FfmpegLibrary {
public:
    // In the order they are opened: each one needs those before it.
    enum Part { Util, Codec, Format, Resample, kPartCount };
    using Names = std::array<std::string, kPartCount>;

    // The shared-object names of the libraries the headers describe (libavformat.so.59, ...).
    static Names InstalledNames();
    // The process's libraries, opened by the first call and kept until the process ends.
    static const FfmpegLibrary& Shared();

    explicit FfmpegLibrary(const Names& names);
    ~FfmpegLibrary();
    FfmpegLibrary(const FfmpegLibrary&) = delete;
    FfmpegLibrary& operator=(const FfmpegLibrary&) = delete;

    bool Loaded() const { return _loaded; }

#define TDL_FFMPEG_MEMBER(part, name) decltype(&::name) name = nullptr;
    TDL_FFMPEG_FUNCTIONS(TDL_FFMPEG_MEMBER)
#undef TDL_FFMPEG_MEMBER

private:
    bool Open(const Names& names);
    bool Resolve(const Names& names);

    std::array<void*, kPartCount> _handles{};
    bool _loaded = false;
};

}  // namespace tdl::platform
