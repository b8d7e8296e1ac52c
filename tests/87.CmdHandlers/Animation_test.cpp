/*
 * Runs script lines that define sprite animations from a file list, from numbered file names or
 * from cells of a sheet, and checks what each leaves in the system variables' animation cache. A
 * definition that works is kept there by name as a type, a token list and a flag; one that fails
 * gives a result code and leaves the cache as it was. The last tests go on from the cache to the
 * screen: `cg` takes a defined name, and the object's animation control is then read directly. The
 * definition has to come before the line that shows it, and the object has to exist before it is
 * paused or played.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

class AnimationCommandTest : public ImageCommandTest {
protected:
    // An override replaces the base's set-up, so it has to be called here explicitly.
    void SetUp() override {
        ImageCommandTest::SetUp();
        // There is no w_5 or w_7. Range 1 to 8 from 6 to 2 in steps of 2 needs just 6, 8 and,
        // wrapped round, 2, so it works; 1 to 8 in steps of 1 meets the gap at 5 and fails.
        for (const char* frame : {"w_1.png", "w_2.png", "w_3.png", "w_4.png", "w_6.png", "w_8.png"}) {
            Image(frame, 4, 2, kRed);
        }
        // One row of five 64-pixel cells: 5 * 64 = 320. Four cells from column 1 end exactly at
        // the edge.
        Image("sheet.png", 320, 64, kBlue);
    }

    // Null when nothing is defined under `name`, so assert on it before reading through it. The
    // pointer leads into the cache: look it up again after running another script.
    static const SysVars::AnimResInfo* Defined(const wchar_t* name) {
        const auto& cache = Sys().animResCache.getCurVal(true);
        const auto found = cache.find(name);
        return found == cache.end() ? nullptr : &found->second;
    }
};

TEST_F(AnimationCommandTest, DefinitionsKeepTheirDescriptors) {
    struct Case {
        const char* name;
        std::string line;
        int type;
        std::vector<std::wstring> tokens;
        bool cacheLight;
    };
    // The tokens are what follows the name, with expressions already worked out ({{100 + 50}} is
    // 150). File lists hold full image paths, while generated names and sheets stay as written.
    // `forever` and `cacheLight` leave no token; the latter sets the flag.
    const Case cases[] = {
        {"file list",
         "animation run 1 a.png 100 b.png 100",
         0,
         {L"1", L"/images/a.png", L"100", L"/images/b.png", L"100"},
         false},
        {"file list with a transition type",
         "animation run 1 a.png 100 b.png 100 0",
         0,
         {L"1", L"/images/a.png", L"100", L"/images/b.png", L"100", L"0"},
         false},
        {"repeat count and an expression for a duration",
         "animation run 0 x3 a.png {{100 + 50}}",
         0,
         {L"0", L"x3", L"/images/a.png", L"150"},
         false},
        {"both options in their order",
         "animation run 1 a.png 100 forever cacheLight",
         0,
         {L"1", L"/images/a.png", L"100"},
         true},
        {"generated names",
         "animationEx walk 1 w_{}.png 1 4 1 4 1 100",
         1,
         {L"1", L"w_{}.png", L"1", L"4", L"1", L"4", L"1", L"100"},
         false},
        {"generated names wrapping past the end",
         "animationEx walk 1 w_{}.png 1 8 6 2 2 100",
         1,
         {L"1", L"w_{}.png", L"1", L"8", L"6", L"2", L"2", L"100"},
         false},
        {"sheet",
         "animationSheet s 1 sheet.png 64 64 1 0 horizontal 4 100",
         2,
         {L"1", L"sheet.png", L"64", L"64", L"1", L"0", L"horizontal", L"4", L"100"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.line + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(0));
        // `animation` begins all three commands, so it is the fallback; tested first it would
        // match every line.
        const std::wstring name = c.line.starts_with("animationSheet") ? L"s"
                                  : c.line.starts_with("animationEx")  ? L"walk"
                                                                       : L"run";
        const SysVars::AnimResInfo* info = Defined(name.c_str());
        ASSERT_TRUE(info);
        EXPECT_EQ(info->type, c.type);
        EXPECT_THAT(info->tokens, ElementsAreArray(c.tokens));
        EXPECT_EQ(info->cacheLight, c.cacheLight);
    }
}

TEST_F(AnimationCommandTest, BrokenDefinitionsAnswerTheirResultsAndDefineNothing) {
    struct Case {
        const char* name;
        std::string line;
        int result;
        std::vector<std::wstring> messages;
    };
    // Sheet cases by numbers: columns 2 to 5 need (2 + 4) * 64 = 384 of 320 pixels, and row 1
    // needs 128 of 64. 67108865 * 64 is 4294967360, which cut to 32 bits would be 64 and seem to
    // fit.
    const Case cases[] = {
        {"loop type not a number", "animation run x a.png 100", 15, {}},
        {"a last image position that is no number", "animation run 1 a.png 100 b.png 100 z", 15, {}},
        {"the options in the wrong order", "animation run 1 a.png 100 cacheLight forever", 15, {}},
        {"a duration that is no number", "animation run 1 a.png \"slow\" b.png 100", 12, {}},
        {"frames of different sizes",
         "animation run 1 a.png 100 big.png 100",
         12,
         {L"animation textures are not of same size"}},
        {"a missing frame", "animation run 1 a.png 100 gone.png 100", 12, {}},
        {"a step as long as the range", "animationEx walk 1 w_{}.png 1 4 1 4 4 100", 15, {}},
        {"a first index outside the range", "animationEx walk 1 w_{}.png 1 4 5 4 1 100", 15, {}},
        {"a range number that is no number", "animationEx walk 1 w_{}.png 1 four 1 4 1 100", 15, {}},
        {"a generated name without its file", "animationEx walk 1 w_{}.png 1 8 1 8 1 100", 12, {}},
        {"cells beyond the sheet",
         "animationSheet s 1 sheet.png 64 64 2 0 horizontal 4 100",
         12,
         {L"texture size: (320, 64) smaller than defined parameters"}},
        {"a cell span past 32 bits",
         "animationSheet s 1 sheet.png 64 64 0 0 horizontal 67108865 100",
         12,
         {L"texture size: (320, 64) smaller than defined parameters"}},
        {"rows beyond the sheet",
         "animationSheet s 1 sheet.png 64 64 0 1 vertical 1 100",
         12,
         {L"texture size: (320, 64) smaller than defined parameters"}},
        {"a direction that is neither", "animationSheet s 1 sheet.png 64 64 0 0 sideways 4 100", 15, {}},
        {"a transition type that is no number", "animationSheet s 1 sheet.png 64 64 0 0 horizontal 4 100 z", 15, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRun(c.line, c.result, c.messages);
        // The whole cache is checked because the cases define under three different names.
        EXPECT_TRUE(Sys().animResCache.getCurVal(true).empty());
    }
}

TEST_F(AnimationCommandTest, AFailedDefinitionKeepsTheEarlierOne) {
    // Both lines define `run`; the second fails because its frames differ in size.
    Run("animation run 1 a.png 100\nanimation run 1 a.png 100 big.png 100\nprev\n");
    EXPECT_THAT(results, ElementsAre(12));
    ASSERT_TRUE(Defined(L"run"));
    EXPECT_THAT(Defined(L"run")->tokens, ElementsAre(L"1", L"/images/a.png", L"100"));
}

TEST_F(AnimationCommandTest, AnImageShowsADefinedAnimationByItsName) {
    Run("animation run 1 a.png 100 b.png 100\ncg o run 0 0 0\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    CSpriteAnimationCtrl& animation = Part<CSpriteAnimationCtrl>(L"o");
    EXPECT_EQ(animation.GetAnimName(), L"run");
    EXPECT_EQ(animation._data.anim_vec.size(), 2u);
    // The definition ends without a transition type, and the control then holds 1.
    EXPECT_EQ(animation._data.transition_type, 1);
}

TEST_F(AnimationCommandTest, PauseAndPlayChangeTheTargetsAnimations) {
    Run("animation run 1 a.png 100 b.png 100\ncg o run 0 0 0\nanimationPause o 1\nprev\n");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_FALSE(Part<CSpriteAnimationCtrl>(L"o")._data.play_animation);
    EXPECT_EQ(Part<CSpriteAnimationCtrl>(L"o")._data.pause_animation_at_idx, 1);
    ASSERT_EQ(Execute(&CommandTable::animationPlay, L"animationPlay o 0"), CommandResult::success);
    EXPECT_TRUE(Part<CSpriteAnimationCtrl>(L"o")._data.play_animation);
    EXPECT_EQ(Part<CSpriteAnimationCtrl>(L"o")._data.frame_idx, 0);
    // No object has this name, yet the command still succeeds.
    EXPECT_EQ(Execute(&CommandTable::animationPause, L"animationPause nobody"), CommandResult::success);
}

}  // namespace
}  // namespace tdl::test
