#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Audio/AudioDecoder.h"
#include "support/EngineRun.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr int kRate = 44100;
constexpr long kStepMs = 20;
constexpr int kFrameSamples = kRate * kStepMs / 1000;

using Rgb = std::array<int, 3>;
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};

// tdl-player at a fixed time step: the sound is mixed on the game's clock, so a sound's end
// falls on the same frame on every run and every machine, and --audio-out keeps the mix.
class PlayerSound : public testing::Test {
protected:
    std::string Folder() const { return project.Path(""); }

    void WriteColour(const std::string& name, Rgb colour) const {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 64 * 48; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
        project.Write("Data/Images/" + name, test::Png8(64, 48, 3, pixels));
    }
    // A sine of `ms` at `hz` as a mono float WAV.
    void WriteTone(const std::string& path, int ms, float hz) const {
        project.Write(path, test::EncodeSound(test::SoundFileKind::wavFloat, 1, kRate,
                                              test::Sine(1, kRate, kRate * ms / 1000, hz, 0.5f)));
    }

    // The player headless at the fixed step; `underLoad` runs it on one processor that a busy
    // loop shares, so that it runs at about half its speed.
    test::PlayerRun Play(const std::vector<std::string>& extra, bool underLoad = false) const {
        std::vector<std::string> arguments{TDL_PLAYER_PATH, Folder(), "--headless", "--fixed-time-step",
                                           std::to_string(kStepMs)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        if (!underLoad) return test::RunPlayer(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
        const std::string shared =
            "taskset -c 0 sh -c 'while :; do :; done' & load=$!; taskset -c 0 \"$@\"; status=$?; "
            "kill $load; exit $status";
        arguments.insert(arguments.begin(), {"-c", shared, "sh"});
        return test::RunPlayer(arguments, {}, "sh");
    }
    // --screenshot-at for each frame from 1 to `frames`, into shots/.
    std::vector<std::string> EveryFrame(long frames, const std::string& run) const {
        project.MakeFolder(run);
        std::vector<std::string> arguments{"--frames", std::to_string(frames)};
        for (long frame = 1; frame <= frames; ++frame) {
            arguments.insert(arguments.end(), {"--screenshot-at", std::to_string(frame), Shot(run, frame)});
        }
        return arguments;
    }
    std::string Shot(const std::string& run, long frame) const {
        return project.Path(run + "/" + std::to_string(frame) + ".png");
    }
    static std::optional<Rgb> Centre(const std::string& path) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels) return std::nullopt;
        const stbi_uc* centre = pixels + ((height / 2) * width + width / 2) * 3;
        const Rgb rgb{centre[0], centre[1], centre[2]};
        stbi_image_free(pixels);
        return rgb;
    }
    // The first frame of a run whose centre shows `colour`; 0 when none does.
    long FirstFrameShowing(const std::string& run, long frames, Rgb colour) const {
        for (long frame = 1; frame <= frames; ++frame) {
            if (Centre(Shot(run, frame)) == colour) return frame;
        }
        return 0;
    }
    // The mix the run wrote, left and right interleaved.
    std::vector<std::int16_t> Mix(const std::string& name) const {
        platform::audio::DecodedAudio decoded;
        EXPECT_TRUE(platform::audio::DecodeAudio(project.Read(name), platform::audio::AudioFileKind::wav, decoded));
        EXPECT_EQ(decoded.format, platform::audio::SampleFormat::stereo16);
        EXPECT_EQ(decoded.frequency, kRate);
        std::vector<std::int16_t> samples(decoded.bytes.size() / sizeof(std::int16_t));
        std::memcpy(samples.data(), decoded.bytes.data(), samples.size() * sizeof(std::int16_t));
        return samples;
    }
    // The root mean square of both channels over the sample frames [first, end).
    static double Rms(const std::vector<std::int16_t>& mix, long first, long end) {
        double sum = 0;
        long count = 0;
        for (long i = std::max(first, 0L) * 2; i < std::min<long>(end * 2, static_cast<long>(mix.size())); ++i) {
            sum += double(mix[i]) * double(mix[i]);
            ++count;
        }
        return count ? std::sqrt(sum / double(count)) : 0.0;
    }

    test::TempProject project;
};

