#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Audio/AudioDecoder.h"
#include "support/ExampleProject.h"
#include "support/FontFiles.h"
#include "support/PlayerRun.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr long kStepMs = 100;
constexpr int kFrameSamples = 44100 * kStepMs / 1000;
constexpr long kFrameLimit = 2000;
constexpr long kClickEvery = 8;

// One way through "The Lantern Keeper": where its choice lies in the game (the buttons are
// 420 x 56 at (270, 130) and (270, 210)), and its chapter's script, as the log names the
// scripts it reads (the log holds no dialogue text), with the other route's.
struct Route {
    const char* name;
    int buttonY;
    const char* chapter;
    const char* otherChapter;
};
void PrintTo(const Route& route, std::ostream* out) { *out << route.name; }

const Route kRoutes[] = {
    {"tower", 158, "script:'/scripts/chapter1/lighthouse.txt'", "script:'/scripts/chapter1/shore.mct'"},
    {"shore", 238, "script:'/scripts/chapter1/shore.mct'", "script:'/scripts/chapter1/lighthouse.txt'"},
};

using Pixels = std::unique_ptr<stbi_uc, decltype(&stbi_image_free)>;

Pixels LoadRgb(const std::string& path, int& width, int& height) {
    int channels = 0;
    return Pixels(stbi_load(path.c_str(), &width, &height, &channels, 3), stbi_image_free);
}

// The example played by tdl-player alone, as an author tests a game: headless at a fixed step,
// its clicks from an input file that keeps the pointer on the route's choice and clicks every
// few frames, reading on through the story and taking the choice when it shows.
class ExampleRouteByInput : public testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        for (test::TestFont font : {test::TestFont::dejaVuSans, test::TestFont::ipaGothic}) {
            if (const std::string why = test::MissingTestFont(font); !why.empty()) GTEST_SKIP() << why;
        }
        test::WriteExampleProject(project);
        std::string clicks = "1 move 480 " + std::to_string(GetParam().buttonY) + "\n";
        for (long frame = 20; frame < kFrameLimit; frame += kClickEvery) {
            clicks += std::to_string(frame) + " key l.click\n";
        }
        project.Write("route.txt", clicks);
    }

    test::PlayerRun Play(long frames, const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{
            project.Path(""), "--headless",           "--fixed-time-step", std::to_string(kStepMs),
            "--frames",       std::to_string(frames), "--input",           project.Path("route.txt")};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return test::RunPlayer(arguments);
    }

    // Whether the picture shows the lamp room: its colours where no text box, name plate or
    // glow lies over it.
    static bool ShowsTheLampRoom(const std::string& shot) {
        int width = 0;
        int height = 0;
        int lampWidth = 0;
        int lampHeight = 0;
        const Pixels pixels = LoadRgb(shot, width, height);
        const Pixels lamp =
            LoadRgb((std::filesystem::path(TDL_SOURCE_DIR) / "examples/Data/Images/bg/lamp_room.png").string(),
                    lampWidth, lampHeight);
        if (!pixels || !lamp || width != lampWidth || height != lampHeight) return false;
        constexpr std::pair<int, int> kPlaces[] = {{60, 40}, {900, 40}, {60, 300}, {900, 300}, {700, 80}};
        for (const auto& [x, y] : kPlaces) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            for (std::size_t c = 0; c < 3; ++c) {
                if (std::abs(int(pixels.get()[at + c]) - int(lamp.get()[at + c])) > 12) return false;
            }
        }
        return true;
    }

    test::TempProject project;
};

// The route played to its end: the game's own endGame ends the run with exit 0 long before the
// frame limit, having read the route's chapter and not the other one, with no error
// on the way. Played again to a few seconds before that end, the ending shows the lamp room.
TEST_P(ExampleRouteByInput, AnInputFileThatClicksTheChoicePlaysTheStoryToItsOwnEnd) {
    const test::PlayerRun whole = Play(kFrameLimit, {"--audio-out", project.Path("mix.wav")});
    ASSERT_EQ(whole.exitCode, 0) << whole.output;
    // The headless host prints what a window shows in a message box.
    EXPECT_THAT(whole.output, Not(HasSubstr("[error]")));
    EXPECT_THAT(whole.output, Not(HasSubstr("[failed check]")));
    platform::audio::DecodedAudio mix;
    ASSERT_TRUE(platform::audio::DecodeAudio(project.Read("mix.wav"), platform::audio::AudioFileKind::wav, mix));
    // The mix is as long as the run: its frames tell where the game ended itself.
    const long frames = static_cast<long>(mix.bytes.size() / (2 * sizeof(std::int16_t)) / kFrameSamples);
    EXPECT_LT(frames, kFrameLimit) << "the game did not end by itself";
    const std::string log = project.Read("debug.txt");
    EXPECT_THAT(log, HasSubstr(GetParam().chapter));
    EXPECT_THAT(log, Not(HasSubstr(GetParam().otherChapter)));

    std::vector<std::string> shots;
    std::vector<std::string> arguments;
    for (const long before : {30, 45, 60}) {
        shots.push_back(project.Path("ending-" + std::to_string(before) + ".png"));
        arguments.insert(arguments.end(), {"--screenshot-at", std::to_string(frames - before), shots.back()});
    }
    const test::PlayerRun ending = Play(frames - 30, arguments);
    ASSERT_EQ(ending.exitCode, 0) << ending.output;
    for (const std::string& shot : shots) EXPECT_TRUE(ShowsTheLampRoom(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Routes, ExampleRouteByInput, testing::ValuesIn(kRoutes),
                         [](const testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tdl
