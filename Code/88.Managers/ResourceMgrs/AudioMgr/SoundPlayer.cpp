/*
 * Drives one OpenAL source over a shared AudioData and keeps a recorded play state beside the
 * source's own. The source alone can't tell a sound that ran out from one that was stopped, so
 * play, pause and stop record what was asked for and updatePlayState compares that with the
 * source. The amplitude is read from the decoded bytes at the source's sample offset, not from
 * what is sent to the output.
 */
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioData.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

using platform::audio::SourceState;

constexpr float kPercent = 100.f;
constexpr float kMsPerSecond = 1000.f;
constexpr float kAmplitudeScale = 255.f;
constexpr float kByteScale = 0.0078125f;           // 1 / 128
constexpr float kShortScale = 0.000030517578125f;  // 1 / 32768
constexpr int kByteBits = 8;
constexpr int kShortBits = 16;
constexpr int kFloatBits = 32;

// One sample of `bits` bits at `at`, from -1 to 1 (float data may pass that).
float SampleValue(const std::uint8_t* at, int bits) {
    // 8-bit samples are unsigned around 128: 0 gives -1, 128 gives 0 and 255 gives 0.992.
    if (bits == kByteBits) return static_cast<float>(*at) * kByteScale - 1.f;
    if (bits == kShortBits) {
        std::int16_t s = 0;
        // Copied byte by byte because `at` need not be aligned for the wider type.
        std::memcpy(&s, at, sizeof s);
        return static_cast<float>(s) * kShortScale;
    }
    float f = 0.f;
    std::memcpy(&f, at, sizeof f);
    return f;
}

bool LogAmplitude() { return CoreHelper::SysVars_Exists() && CoreHelper::SysVars().logAmplitude.getCurVal(true); }

}  // namespace

SoundPlayer::SoundPlayer(std::shared_ptr<AudioData> buffer) : _buffer(std::move(buffer)) {
    if (!TDL_CHECK_AS(_buffer != nullptr, "buffer")) return;
    _source.AttachBuffer(_buffer->getBuffer());
    _source.Stop();
    _source.SetMaxGain(kMaxGain);
}

SoundPlayer::~SoundPlayer() {
    // OpenAL refuses to change the buffer of a playing or paused source, so the stop comes first.
    // The detach is needed because `_buffer` is destroyed before `_source`, and an attached OpenAL
    // buffer can't be deleted.
    _source.Stop();
    _source.AttachBuffer(0);
}

PlayState SoundPlayer::cur_source_status() const {
    switch (_source.State()) {
        case SourceState::initial: return PlayState::not_started;
        case SourceState::playing: return PlayState::playing;
        case SourceState::paused: return PlayState::paused;
        case SourceState::stopped: return PlayState::stopped;
        case SourceState::other: break;
    }
    TDL_CHECK_AS(false, "false");
    return PlayState::unknown;
}

PlayState SoundPlayer::updatePlayState() {
    const PlayState source = cur_source_status();
    // Counting finished as well keeps the answer the same on later calls. After stop() the record
    // says stopped, so the result stays stopped.
    const bool ran_out =
        source == PlayState::stopped && (_playState == PlayState::playing || _playState == PlayState::finished);
    _playState = ran_out ? PlayState::finished : source;
    return _playState;
}

// Leaves `_playState` alone: unless the caller refreshes it while the source plays, a sound that
// ran out later reads as stopped, not finished.
void SoundPlayer::startPlay(bool loop) {
    _source.Play();
    _source.SetLooping(loop);
}

void SoundPlayer::play() {
    _playState = PlayState::playing;
    _source.Play();
}

void SoundPlayer::pause() {
    // Asks the source, not the record, so a sound that has already run out is not recorded as
    // paused.
    if (cur_source_status() != PlayState::playing) return;
    _playState = PlayState::paused;
    _source.Pause();
}

void SoundPlayer::stop() {
    _playState = PlayState::stopped;
    _source.Stop();
}

void SoundPlayer::setVolume(float percent) { _source.SetGain(std::max(percent, 0.f) / kPercent); }
float SoundPlayer::getVolume() const { return _source.Gain() * kPercent; }
bool SoundPlayer::isLooping() const { return _source.Looping(); }
float SoundPlayer::getPositionMs() const { return _source.SecOffset() * kMsPerSecond; }
void SoundPlayer::setPositionMs(float ms) { _source.SetSecOffset(ms / kMsPerSecond); }

void SoundPlayer::setLoopPoints(int startMs, int endMs) {
    if (!TDL_CHECK_AS(_buffer != nullptr, "_buffer")) return;
    // Taken before stop() changes it. Only a playing source is started again; a paused one ends up
    // stopped.
    const PlayState before = cur_source_status();
    stop();
    _source.AttachBuffer(0);
    _buffer->setLoopPoints(startMs, endMs);
    _source.AttachBuffer(_buffer->getBuffer());
    if (before == PlayState::playing) play();
}

const std::shared_ptr<AudioData>& SoundPlayer::getAudioData() const {
    TDL_CHECK_AS(_buffer != nullptr, "_buffer");
    return _buffer;
}

int SoundPlayer::GetAmplitude(int lookaheadMs) {
    if (!_buffer) return 0;
    const auto& buffer = _buffer->buffer();
    const std::int64_t size = buffer.SizeBytes();
    const int channels = buffer.Channels();
    const int bits = buffer.Bits();
    if (bits != kByteBits && bits != kShortBits && bits != kFloatBits) {
        LogOrPrint(fmt::format(L"attempting to get amplitude for unsupported bit depth: {}", bits), LOG_ERROR);
        return 0;
    }
    const std::int64_t frame = _source.SampleOffset() + AudioData::MsToFrames(_buffer->getFrequency(), lookaheadMs);
    const std::vector<std::uint8_t>& data = _buffer->getBufferData();
    const std::int64_t sample_bytes = bits / kByteBits;
    // 16-bit stereo at frame 1000 starts at byte 4000 and ends at 4004.
    const std::int64_t offset = frame * sample_bytes * channels;
    const std::int64_t end = offset + sample_bytes * channels;
    // The whole frame must lie inside both the uploaded and the decoded bytes.
    if (offset < 0 || end > size || end > static_cast<std::int64_t>(data.size())) return 0;
    float loudest = 0.f;
    for (int c = 0; c < channels; ++c) {
        const float v = SampleValue(data.data() + offset + c * sample_bytes, bits);
        // Takes the loudest channel, not the mean. A 16-bit sample of -16384 is -0.5, so 127.5,
        // returned as 127.
        loudest = std::max(loudest, std::fabs(v) * kAmplitudeScale);
    }
    if (LogAmplitude()) LogOrPrint(fmt::format(L"amplitude: {}", loudest), LOG_INFO);
    return static_cast<int>(loudest);
}

}  // namespace tdl
