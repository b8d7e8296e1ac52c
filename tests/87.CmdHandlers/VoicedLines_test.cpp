#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/AudioTest.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"

// Voiced dialogue read as a game reads it: the engine on the loopback device at a fixed
// step, each frame drawn, the reader's clicks coming in through the host's input.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;

// The backlog's set-up as docs/authoring.md shows it, before the dialogue.
constexpr const char* kGuideSetUp =
    "touchableRes voice.png voice_on.png voice_down.png\n"
    "textbox blog 80 50 20 800 400 DejaVuSans.ttf 22\n"
    "textWordWrap blog true\n"
    "backlogConfig blog\n"
    "textbox box 40 270 10 560 70 DejaVuSans.ttf 22\n"
    "useTextbox box\n";

// Three voiced lines, each voice a constant level: "one" 0.1, "two" 0.2, "three" 0.4, so
// the mixed sound tells which of them are heard. `done` is made once the third is read.
constexpr const char* kVoicedLines =
    "textAutoWait 1\n"
    "keyDown l.click continueRead\n"
    "voice one one.wav\n"
    "\"One.\n"
    "voice two two.wav\n"
    "\"Two.\n"
    "voice three three.wav\n"
    "\"Three.\n"
    "datavar done = 1\n";

class VoicedLinesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        gl->UseWindowTarget(64, 48);
        project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
        const std::string picture = Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        for (const char* name : {"voice.png", "voice_on.png", "voice_down.png"}) {
            project.Write(std::string("Data/Images/") + name, picture);
        }
        project.Write("Data/Voices/one.wav", Constant(kRate * 2, kOne, kOne));
        project.Write("Data/Voices/two.wav", Constant(kRate * 2, kTwo, kTwo));
        project.Write("Data/Voices/three.wav", Constant(kRate * 2, kThree, kThree));
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    // Frames of the update and the draw, as the player runs them.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runner->StepFrames(1);
            runner->Render();
        }
    }
    // A click, down and up, and the frames after it.
    void Click() {
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
        Frames(1);
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true));
        Frames(kSettle);
    }
    const std::vector<std::string>& Shown() { return runner->Host().dialogues; }
    // The rendered frames whose left channel holds `level`.
    int FramesAt(float level) const {
        int count = 0;
        for (std::size_t i = 0; i < audio.FrameCount(); ++i) {
            if (std::abs(audio.Left(i) - level) < kTolerance) ++count;
        }
        return count;
    }
    bool Done() { return runner->Var(L"done").has_value(); }

    static constexpr float kOne = .1f;
    static constexpr float kTwo = .2f;
    static constexpr float kThree = .4f;
    static constexpr float kTolerance = .01f;
    // More frames than a change of gain passes through one level in, far fewer than a
    // voice heard for one frame of the game holds it.
    static constexpr int kGainRamp = 64;
    // Frames enough for a line to show whole, and for a line skipped to go.
    static constexpr int kSettle = 20;

    GlContext* gl = nullptr;
};

// Without a page prefix each voice after the first lands on the line of the entry before,
// and the backlog refuses it; the line is still shown and waits for its click.
TEST_F(VoicedLinesTest, EachVoicedLineWaitsForItsClickWithTheGuidesBacklog) {
    struct Case {
        const char* name;
        const char* prefix;
        bool refused;
    };
    const Case cases[] = {
        {"no page prefix", "", true},
        {"a page prefix that starts a new line", "backlogNewPagePrefix \"\\n\"\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        StartMain(std::string(kGuideSetUp) + c.prefix + kVoicedLines);
        Frames(kSettle);
        EXPECT_THAT(Shown(), ElementsAre("One."));
        Click();
        EXPECT_THAT(Shown(), ElementsAre("One.", "Two."));
        Click();
        EXPECT_THAT(Shown(), ElementsAre("One.", "Two.", "Three."));
        EXPECT_FALSE(Done()) << "the third line waits";
        Click();
        EXPECT_TRUE(Done());
        const std::vector<std::wstring> log = runner->Log();
        EXPECT_EQ(std::count(log.begin(), log.end(), L"backlog voice already exists at line: 0"),
                  c.refused ? 2 : 0);
    }
}

// A second play with skip reading skips the lines read before and stops on the line the
// first play stopped on: its voice is heard, those of the lines skipped never are.
TEST_F(VoicedLinesTest, SkipReadingHearsTheVoiceOfTheLineItStopsOnAndNoneOfThoseSkipped) {
    const std::string script = "textbox box 0 0 0 400 100 DejaVuSans.ttf 20\nuseTextbox box\n" + std::string(kVoicedLines);
    StartMain(script);
    Frames(kSettle);
    Click();
    Click();
    ASSERT_THAT(Shown(), ElementsAre("One.", "Two.", "Three."));
    Restart();  // the reader quits at the third line, which stays unread

    audio.Clear();
    StartMain(script);
    SetSwitchVar(L"vn_sysTextSkipOn", true);
    Frames(kSettle * 3);
    ASSERT_THAT(Shown(), Contains("Three."));
    EXPECT_FALSE(Done()) << "skipping stopped on the third line";
    EXPECT_NEAR(LastLeft(), kThree, kTolerance) << "its voice plays";
    EXPECT_LT(audio.Peak(0, audio.FrameCount()), kThree + kTolerance) << "no skipped voice was heard with it";
    EXPECT_LT(FramesAt(kOne) + FramesAt(kTwo), kGainRamp) << "nor before it";
}

}  // namespace
}  // namespace tdl::test
