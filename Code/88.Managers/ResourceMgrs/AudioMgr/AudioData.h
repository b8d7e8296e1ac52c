#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "Platform/Audio/AlBuffer.h"
#include "Platform/Audio/AudioDecoder.h"
#include "Platform/Audio/SampleFormat.h"

namespace tdl {

// One sound file decoded whole and uploaded into one OpenAL buffer. The decoded copy is
// dropped after the upload and decoded again only for sample reading (the amplitude).
// Players share it; the pool keeps it by path.
class AudioData {
public:
    AudioData() = default;
    ~AudioData();
    AudioData(const AudioData&) = delete;
    AudioData& operator=(const AudioData&) = delete;

    // Decodes the stream by its extension and uploads it; false with the cause logged.
    bool loadFromStream(const std::shared_ptr<NStream>& stream);
    // The buffer name (of an empty buffer before a load).
    unsigned getBuffer() const { return _buffer.Id(); }
    // The decoded bytes, decoded again when they were dropped after the upload (empty when
    // that fails, after a failed check).
    const std::vector<std::uint8_t>& getBufferData();
    NFilepath getFilepath() const;
    // The loop region in milliseconds of the file; false (logged) when OpenAL refused it,
    // the earlier points staying. The buffer must be attached to no source.
    bool setLoopPoints(int startMs, int endMs);
    std::uint64_t getMemorySize() const { return _memorySize; }
    int getFrequency() const { return _frequency; }
    const platform::audio::AlBuffer& buffer() const { return _buffer; }

    // Milliseconds as frames at `frequency`, in single precision as the loop points and the
    // amplitude look-ahead count them.
    static std::int64_t MsToFrames(int frequency, int ms);

private:
    bool Decode(const NStream& stream, platform::audio::DecodedAudio& into);

    std::vector<std::uint8_t> _data;
    platform::audio::AlBuffer _buffer;
    platform::audio::SampleFormat _format = platform::audio::SampleFormat::mono16;
    int _frequency = 0;
    std::shared_ptr<NStream> _stream;
    bool _init = false;
    std::uint64_t _memorySize = 0;
};

}  // namespace tdl
