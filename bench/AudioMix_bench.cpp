// The engine's sound loading against decoding alone: 32 sound files of mixed formats (16-bit,
// 8-bit and float WAV, FLAC, Ogg Vorbis, MP3), 10 s each, are read, decoded and uploaded
// through the audio pool (not cached, so every run decodes), then the same files are decoded
// by libsndfile alone in the same run. Prints both times and their ratio (the target is at
// most 2). A second baseline decodes the files into buffers it keeps, as anything that holds
// decoded sounds must: writing that much fresh memory is much of the engine's cost where page
// faults are dear, and the first baseline pays none of it. Last, the loaded sounds are played
// at once through one player each and mixed for 10 s on the loopback device; that time is
// printed on its own, outside the ratios, as the references do no mixing.
//
//   AudioMix_bench
//
// Build it in a release tree for figures worth quoting.

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/SoundPlayer.h"
#include "support/AudioLoopback.h"
#include "support/ScriptRunner.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;
using tdl::test::SoundFileKind;

constexpr int kSounds = 32;
constexpr int kSeconds = 10;
constexpr int kRate = tdl::test::AudioLoopback::kFrequency;
constexpr int kBlockFrames = 1024;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Fixture {
    std::string name;
    std::string bytes;
};

std::vector<Fixture> MakeFixtures() {
    const std::vector<float> tone = tdl::test::Sine(2, kRate, kRate * kSeconds, 440.f, .2f);
    std::vector<std::int16_t> shorts(tone.size());
    std::vector<std::uint8_t> bytes(tone.size());
    for (std::size_t i = 0; i < tone.size(); ++i) {
        shorts[i] = static_cast<std::int16_t>(tone[i] * 32767.f);
        bytes[i] = static_cast<std::uint8_t>(128.f + tone[i] * 127.f);
    }
    const std::string kinds[] = {
        tdl::test::Wav16(2, kRate, shorts),
        tdl::test::Wav8(2, kRate, bytes),
        tdl::test::EncodeSound(SoundFileKind::wavFloat, 2, kRate, tone),
        tdl::test::EncodeSound(SoundFileKind::flac, 2, kRate, tone),
        tdl::test::EncodeSound(SoundFileKind::ogg, 2, kRate, tone),
        tdl::test::EncodeSound(SoundFileKind::mp3, 2, kRate, tone),
    };
    const char* extensions[] = {"wav", "wav", "wav", "flac", "ogg", "mp3"};
    std::vector<Fixture> fixtures;
    for (int i = 0; i < kSounds; ++i) {
        const int k = i % 6;
        fixtures.push_back({"s" + std::to_string(i) + "." + extensions[k], kinds[k]});
    }
    return fixtures;
}

// libsndfile decoding a file to 16-bit samples, as a player of files would: into `kept` when
// given (sized from the announced length, as the engine does), else through one small block
// that is overwritten.
std::size_t DecodeAlone(const std::string& path, std::vector<short>* kept) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return 0;
    const sf_count_t block = kept ? info.frames : 16384;
    std::vector<short> scratch;
    std::vector<short>& samples = kept ? *kept : scratch;
    samples.resize(static_cast<std::size_t>(block * info.channels));
    std::size_t total = 0;
    for (sf_count_t got; (got = sf_readf_short(file, samples.data(), block)) > 0;)
        total += static_cast<std::size_t>(got);
    sf_close(file);
    return total;
}

}  // namespace

int main() {
    tdl::test::AudioLoopback audio;
    if (!audio.IsOpen()) {
        std::puts("the loopback device is not available");
        return 1;
    }
    const std::vector<Fixture> fixtures = MakeFixtures();
    tdl::test::TempProject project;
    for (const Fixture& f : fixtures) project.Write("Data/SFX/" + f.name, f.bytes);
    tdl::test::ScriptRunner runner(project);

    const auto engine_start = Clock::now();
    std::vector<std::unique_ptr<tdl::SoundPlayer>> players;
    for (const Fixture& f : fixtures) {
        const std::wstring path = L"SFX/" + std::wstring(f.name.begin(), f.name.end());
        auto data = tdl::CAudioMgr::GetInstance().GetResource(tdl::NFilepath(path), tdl::StreamLifetime::dont_cache);
        if (!data) {
            std::printf("could not load %s\n", f.name.c_str());
            return 1;
        }
        players.push_back(std::make_unique<tdl::SoundPlayer>(std::move(data)));
        players.back()->setVolume(100.f / kSounds);
    }
    const double load_ms = MsSince(engine_start);

    const auto alone_start = Clock::now();
    std::size_t decoded = 0;
    for (const Fixture& f : fixtures) decoded += DecodeAlone(project.Path("Data/SFX/" + f.name), nullptr);
    const double alone_ms = MsSince(alone_start);

    const auto kept_start = Clock::now();
    std::vector<std::vector<short>> kept(fixtures.size());
    for (std::size_t i = 0; i < fixtures.size(); ++i) DecodeAlone(project.Path("Data/SFX/" + fixtures[i].name), &kept[i]);
    const double kept_ms = MsSince(kept_start);

    const auto mix_start = Clock::now();
    for (auto& player : players) player->play();
    for (int frames = 0; frames < kRate * kSeconds; frames += kBlockFrames) {
        audio.RenderFrames(kBlockFrames);
        audio.Clear();
    }
    const double mix_ms = MsSince(mix_start);

    std::printf(
        "%d sounds of %d s: engine reading, decoding and uploading %.1f ms; libsndfile decoding alone %.1f ms "
        "(%zu frames); ratio %.2f (target at most 2)\n"
        "libsndfile decoding into kept buffers %.1f ms; ratio %.2f\n"
        "mixing them all for %d s on the loopback device %.1f ms (in no ratio)\n",
        kSounds, kSeconds, load_ms, alone_ms, decoded, load_ms / alone_ms, kept_ms, load_ms / kept_ms, kSeconds,
        mix_ms);
    return 0;
}
