/*
 * Decodes a sound file from its stream and uploads the samples to an OpenAL buffer. loadFromStream
 * has to succeed first: it sets the frequency that loop points are converted with and keeps the
 * stream from which getBufferData can decode again. Both go through Decode, which picks the
 * decoder by the path's extension.
 */
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"

#include <cmath>
#include <optional>

#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Audio/AudioDecoder.h"

namespace tdl {

namespace {

using platform::audio::AudioFileKind;

constexpr float kMsPerSecond = 1000.f;
// A decoding thread keeps its buffer up to this size for the next sound: fresh memory costs
// more to touch for the first time than decoding into it does.
constexpr std::size_t kKeptDecodeBytes = std::size_t{8} << 20;

// One buffer per thread needs no lock, but its contents last only until the next load on that
// thread.
platform::audio::DecodedAudio& DecodeBuffer() {
    thread_local platform::audio::DecodedAudio buffer;
    return buffer;
}

// The decoder of the path's extension (the text after the last "."; the whole path when it
// has none); nothing, logged, for any other.
std::optional<AudioFileKind> KindOf(const NFilepath& path) {
    const tstring& text = path.GetText();
    const std::size_t dot = text.rfind(L'.');
    const tstring extension = dot == tstring::npos ? text : text.substr(dot + 1);
    // The match is exact: "ogg" passes and "OGG" does not.
    if (extension == L"ogg") return AudioFileKind::ogg;
    if (extension == L"wav") return AudioFileKind::wav;
    if (extension == L"mp3") return AudioFileKind::mp3;
    if (extension == L"flac") return AudioFileKind::flac;
    LogOrPrint(fmt::format(L"AudioData::loadFromStream. unsupported format: {}", text), LOG_INFO);
    return std::nullopt;
}

}  // namespace

AudioData::~AudioData() {
    if (_memorySize != 0) SubtractLoadedResourceBytes(_memorySize);
}

// The fraction is cut off, not rounded: 5 ms at 44100 Hz is 220.5 frames and gives 220.
std::int64_t AudioData::MsToFrames(int frequency, int ms) {
    return static_cast<std::int64_t>(
        std::trunc(static_cast<float>(ms) * (static_cast<float>(frequency) / kMsPerSecond)));
}

// Format and frequency change only after a successful decode, so a failure leaves the earlier
// values.
bool AudioData::Decode(const NStream& stream, platform::audio::DecodedAudio& into) {
    const std::optional<AudioFileKind> kind = KindOf(stream.getFilepath());
    if (!kind || !platform::audio::DecodeAudio(stream.content(), *kind, into)) return false;
    _format = into.format;
    _frequency = into.frequency;
    return true;
}

bool AudioData::loadFromStream(const std::shared_ptr<NStream>& stream) {
    if (!TDL_CHECK(stream)) return false;
    if (!CAudioMgr::IsAudioReady() || !_buffer) {
        LogOrPrint(L"audio manager not ready. cannot load audio", LOG_ERROR);
        return false;
    }
    platform::audio::DecodedAudio& decoded = DecodeBuffer();
    const bool ok = Decode(*stream, decoded);
    if (ok) {
        // Holding the stream allows decoding again later, and it also keeps a cached stream from
        // being released as unused.
        _stream = stream;
        _memorySize = decoded.bytes.size();
        _buffer.Upload(_format, decoded.bytes.data(), decoded.bytes.size(), _frequency);
        _init = true;
    }
    // Swapping with an empty vector gives the memory back, which clear() would not. It runs before
    // the failure return so that a failed decode cannot leave a huge buffer behind. At 176400
    // bytes a second (16-bit stereo, 44100 Hz) the bound is passed after about 47 seconds of
    // sound.
    if (decoded.bytes.capacity() > kKeptDecodeBytes) std::vector<std::uint8_t>().swap(decoded.bytes);
    if (!ok) return false;
    AddLoadedResourceBytes(static_cast<std::uint64_t>(_buffer.SizeBytes()));
    return true;
}

const std::vector<std::uint8_t>& AudioData::getBufferData() {
    TDL_CHECK(_init);
    if (_data.empty() && _stream) {
        // A local buffer is used because its bytes are moved into _data and stay there for later
        // calls. After a failure _data is still empty, so the next call tries again.
        platform::audio::DecodedAudio decoded;
        if (TDL_CHECK_AS(Decode(*_stream, decoded), "decoded")) _data = std::move(decoded.bytes);
    }
    return _data;
}

NFilepath AudioData::getFilepath() const { return _stream ? _stream->getFilepath() : NFilepath(); }

bool AudioData::setLoopPoints(int startMs, int endMs) {
    // Before a load _frequency is 0, which would turn both times into frame 0.
    if (_buffer.SetLoopPoints(MsToFrames(_frequency, startMs), MsToFrames(_frequency, endMs))) return true;
    LogOrPrint(fmt::format(L"AudioData::setLoopPoints. loop region refused: {} to {} ms ({})", startMs, endMs,
                           getFilepath().GetText()),
               LOG_ERROR);
    return false;
}

}  // namespace tdl
