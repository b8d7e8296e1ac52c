/*
 * Checks how a sprite animation steps through its frames while a scene runs: the order each loop
 * rule gives, waiting scripts, pausing, skipping, a shared total time and the blend fraction. A
 * test registers a token list under a name with Define, then loads that name, then lets time pass,
 * and this order matters because the load finds the animation by its name. With the usual 100 ms
 * frames one scene step is one animation frame, so expected indexes can be read off directly.
 */
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "89.Misc/HelperUtf8.h"
#include "SpriteAnimationTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAreArray;

using SpriteAnimationPlayTest = SpriteAnimationTest;

// Four frames "a" … "d" of 100 ms (one frame of the scene each) with the loop rule and
// pass count of the definition.
std::vector<tstring> Frames(const wchar_t* loopType, int count, const wchar_t* passes = nullptr) {
    // The tokens are the loop rule, the optional pass count, then image and duration pairs:
    // Frames(L"1", 2, L"x2") gives 1, x2, a.png, 100, b.png, 100. The count may not exceed 4, the
    // size of the image array.
    std::vector<tstring> tokens = {loopType};
    if (passes) tokens.push_back(passes);
    const wchar_t* const images[] = {L"a.png", L"b.png", L"c.png", L"d.png"};
    for (int i = 0; i < count; ++i) {
        tokens.push_back(images[i]);
        tokens.push_back(L"100");
    }
    return tokens;
}

TEST_F(SpriteAnimationPlayTest, LoopRulesGiveTheirFrameOrder) {
    const struct Case {
        const char* name;
        std::vector<tstring> tokens;
        std::vector<int> indexes;  // after each frame, from frame 0
        int loopsDone;
    } cases[] = {
        {"once stays on its last frame", Frames(L"0", 3), {1, 2, 2, 2}, 1},
        {"repeat starts again", Frames(L"1", 3), {1, 2, 0, 1}, -1},
        {"ping-pong", Frames(L"2", 4), {1, 2, 3, 2, 1, 0, 1, 2}, -1},
        {"ping-pong of two", Frames(L"2", 2), {1, 0, 1, 0}, -1},
        {"ping-pong of one", Frames(L"2", 1), {0, 0, 0}, -1},
        // The pass ends below frame 0, which stays on screen.
        {"ping-pong once", Frames(L"2", 4, L"x1"), {1, 2, 3, 2, 1, 0, -1, -1}, 1},
        {"repeat twice", Frames(L"1", 2, L"x2"), {1, 0, 1, 1, 1}, 2},
    };
    // The rows share one component, so each load must put the index back to 0 before its steps are
    // counted.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tstring name = NHelper::utf8ToWide(c.name);
        Define(name, 0, c.tokens);
        ASSERT_TRUE(Anim().loadTextureFromFile(name));
        EXPECT_EQ(Anim()._data.frame_idx, 0);
        // This steps the scene, so the finished passes may be read only afterwards. For "repeat
        // twice" the indexes 1, 0, 1 use up both passes, and the index then stays at 1.
        EXPECT_THAT(Indexes(static_cast<int>(c.indexes.size())), ElementsAreArray(c.indexes));
        EXPECT_EQ(Anim()._data.loops_done, c.loopsDone);
        if (Anim()._data.frame_idx == -1) EXPECT_EQ(Shown(), Image(L"a.png"));
    }
}

TEST_F(SpriteAnimationPlayTest, AWaitForTheAnimationsEndHoldsUntilItsLastPass) {
    Define(L"once", 0, Frames(L"0", 3));
    ASSERT_TRUE(Anim().loadTextureFromFile(L"once"));
    Run("wait animation_finish anim\nvar done = 1\n");
    // Two steps bring the index to 2, but that last picture still has its own 100 ms to run, so
    // the waiting line must not have gone on yet.
    Step(2);
    EXPECT_FALSE(runner->Var(L"done"));
    runner->RunUntilIdle(10);
    EXPECT_EQ(runner->Var(L"done"), L"1");
    EXPECT_EQ(Anim()._data.frame_idx, 2);
}

TEST_F(SpriteAnimationPlayTest, APauseRunsOnToItsFrameAndStops) {
    Define(L"loop", 0, Frames(L"1", 4));
    ASSERT_TRUE(Anim().loadTextureFromFile(L"loop"));
    ASSERT_TRUE(Anim().UpdateAnimationToIdx(1));
    // With playing off, a pause index still lets the animation run: from 1 through 2 to 3, where
    // it holds.
    Anim()._data.play_animation = false;
    Anim()._data.pause_animation_at_idx = 3;
    EXPECT_THAT(Indexes(4), ElementsAreArray({2, 3, 3, 3}));
    // Without a pause index nothing drives the stopped animation, so it stays at frame 0 after the
    // reset.
    Anim()._data.pause_animation_at_idx = -1;
    Anim().ResetToFirstFrame();
    EXPECT_THAT(Indexes(2), ElementsAreArray({0, 0}));
}

TEST_F(SpriteAnimationPlayTest, SkippingAdvancesOneFrameEachUpdate) {
    // Frames of 10000 ms cannot end within these few updates, so each advance must come from the
    // skip mode.
    Define(L"slow", 0, {L"1", L"a.png", L"10000", L"b.png", L"10000", L"c.png", L"10000"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"slow"));
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
        Anim().Update();
        seen.push_back(Anim()._data.frame_idx);
    }
    CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::normal;
    EXPECT_THAT(seen, ElementsAreArray({1, 2, 0, 1}));
}

TEST_F(SpriteAnimationPlayTest, ATotalTimeIsSharedOutAmongTheFrames) {
    Define(L"three", 0, Frames(L"1", 3));
    ASSERT_TRUE(Anim().loadTextureFromFile(L"three"));
    Anim()._data.frames_total_duration_ms_override = 1000;
    Step(1);
    // 1000 ms over three frames is 333 whole milliseconds. One step of 100 ms therefore stays on
    // frame 0, where the defined 100 ms would have moved on to frame 1.
    EXPECT_EQ(Anim()._data.frame_duration_ms, 333);
    EXPECT_EQ(Anim()._data.frame_idx, 0);
}

TEST_F(SpriteAnimationPlayTest, TheBlendFractionStaysWithinOneAndThePictureIsAskedForSafely) {
    EXPECT_FALSE(Anim().GetCurrentTextureInfo());
    EXPECT_FALSE(Anim().GetNextTransitionTextureInfo());
    EXPECT_THAT(runner->FailedChecks(), testing::Contains(testing::HasSubstr("FAILED CHECK: val.has_value()")));
    EXPECT_EQ(Anim().GetTimePassedFraction(), 0.f);

    Define(L"pair", 0, Frames(L"1", 2));
    ASSERT_TRUE(Anim().loadTextureFromFile(L"pair"));
    // 50 of the frame's 100 ms gives the fraction 0.5.
    Anim()._data.frame_passed_ms = 50;
    EXPECT_EQ(Anim().GetTimePassedFraction(), 0.5f);
    EXPECT_EQ(Anim().GetNextTransitionTextureInfo()->texture->getFilepath().GetText(), Image(L"b.png"));
    // A frame without length has passed whole.
    Anim()._data.frame_duration_ms = 0;
    Anim()._data.frame_passed_ms = 0;
    EXPECT_EQ(Anim().GetTimePassedFraction(), 1.f);
}

}  // namespace
}  // namespace tdl::test
