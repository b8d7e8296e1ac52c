#include <algorithm>
#include <iterator>

#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

namespace {

constexpr int kStereo = 2;

}  // namespace

void VideoBuffer::CreateSampleBuffers() {
    for (int i = 0; i < kSampleBufferCount; ++i) {
        platform::audio::AlBuffer buffer;
        if (!buffer) continue;
        const unsigned name = buffer.Id();
        _sample_buffers.emplace(name, std::move(buffer));
        _free_buffer_ids.push_back(name);
    }
}

void VideoBuffer::OnAudio(std::span<const float> samples) {
    _pending_samples.insert(_pending_samples.end(), samples.begin(), samples.end());
}

bool VideoBuffer::UpdateAudio() {
    // The floats of one buffer, and of the lead time ahead, computed in the single
    // precision of the buffer length so that 0.2 s come one float short of two buffers.
    const auto single = static_cast<std::size_t>(static_cast<float>(kStereo * _samplerate) * kSampleBufferSeconds);
    if (!_preloaded) {
        const auto preload =
            static_cast<std::size_t>(static_cast<double>(single) * (_audio_lead_time / double{kSampleBufferSeconds}));
        if (!TDL_CHECK_AS(preload >= single, "sample_byte_size_needed_preloaded >= single_buffer_byte_size")) {
            return false;
        }
        if (_pending_samples.size() < preload) return false;
        _preloaded = true;
    }
    const std::size_t pending = _pending_samples.size();
    if (single > 0 && pending >= single) {
        for (const unsigned played : _source.UnqueueProcessedBuffers()) _free_buffer_ids.push_back(played);
        // One buffer for every full buffer waiting, as far as buffers are free: at a low
        // frame rate one buffer a frame would fall further behind the picture each frame.
        std::size_t taken = 0;
        while (pending - taken >= single && !_free_buffer_ids.empty()) {
            const unsigned name = _free_buffer_ids.front();
            _free_buffer_ids.pop_front();
            const auto found = _sample_buffers.find(name);
            if (!TDL_CHECK_AS(found != _sample_buffers.end(),
                              "_sample_buffers.find(buffer_id) != _sample_buffers.end()")) {
                continue;
            }
            found->second.Upload(platform::audio::SampleFormat::stereoFloat, _pending_samples.data() + taken,
                                 single * sizeof(float), _samplerate);
            _source.QueueBuffer(name);
            taken += single;
            _queued = true;
        }
        _pending_samples.erase(_pending_samples.begin(), _pending_samples.begin() + static_cast<std::ptrdiff_t>(taken));
    }
    if (_queued && !_source_started) {
        _source.Play();
        _audio_lead_time = static_cast<double>(pending) / (kStereo * _samplerate);
        _decoder->SetAudioLeadTime(_audio_lead_time);
        _source_started = true;
    }
    return true;
}

}  // namespace tdl
