/*
 * Checks how an animation definition or a plain image becomes the frames of a sprite animation.
 * Define stores a definition by kind: 0 for a list of images with times, 1 for numbered files, 2
 * for the cells of a sheet. loadTextureFromFile then turns it into `_data`, where the tests read
 * the frames before and after stepping. A definition that cannot be built has to leave the former
 * animation in place, whereas an image of another size is taken over although the load answers
 * false.
 */
#include <chrono>

#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "SpriteAnimationTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

using SpriteAnimationLoadTest = SpriteAnimationTest;

// Past high the run goes on at low itself, with no remainder carried over: from 6 with step 4 the
// next number would be 10, beyond 8, so 1 follows and not 2.
TEST_F(SpriteAnimationLoadTest, NumberedFilesRunFromFirstPastHighToLastAndEveryRangeEnds) {
    const struct Case {
        const char* name;
        std::vector<tstring> range;  // low, high, first, last, step
        std::vector<const wchar_t*> files;
    } cases[] = {
        {"upwards", {L"1", L"8", L"2", L"4", L"1"}, {L"f2.png", L"f3.png", L"f4.png"}},
        {"through the wrap", {L"1", L"8", L"6", L"2", L"1"}, {L"f6.png", L"f7.png", L"f8.png", L"f1.png", L"f2.png"}},
        // Passing high a second time ends the run: 6, 1, 5, then 9 wraps again.
        {"a step that would cycle", {L"1", L"8", L"6", L"5", L"4"}, {L"f6.png", L"f1.png", L"f5.png"}},
        {"a step past last", {L"1", L"8", L"2", L"6", L"4"}, {L"f2.png", L"f6.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A numbered definition has eight tokens: loop type and file pattern, then low, high,
        // first, last and step, then the time.
        std::vector<tstring> tokens = {L"1", L"f{}.png"};
        tokens.insert(tokens.end(), c.range.begin(), c.range.end());
        tokens.push_back(L"100");
        // First and step together keep the names apart: 21, 61, 64 and 24. With a repeated name
        // the animation could already be the one shown, and then a load changes nothing.
        const tstring name = L"numbered " + tstring(c.range[2]) + c.range[4];
        Define(name, 1, tokens);
        ASSERT_TRUE(Anim().loadTextureFromFile(name));
        std::vector<tstring> expected;
        for (const auto* file : c.files) expected.push_back(Image(file));
        EXPECT_THAT(FramePaths(), ElementsAreArray(expected));
        // The multiplier is the step, so a run that skips from 2 to 6 gives its frames a
        // multiplier of 4.
        for (const auto& frame : Anim()._data.anim_vec) EXPECT_EQ(frame.duration_multiplier, std::stoi(c.range[4]));
    }
}

TEST_F(SpriteAnimationLoadTest, FramesPerSecondBecomeTheTimeOfOneFrame) {
    Define(L"fps", 1, {L"1", L"f{}.png", L"1", L"8", L"1", L"2", L"1", L"12fps"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"fps"));
    // 1000 / 12 is 83.33..., kept in the text with float precision, while the time in milliseconds
    // is the whole number 83.
    for (const auto& frame : Anim()._data.anim_vec) EXPECT_EQ(frame.duration_text, L"83.333336");
    EXPECT_EQ(Anim()._data.frame_duration_ms, 83);
}

TEST_F(SpriteAnimationLoadTest, SheetCellsRunAlongTheRowFromTheTop) {
    Define(L"sheet", 2, {L"1", L"sheet.png", L"64", L"64", L"0", L"0", L"horizontal", L"4", L"100"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"sheet"));
    std::vector<CoreMath::Rect<float>> regions;
    for (const auto& frame : Anim()._data.anim_vec) regions.push_back(frame.texture_region);
    using R = CoreMath::Rect<float>;
    // Regions are fractions of the sheet: a 64 pixel cell covers a quarter of the width and half
    // of the height, so the sheet measures 256 by 128. The top row starts at 0.5 because y counts
    // from the bottom.
    EXPECT_THAT(regions, ElementsAre(R(0, 0.5f, 0.25f, 0.5f), R(0.25f, 0.5f, 0.25f, 0.5f), R(0.5f, 0.5f, 0.25f, 0.5f),
                                     R(0.75f, 0.5f, 0.25f, 0.5f)));
    ASSERT_TRUE(Anim().GetCurrentTextureInfo_Optional());
    // The size drawn is that of one cell, not of the whole sheet.
    EXPECT_EQ(Anim().GetCurrentTextureInfo_Optional()->render_size, (CoreMath::Vector2<int>(64, 64)));
}

TEST_F(SpriteAnimationLoadTest, AListRepeatsWithoutEndOrPlaysItsPassesAndStays) {
    Define(L"endless", 0, {L"1", L"a.png", L"100", L"b.png", L"50"});
    // The optional x2 after the loop type sets the number of passes; without it the count is -1,
    // for no end.
    Define(L"twice", 0, {L"1", L"x2", L"a.png", L"100", L"b.png", L"50"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"endless"));
    EXPECT_EQ(Anim()._data.loop_count, -1);
    EXPECT_EQ(Anim()._data.anim_vec[1].duration_text, L"50");
    EXPECT_THAT(Indexes(6), ElementsAre(1, 0, 1, 0, 1, 0));

    ASSERT_TRUE(Anim().loadTextureFromFile(L"twice"));
    EXPECT_EQ(Anim()._data.loop_count, 2);
    // The first entry is already 1, because an index is noted after a step. Two passes run 0, 1,
    // 0, 1, and further steps stay on the last image instead of going back to 0.
    EXPECT_THAT(Indexes(6), ElementsAre(1, 0, 1, 1, 1, 1));
    EXPECT_EQ(Anim()._data.loops_done, 2);
    EXPECT_EQ(Shown(), Image(L"b.png"));
}

TEST_F(SpriteAnimationLoadTest, LightAnimationsKeepNoTexturesAndReadTheNextImageAhead) {
    // The frame after the shown one is read into the loader's cache ahead, no further one.
    const auto cached = [](const NFilepath& path) {
        return CStreamLoadMgr::GetInstance().find_cached_stream(path) != nullptr;
    };
    // The last argument makes a definition light. The two share no image, so what the first left
    // in the cache cannot pass for a read made by the second.
    Define(L"list", 0, {L"1", L"a.png", L"100", L"b.png", L"100", L"c.png", L"100"}, true);
    Define(L"numbered", 1, {L"1", L"f{}.png", L"1", L"8", L"3", L"5", L"1", L"100"}, true);
    for (const wchar_t* name : {L"list", L"numbered"}) {
        SCOPED_TRACE(testing::PrintToString(tstring(name)));
        ASSERT_TRUE(Anim().loadTextureFromFile(name));
        // Reading ahead runs beside the test, so the cache is looked at after the fetches have
        // ended; 60 seconds is the longest wait.
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().WaitUntilFetchIdle(std::chrono::seconds(60)));
        const auto& frames = Anim()._data.anim_vec;
        for (const auto& frame : frames) EXPECT_FALSE(frame.texture_cached);
        EXPECT_EQ(Anim()._data.texture_lifetime, StreamLifetime::dont_cache);
        EXPECT_EQ(std::vector<bool>({cached(frames[1].filepath), cached(frames[2].filepath)}),
                  std::vector<bool>({true, false}));
        EXPECT_EQ(Shown(), frames[0].filepath.GetText());
    }
}

TEST_F(SpriteAnimationLoadTest, AnImageOfAnotherSizeIsShownButReported) {
    project.Write("Data/Images/small.png", Png8(640, 480, 1, std::vector<std::uint8_t>(640 * 480, 1)));
    project.Write("Data/Images/large.png", Png8(800, 600, 1, std::vector<std::uint8_t>(800 * 600, 2)));
    ASSERT_TRUE(Anim().loadTextureFromFile(L"small.png"));
    // False does not mean here that nothing happened: the new image replaces the old one, and the
    // answer and the message report the changed size.
    EXPECT_FALSE(Anim().loadTextureFromFile(L"large.png"));
    EXPECT_THAT(Logged(), Contains(L"CSpriteAnimationCtrl::loadTextureFromFile. texture sizes not equal. "
                                   L"current:(640,480), new:(800,600)"));
    EXPECT_EQ(Shown(), Image(L"large.png"));
}

TEST_F(SpriteAnimationLoadTest, LoadingWhatIsShownChangesNothing) {
    Define(L"endless", 0, {L"1", L"a.png", L"100", L"b.png", L"100"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"endless"));
    // Moves off frame 0, since a real reload would go back there and show in the index.
    Step(1);
    ASSERT_TRUE(Anim().loadTextureFromFile(L"endless"));
    EXPECT_EQ(Anim()._data.frame_idx, 1);
    EXPECT_TRUE(CSpriteAnimationCtrl::IsLoadableAnimation(L"endless"));
    EXPECT_TRUE(CSpriteAnimationCtrl::IsLoadableAnimation(L"c.png"));
}

// Commands ask whether a word is a picture before they take it for a name: a word that names
// no picture is no error and logs nothing; a file that is there but no picture says why.
TEST_F(SpriteAnimationLoadTest, AskingWhetherAWordIsAPictureIsQuietUnlessTheFileIsBroken) {
    project.Write("Data/Images/broken.png", "not a picture");
    // Reading the log also empties it, so the check below sees just what the two questions wrote.
    Logged();
    EXPECT_FALSE(CSpriteAnimationCtrl::IsLoadableAnimation(L"nothing"));
    EXPECT_FALSE(CSpriteAnimationCtrl::IsLoadableAnimation(L""));
    EXPECT_THAT(Logged(), IsEmpty());
    EXPECT_FALSE(CSpriteAnimationCtrl::IsLoadableAnimation(L"broken.png"));
    EXPECT_THAT(Logged(), Contains(L"texture does not exist:" + Image(L"broken.png")));
}

// Definitions come from script lines and saves: whatever they hold, a load that cannot be
// done answers false with its message, changes nothing, and fails again when retried.
TEST_F(SpriteAnimationLoadTest, BrokenDefinitionsFailLoggedAndLeaveTheShownAnimation) {
    // The token counts in the messages tell what a kind needs: 8 for numbered files and 9 for a
    // sheet. The numbered run is counted while it grows and stops at 10001, the first frame over
    // the limit; a sheet states its count outright, so the message gives 99999999. The long
    // numbered run is light, so no texture is kept for its thousands of frames.
    const struct Case {
        const char* name;
        std::int32_t kind;
        std::vector<tstring> tokens;
        std::wstring message;
        bool light = false;
    } cases[] = {
        {"missing image",
         0,
         {L"1", L"a.png", L"100", L"gone.png", L"100"},
         L"animation texture does not exist: " + Image(L"gone.png")},
        {"list ending in an image", 0, {L"1", L"a.png", L"100", L"b.png"}, L"animation image without a time: 'b.png'"},
        {"time that is text", 0, {L"1", L"a.png", L"\"soon\""}, L"does not evaluate to a number"},
        {"time below zero", 0, {L"1", L"a.png", L"-5"}, L"invalid animation time: '-5' evaluates to <= 0"},
        {"loop type no number", 0, {L"loop", L"a.png", L"100"}, L"animation parameter is not a number: 'loop'"},
        {"loop type unknown", 0, {L"7", L"a.png", L"100"}, L"invalid animation loop type: 7"},
        {"no parameters", 0, {}, L"too few animation parameters: 0 given, 1 read"},
        {"numbered too short", 1, {L"1", L"f{}.png", L"1", L"8"}, L"too few animation parameters: 4 given, 8 read"},
        {"numbered non-integer",
         1,
         {L"1", L"f{}.png", L"1", L"eight", L"1", L"2", L"1", L"100"},
         L"animation parameter is not a number: 'eight'"},
        {"numbered step below one",
         1,
         {L"1", L"f{}.png", L"1", L"8", L"1", L"2", L"0", L"100"},
         L"invalid animation step: 0"},
        {"numbered range outside",
         1,
         {L"1", L"f{}.png", L"1", L"8", L"9", L"2", L"1", L"100"},
         L"invalid animation range: low 1, high 8, first 9, last 2"},
        {"numbered bad rate",
         1,
         {L"1", L"f{}.png", L"1", L"8", L"1", L"2", L"1", L"quickfps"},
         L"quickfps is not a valid duration token"},
        {"numbered bad pattern",
         1,
         {L"1", L"f{.png", L"1", L"8", L"1", L"2", L"1", L"100"},
         L"could not format: 'f{.png'"},
        {"numbered too many frames",
         1,
         {L"1", L"f{}.png", L"1", L"99999999", L"1", L"99999999", L"1", L"100"},
         L"animation has too many frames: 10001 (at most 10000)",
         true},
        {"sheet too short", 2, {L"1", L"sheet.png", L"64", L"64"}, L"too few animation parameters: 4 given, 9 read"},
        {"sheet missing",
         2,
         {L"1", L"gone.png", L"64", L"64", L"0", L"0", L"horizontal", L"4", L"100"},
         L"animation texture does not exist: " + Image(L"gone.png")},
        {"sheet cells of no size",
         2,
         {L"1", L"sheet.png", L"0", L"64", L"0", L"0", L"horizontal", L"4", L"100"},
         L"invalid animation cell size: (0,64)"},
        {"sheet too many frames",
         2,
         {L"1", L"sheet.png", L"64", L"64", L"0", L"0", L"horizontal", L"99999999", L"100"},
         L"animation has too many frames: 99999999 (at most 10000)"},
    };
    Define(L"shown", 0, {L"1", L"a.png", L"100", L"b.png", L"100"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"shown"));
    // Frame 1 and not 0, so that a failed load which reset the index would be noticed.
    Step(1);
    Logged();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tstring name = L"broken " + NHelper::utf8ToWide(c.name);
        Define(name, c.kind, c.tokens, c.light);
        // The second attempt shows that a failure leaves nothing behind that a retry would take
        // for a loaded animation. It has to log its own message, as the first check emptied the
        // log.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(Anim().loadTextureFromFile(name));
            EXPECT_THAT(Logged(), Contains(HasSubstr(c.message)));
            EXPECT_EQ(Anim().GetAnimName(), L"shown");
            EXPECT_EQ(Anim()._data.anim_vec.size(), 2u);
            EXPECT_EQ(Anim()._data.frame_idx, 1);
            EXPECT_EQ(Shown(), Image(L"b.png"));
        }
    }
    // A plain file name fails with another message than a missing image inside a definition, and
    // it too leaves the two frames in place.
    EXPECT_FALSE(Anim().loadTextureFromFile(L"gone.png"));
    EXPECT_THAT(Logged(), Contains(L"texture does not exist:" + Image(L"gone.png")));
    EXPECT_EQ(Anim()._data.anim_vec.size(), 2u);
}

}  // namespace
}  // namespace tdl::test
