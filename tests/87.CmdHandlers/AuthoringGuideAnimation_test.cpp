#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Tween/CTweenCtrl.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "89.Misc/HelperUtf8.h"
#include "support/ReferenceQuotes.h"

// The section "Frame animations" of docs/authoring.md, played as it writes its scripts: how
// long a frame lasts, how a one-shot animation ends and how it plays again.

namespace tdl::test {
namespace {

class AuthoringGuideAnimationTest : public ImageCommandTest {
protected:
    void SetUp() override {
        ImageCommandTest::SetUp();
        ASSERT_EQ(blocks.size(), 4u) << "the section shows its four scripts";
        for (const char* name : {"eyes_open.png", "eyes_half.png", "eyes_shut.png"}) Image(name, 4, 2, kRed);
    }

    // Frames of 16 ms, the script run to where it waits.
    ScriptRunner& Play(const std::string& script) {
        ScriptRunner::Options options;
        options.frameMs = kStepMs;
        return Run(script, options);
    }

    static CSpriteAnimationCtrl::Data& Animation() { return Part<CSpriteAnimationCtrl>(L"eye")._data; }
    static bool Ended() { return Animation().loop_count >= 0 && Animation().loops_done == Animation().loop_count; }

    // Runs one line for the main parser, as a key or a button would.
    static void Line(const std::wstring& line) {
        ParseHandler handler(line, ParseType::other_source);
        handler.ParseLine_Actual(Mgr().MainParser()->run_info.unique_id, true, CommandResult::success);
    }

    // Steps frames until the eye's animation shows frame `index` again; the frames stepped,
    // 0 when it did not within `limit`.
    int FramesUntilFrame(int index, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            runner->StepFrames(1);
            if (Animation().frame_idx == index) return frame;
        }
        return 0;
    }

    // Steps frames until the eye's animation shows another frame; the frames stepped, 0 when
    // it did not within `limit`.
    int FramesUntilChange(int limit) {
        const int shown = Animation().frame_idx;
        for (int frame = 1; frame <= limit; ++frame) {
            runner->StepFrames(1);
            if (Animation().frame_idx != shown) return frame;
        }
        return 0;
    }

    // Steps frames until the eye's one-shot animation has ended; false when it did not within
    // `limit`.
    bool EndsWithin(int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            runner->StepFrames(1);
            if (Ended()) return true;
        }
        return false;
    }

    static constexpr double kStepMs = 16;
    const std::string section = GuideSection("## Frame animations");
    const std::vector<CodeBlock> blocks = CodeBlocks(section);
};

// A frame lasts its time rounded up to whole update steps: timed from one change of frame to
// the next, on a two-frame loop.
TEST_F(AuthoringGuideAnimationTest, AFrameLastsWholeUpdateSteps) {
    ASSERT_NE(OneLine(section).find("at a 16 ms step a 70 ms frame lasts 80 ms, a 20 ms frame 32 ms, a 100 ms "
                                    "frame 112 ms; at a 10 ms step (`--fixed-time-step 10`) all three are exact"),
              std::string::npos);
    struct Case {
        double step;
        int time;
        int lasts;
    } const cases[] = {{16, 70, 80}, {16, 20, 32}, {16, 100, 112}, {10, 70, 70}, {10, 20, 20}, {10, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << " ms at a " << c.step << " ms step");
        ScriptRunner::Options options;
        options.frameMs = c.step;
        const std::string time = std::to_string(c.time);
        Run("animation two 1 eyes_open.png " + time + " eyes_shut.png " + time + "\ncg eye two 0 0 0\nwait\n", options);
        ASSERT_GT(FramesUntilChange(100), 0);
        EXPECT_EQ(FramesUntilChange(100) * c.step, c.lasts);
    }
}

// The blink plays once and stays on its last frame; nothing but the wait tells it ended, and
// animationPlay does not start it again. Another picture and then the animation do, and the
// eye keeps its move.
TEST_F(AuthoringGuideAnimationTest, AOneShotEndsOnItsLastFrameAndPlaysAgainAsShown) {
    Play(blocks[0].text + "movex eye 600 100000\nvar playing = tdAnimationIsPlaying(\"eye\")\nwait\n");
    ASSERT_EQ(Animation().frame_idx, 3);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(runner->Var(L"playing"), L"true");

    Line(L"animationPlay eye 0");
    runner->StepFrames(30);
    EXPECT_EQ(Animation().frame_idx, 0);
    EXPECT_TRUE(Ended());

    for (const std::wstring& line : {std::wstring(L"image eye eyes_open.png 0"), std::wstring(L"image eye blink 0")}) {
        ASSERT_NE(blocks[1].text.find(NHelper::wideToUtf8(line) + "\n"), std::string::npos);
        Line(line);
    }
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(EndsWithin(30));
    EXPECT_EQ(Animation().frame_idx, 3);
    EXPECT_TRUE(Part<CTweenCtrl>(L"eye").GetTweenOfType(TweenType::MoveX).has_value());
}

// The looping blink and the timer that plays the one-shot again both blink every few seconds.
TEST_F(AuthoringGuideAnimationTest, ABlinkEveryFewSecondsAsShown) {
    Play(blocks[2].text + "wait\n");
    ASSERT_GT(FramesUntilFrame(1, 400), 0);
    ASSERT_GT(FramesUntilFrame(0, 20), 0);
    const int pause = FramesUntilFrame(1, 400);
    EXPECT_EQ(pause * kStepMs, 3008) << "the open frame, rounded up to whole steps";
    EXPECT_GT(FramesUntilFrame(0, 20), 0);
    EXPECT_EQ(FramesUntilFrame(1, 400), pause);

    Play(blocks[0].text + blocks[3].text + "wait\n");
    ASSERT_TRUE(Ended());
    for (int blink = 0; blink < 2; ++blink) {
        SCOPED_TRACE(blink);
        EXPECT_GT(FramesUntilFrame(0, 260), 0);
        EXPECT_FALSE(Ended());
        EXPECT_TRUE(EndsWithin(30));
    }
}

}  // namespace
}  // namespace tdl::test
