/*
 * Stands in for a movie decoder: Decode logs the time and runs the test's function, which calls
 * Picture and Sound to push frames and samples through the callbacks set before. ScriptedDecoders
 * installs a factory in VideoBuffer that makes these decoders, and puts the former factory back
 * when destroyed.
 */
#include "support/ScriptedVideoDecoder.h"

#include <algorithm>

namespace tdl::test {

namespace {
constexpr std::uint8_t kNeutralChroma = 128;
}  // namespace

void ScriptedVideoDecoder::Picture(std::uint8_t y) {
    // Halves round up, so an odd size keeps its last column and row: width 17 gives 9 chroma
    // columns.
    const int chromaWidth = (_streams.width + 1) / 2;
    const int chromaHeight = (_streams.height + 1) / 2;
    _luma.assign(static_cast<std::size_t>(_streams.width * _streams.height), y);
    _chroma.assign(static_cast<std::size_t>(chromaWidth * chromaHeight), kNeutralChroma);
    if (!_onPicture) return;
    platform::VideoPicture picture;
    picture.y = {_streams.width, _streams.height, _streams.width, _luma.data()};
    picture.cb = {chromaWidth, chromaHeight, chromaWidth, _chroma.data()};
    picture.cr = picture.cb;
    _onPicture(picture);
}

void ScriptedVideoDecoder::Sound(std::size_t floats, float value) {
    constexpr std::size_t kPiece = static_cast<std::size_t>(kMaxAudioPairs) * 2;
    const std::vector<float> piece(kPiece, value);
    while (floats > 0 && _onAudio) {
        const std::size_t count = std::min(floats, kPiece);
        _onAudio(std::span<const float>(piece.data(), count));
        floats -= count;
    }
}

void ScriptedVideoDecoder::Decode(double seconds) {
    decodes.push_back(seconds);
    if (onDecode) onDecode(*this, seconds);
}

ScriptedDecoders::ScriptedDecoders(ScriptedVideoDecoder::Streams streams) {
    _previous = VideoBuffer::SetDecoderFactory([this, streams](std::span<const std::uint8_t>) {
        auto decoder = std::make_unique<ScriptedVideoDecoder>(streams);
        // A copy, so a function set later reaches only the decoders made after that.
        decoder->onDecode = onDecode;
        // Not owned: it dangles once the returned decoder is destroyed.
        last = decoder.get();
        return std::unique_ptr<platform::VideoDecoder>(std::move(decoder));
    });
}

ScriptedDecoders::~ScriptedDecoders() { VideoBuffer::SetDecoderFactory(std::move(_previous)); }

}  // namespace tdl::test
