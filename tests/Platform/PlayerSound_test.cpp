#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Audio/AudioDecoder.h"
#include "support/EngineRun.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"
#include "support/VideoFiles.h"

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
        std::vector<std::string> arguments{Folder(), "--headless", "--fixed-time-step", std::to_string(kStepMs)};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return underLoad ? test::RunPlayerUnderLoad(arguments) : test::RunPlayer(arguments);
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
    // The first frame of a run whose centre shows `colour`, each channel within `tolerance`;
    // 0 when none does.
    long FirstFrameShowing(const std::string& run, long frames, Rgb colour, int tolerance = 0) const {
        for (long frame = 1; frame <= frames; ++frame) {
            const std::optional<Rgb> centre = Centre(Shot(run, frame));
            if (!centre) continue;
            bool near = true;
            for (std::size_t c = 0; c < 3; ++c) near = near && std::abs((*centre)[c] - colour[c]) <= tolerance;
            if (near) return frame;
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

// The lines a run logged while it played, in byte order: the entries still queued as the
// engine closes are dropped unwritten, the read-line record's among them when the machine is
// busy: the lines from the close on are left out, from the start of the record's entry, whose
// two blank lines come first.
std::vector<std::string> LoggedWhilePlaying(const std::string& log) {
    std::vector<std::string> lines;
    const std::size_t record = log.find("[Parser::SaveCurReadlineTracker]");
    const std::size_t recordEntry = record == std::string::npos ? record : log.rfind("\r\n\r\n", record);
    const std::size_t closing = std::min(recordEntry, log.find("ClearRemainingLogs"));
    std::istringstream text(log.substr(0, closing));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// A screenshot is taken from the frame already drawn: a run with one at every frame gives the
// same frames, sound and log as a run with a single one. A picture drawn for itself would move
// the game on: a movie's "too slow" rule counts a frame drawn in no time, and a user shader's
// time advances with every drawing.
TEST_F(PlayerSound, AScreenshotAtEveryFrameLeavesTheRunAsItIs) {
    // Red, green and blue for 0.4 s each, with a tone.
    const std::string clip =
        test::MakeMpeg1({"color=c=red:s=64x48:r=25:d=0.4[r];color=c=0x00FF00:s=64x48:r=25:d=0.4[g];"
                         "color=c=blue:s=64x48:r=25:d=0.4[b];[r][g][b]concat=n=3[out0]",
                         "sine=frequency=441:sample_rate=44100:duration=1.2"});
    ASSERT_FALSE(clip.empty());
    // Red from 0 to 1 over the shader's time, over a white picture.
    const std::string timeShader =
        "#version 300 es\nprecision mediump float;\nuniform float time_passed_fraction;\nout vec4 result;\n"
        "void main() { result = vec4(time_passed_fraction, 0.0, 0.0, 1.0); }\n";
    // The movie ends by about frame 60; the frames after it give the log's writer time for the
    // lines of its end, which a busy machine would otherwise still hold when the close drops them.
    constexpr long kFrames = 80;
    struct Case {
        const char* name;
        std::string script;
        long shotFrame;  // the single screenshot's
        // What the frames of the run with a screenshot at every frame show; null for no figure.
        std::function<void()> check;
    } const cases[] = {
        {"movie", "movie m clip.mpg 32 24 1\nwait\n", 55,
         [this] {
             constexpr int kMpegTolerance = 24;
             const long red = FirstFrameShowing("every", kFrames, kRed, kMpegTolerance);
             const long green = FirstFrameShowing("every", kFrames, Rgb{0, 255, 0}, kMpegTolerance);
             const long blue = FirstFrameShowing("every", kFrames, kBlue, kMpegTolerance);
             EXPECT_GT(red, 0);
             EXPECT_GT(green, red) << "the movie stays red";
             EXPECT_GT(blue, green);
             // At 20 ms a frame each colour lasts 20 frames.
             EXPECT_LE(std::abs(blue - green - 20), 1);
         }},
        // Slow enough not to reach the end by the last frame, pictures or not.
        {"user shader", "bg w white.png\nshaderEffect w time.frag 10000\nwait\n", 40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run starts from the same files: no saves or log of the other.
        const auto play = [&](const std::string& run, std::vector<std::string> arguments) {
            project.Remove("SaveData");
            project.Remove("debug.txt");
            test::EngineRun::WriteGame(project, "main.txt", c.script);
            project.Write("Data/Movies/clip.mpg", clip);
            WriteColour("white.png", {255, 255, 255});
            project.Write("Data/Shaders/time.frag", timeShader);
            project.MakeFolder(run);
            arguments.insert(arguments.end(), {"--audio-out", project.Path(run + "/mix.wav")});
            const test::PlayerRun played = Play(arguments);
            EXPECT_EQ(played.exitCode, 0) << played.output;
            project.Write(run + "/debug.txt", project.Read("debug.txt"));
        };
        play("every", EveryFrame(kFrames, "every"));
        play("one", {"--frames", std::to_string(kFrames), "--screenshot-at", std::to_string(c.shotFrame),
                     Shot("one", c.shotFrame)});
        EXPECT_EQ(project.Read(Shot("one", c.shotFrame)), project.Read(Shot("every", c.shotFrame)));
        EXPECT_EQ(project.Read("one/mix.wav"), project.Read("every/mix.wav"));
        EXPECT_EQ(LoggedWhilePlaying(project.Read("one/debug.txt")),
                  LoggedWhilePlaying(project.Read("every/debug.txt")));
        if (c.check) c.check();
        project.Remove("every");
        project.Remove("one");
    }
}

// Without an output device the game runs on in silence: the log says once that there is no
// audio, and names each sound that could not load for it; the player never stops for it. The
// run is in real time (a fixed step mixes into memory, with no device to miss), so it plays a
// second of frames: the sound's file is read on the loader's thread, which a busy machine may
// not run within the first few.
TEST_F(PlayerSound, WithoutAnOutputDeviceTheGameRunsSilent) {
    WriteTone("Data/SFX/tone.wav", 200, 440.f);
    test::EngineRun::WriteGame(project, "main.txt", "soundEffect s tone.wav\nx = 1\nwaitClick\n");
    const test::PlayerRun run =
        test::RunPlayer({Folder(), "--headless", "--frames", "60"}, {"ALSOFT_DRIVERS=no-such-driver"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string log = project.Read("debug.txt");
    const std::string failed = "failed to create audio context. all audio operations will fail.";
    const std::size_t first = log.find(failed);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(failed, first + 1), std::string::npos) << "said once";
    EXPECT_THAT(log, HasSubstr("audio manager not ready. cannot load audio"));
    EXPECT_THAT(log, HasSubstr("CoreMgr::Init complete"));
}

// The sounds `touchableRes` names are files of Data/SFX/, as its entry in docs/commands.md
// says, played as sound effects when the pointer comes onto a button and at its click: the
// mix is silent until the pointer comes, and each sound's object goes when it ends. Beside
// the pictures they are not found.
TEST_F(PlayerSound, TheSoundsOfTouchableResComeFromSfxAndPlayAtTouchAndClick) {
    const std::string entry = test::OneLine(test::ReferenceEntry("touchableRes"));
    EXPECT_THAT(entry, HasSubstr("The sounds are files under `SFX/`, as for `soundEffect`"));
    EXPECT_THAT(entry, HasSubstr("`vn_<button>_touchedSound` and `vn_<button>_clickedSound`"));
    EXPECT_THAT(entry, HasSubstr("\"failed to load: '/sfx/…': the file is missing\""));
    test::EngineRun::WriteGame(project, "main.txt",
                               "touchableRes plate.png plate.png plate.png hover.wav click.wav\n"
                               "button b plate.png 20 20 1\nwait buttonSelect b\nwait\n");
    project.Write("Data/Images/plate.png", test::Png8(16, 16, 3, std::vector<std::uint8_t>(16 * 16 * 3, 200)));
    project.Write("pointer.txt", "20 move 28 28\n40 key l.click\n");
    struct Case {
        const char* name;
        const char* folder;  // where the sounds lie
        bool found;
    } const cases[] = {
        {"under SFX", "Data/SFX/", true},
        {"beside the pictures", "Data/Images/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(project.Path("Data/SFX"));
        WriteTone(std::string(c.folder) + "hover.wav", 100, 440.f);
        WriteTone(std::string(c.folder) + "click.wav", 100, 660.f);
        const test::PlayerRun run =
            Play({"--frames", "60", "--input", project.Path("pointer.txt"), "--audio-out", project.Path("mix.wav")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string log = project.Read("debug.txt");
        EXPECT_EQ(log.find("failed to load: '/sfx/hover.wav': the file is missing") == std::string::npos, c.found);
        const std::vector<std::int16_t> mix = Mix("mix.wav");
        EXPECT_LT(Rms(mix, 0, 19 * kFrameSamples), 1.0) << "silent until the pointer comes";
        if (!c.found) continue;
        EXPECT_GT(Rms(mix, 20 * kFrameSamples, 25 * kFrameSamples), 1000.0) << "the touched sound";
        EXPECT_GT(Rms(mix, 40 * kFrameSamples, 45 * kFrameSamples), 1000.0) << "the clicked sound";
        EXPECT_THAT(log, HasSubstr("burying: vn_b_touchedSound (type: sound_effect)"));
        EXPECT_THAT(log, HasSubstr("burying: vn_b_clickedSound (type: sound_effect)"));
    }
}

}  // namespace
}  // namespace tdl