// The example's own voice (1.6 s, Mara's first line) starts with a blue picture and its end
// brings a red one (the files are loaded ahead, so no line waits for the disk). At 20 ms a
// frame it spans 80 frames, and so the red shows 80 frames after the blue (within one), in a
// run at full speed and in one at half speed alike; the mix holds the voice from the blue
// frame on and silence around it.
TEST_F(PlayerSound, AVoiceEndsAtTheFrameOfItsLengthWhateverTheMachinesSpeed) {
    test::EngineRun::WriteGame(
        project, "main.txt",
        "preLoad /Images/blue.png forever\npreLoad /Images/red.png forever\n"
        "preLoad /Voices/keeper_001.ogg forever\nwait 100\n"
        "voice v keeper_001.ogg\nbg blue blue.png\nwait obj_destroy v\nbg red red.png 0 0 1\nwait\n");
    WriteColour("blue.png", kBlue);
    WriteColour("red.png", kRed);
    std::ifstream voice(std::filesystem::path(TDL_SOURCE_DIR) / "examples/Data/Voices/keeper_001.ogg",
                        std::ios::binary);
    project.Write("Data/Voices/keeper_001.ogg",
                  std::string(std::istreambuf_iterator<char>(voice), std::istreambuf_iterator<char>()));
    constexpr long kFrames = 110;
    constexpr long kVoiceFrames = 1600 / kStepMs;

    std::vector<std::string> full = EveryFrame(kFrames, "full");
    full.insert(full.end(), {"--audio-out", Folder() + "full.wav"});
    const test::PlayerRun fullRun = Play(full);
    ASSERT_EQ(fullRun.exitCode, 0) << fullRun.output;
    std::vector<std::string> half = EveryFrame(kFrames, "half");
    half.insert(half.end(), {"--audio-out", Folder() + "half.wav"});
    const test::PlayerRun halfRun = Play(half, true);
    ASSERT_EQ(halfRun.exitCode, 0) << halfRun.output;

    const long blue = FirstFrameShowing("full", kFrames, kBlue);
    const long red = FirstFrameShowing("full", kFrames, kRed);
    ASSERT_GT(blue, 0);
    ASSERT_GT(red, 0) << "the voice never ended";
    EXPECT_LE(std::abs(red - blue - kVoiceFrames), 1) << "the red shows at frame " << red << ", the blue at " << blue;
    EXPECT_EQ(FirstFrameShowing("half", kFrames, kBlue), blue);
    EXPECT_EQ(FirstFrameShowing("half", kFrames, kRed), red);
    EXPECT_EQ(project.Read("full.wav"), project.Read("half.wav"));

    // The voice goes into the mix with the frame after the one that started it.
    const std::vector<std::int16_t> mix = Mix("full.wav");
    ASSERT_EQ(mix.size(), std::size_t{kFrames * kFrameSamples * 2});
    const long start = blue * kFrameSamples;
    const long end = start + kVoiceFrames * kFrameSamples;
    const double voiced = Rms(mix, start + 2 * kFrameSamples, end - 2 * kFrameSamples);
    EXPECT_GT(voiced, 500.0);
    EXPECT_LT(Rms(mix, 0, start - kFrameSamples), voiced / 20);
    EXPECT_LT(Rms(mix, end + kFrameSamples, kFrames * kFrameSamples), voiced / 20);
}

// Voices read automatically, a music with a sync sound over it: two runs, one of them at half
// speed, give the same pictures and the same mix, byte for byte.
TEST_F(PlayerSound, TwoRunsGiveTheSamePicturesAndTheSameMix) {
    if (const std::string why = test::MissingTestFont(test::TestFont::dejaVuSansMono); !why.empty()) {
        GTEST_SKIP() << why;
    }
    project.Write("Data/Fonts/mono.ttf", test::ReadTestFont(test::TestFont::dejaVuSansMono));
    test::EngineRun::WriteGame(project, "main.txt",
                               "textbox box 0 0 0 64 48 mono.ttf 12\nuseTextbox box\n"
                               "textAutoWait 1\ntextReadAuto true\nsystemvar vn_sysAutoWait = 100\n"
                               "bgm m theme.wav repeat\nsyncSound s SFX/hum.wav m\n"
                               "voice v1 one.wav\n\"One.\n~voice v2 two.wav\n\"Two.\n~bg red red.png\nwait\n");
    WriteColour("red.png", kRed);
    WriteTone("Data/BGM/theme.wav", 300, 220.f);
    WriteTone("Data/SFX/hum.wav", 200, 330.f);
    WriteTone("Data/Voices/one.wav", 500, 440.f);
    WriteTone("Data/Voices/two.wav", 700, 550.f);
    const auto run = [&](const std::string& name, bool underLoad) {
        project.MakeFolder(name);
        std::vector<std::string> arguments{"--frames", "150", "--audio-out", project.Path(name + "/mix.wav")};
        for (const char* frame : {"30", "60", "90", "150"}) {
            arguments.insert(arguments.end(), {"--screenshot-at", frame, project.Path(name + "/" + frame + ".png")});
        }
        const test::PlayerRun played = Play(arguments, underLoad);
        EXPECT_EQ(played.exitCode, 0) << played.output;
        EXPECT_THAT(played.output, Not(HasSubstr("[error]")));
        EXPECT_THAT(played.output, Not(HasSubstr("[failed check]")));
    };
    run("first", false);
    run("second", true);
    for (const char* file : {"30.png", "60.png", "90.png", "150.png", "mix.wav"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(project.Read(std::string("first/") + file), project.Read(std::string("second/") + file));
    }
    EXPECT_EQ(Centre(project.Path("first/150.png")), kRed) << "automatic reading went on past both voices";
    EXPECT_GT(Rms(Mix("first/mix.wav"), 0, 150 * kFrameSamples), 500.0);
}

// Without an output device the game runs on in silence: the log says once that there is no
// audio, and names each sound that could not load for it; the player never stops for it.
TEST_F(PlayerSound, WithoutAnOutputDeviceTheGameRunsSilent) {
    WriteTone("Data/SFX/tone.wav", 200, 440.f);
    test::EngineRun::WriteGame(project, "main.txt", "soundEffect s tone.wav\nx = 1\nwaitClick\n");
    const test::PlayerRun run =
        test::RunPlayer({Folder(), "--headless", "--frames", "5"}, {"ALSOFT_DRIVERS=no-such-driver"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string log = project.Read("debug.txt");
    const std::string failed = "failed to create audio context. all audio operations will fail.";
    const std::size_t first = log.find(failed);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(failed, first + 1), std::string::npos) << "said once";
    EXPECT_THAT(log, HasSubstr("audio manager not ready. cannot load audio"));
    EXPECT_THAT(log, HasSubstr("CoreMgr::Init complete"));
}

}  // namespace
}  // namespace tdl
