/*
 * Tests images that change with the loudness of a sound, from the bare choice of a threshold up to
 * the sound_cg script command. The fixture writes three images and three sounds of constant level,
 * runs a script until it is idle, then steps frames so that the sprites judge their sounds. Tests
 * read the outcome as the sprite's current animation name, and command results through the prev
 * command, which appends to results.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "80.Obj/Sprite/SoundSprite/NSoundSprite.h"
#include "81.Components/Renderable/CRenderable.h"
#include "81.Components/SoundPlayer/CSoundPlayer.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "support/AudioTest.h"
#include "support/ImageFiles.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Pair;

TEST(SoundSpriteThresholdsTest, TheGreatestThresholdNotAboveTheAmplitudeChooses) {
    const NSoundSprite::Thresholds thresholds{{0, L"rest"}, {40, L"mid"}, {120, L"loud"}};
    // Without a threshold at 0 an amplitude can lie below them all; then the first image is taken,
    // as 10 gives "first" here.
    const NSoundSprite::Thresholds above{{50, L"first"}, {100, L"second"}};
    struct Case {
        const NSoundSprite::Thresholds* thresholds;
        int amplitude;
        const wchar_t* image;
    };
    const Case cases[] = {
        {&thresholds, 39, L"rest"},  {&thresholds, 40, L"mid"}, {&thresholds, 119, L"mid"}, {&thresholds, 120, L"loud"},
        {&thresholds, 255, L"loud"}, {&above, 10, L"first"},    {&above, 99, L"first"},     {&above, 100, L"second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        const tstring* image = NSoundSprite::ImageFor(*c.thresholds, c.amplitude);
        ASSERT_TRUE(image);
        EXPECT_EQ(*image, c.image);
    }
}

// Sound-driven images on the loopback device: sounds of constant loudness.
class SoundSpriteTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before going on.
        if (IsSkipped()) return;
        for (const char* image : {"rest.png", "mid.png", "loud.png"}) {
            // Sixteen bytes of 255 make a 2 x 2 opaque white picture. The three look the same, so
            // the tests tell them apart by name and not by pixels.
            project.Write(std::string("Data/Images/") + image, Png8(2, 2, 4, std::vector<std::uint8_t>(16, 255)));
        }
        // Amplitudes 25, 51 and 127 on the 0 to 255 scale.
        project.Write("Data/SFX/quiet.wav", Constant(kRate, .1f, .1f));
        project.Write("Data/SFX/middle.wav", Constant(kRate, .2f, .2f));
        project.Write("Data/SFX/loud.wav", Constant(kRate, .5f, .5f));
    }

    ScriptRunner& Run(const std::string& script) {
        ScriptRunner& run = StartMain(script);
        // Registered after the start but before the script is run to idle, so that its prev lines
        // find the command.
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        run.Log();
        run.RunUntilIdle();
        return run;
    }
    // An object of this name must exist, since the lookup is dereferenced unchecked.
    static tstring ImageOf(const wchar_t* name) {
        return getObjWithName(name)->GetAbstractState().GetComponent<CSpriteAnimationCtrl>().GetAnimName();
    }

    std::vector<int> results;
};

TEST_F(SoundSpriteTest, ThePictureFollowsTheLoudnessOfItsSound) {
    // After the sound's name come the interval in milliseconds, a transition type of 0 and the
    // pairs of threshold and image. Amplitude 25 stays below 40, 51 lies between 40 and 120, and
    // 127 is above 120, so each sprite ends on a different image.
    Run("soundEffect q quiet.wav repeat\nsoundEffect m middle.wav repeat\nsoundEffect l loud.wav repeat\n"
        "sound_cg sq rest.png 0 0 0 q 50 0 40 mid.png 120 loud.png\nprev\n"
        "sound_cg sm rest.png 0 0 0 m 50 0 40 mid.png 120 loud.png\nprev\n"
        "sound_cg sl rest.png 0 0 0 l 50 0 40 mid.png 120 loud.png\nprev\n");
    EXPECT_THAT(results, ElementsAre(0, 0, 0));
    runner->StepFrames(10);
    EXPECT_EQ(ImageOf(L"sq"), L"rest.png");
    EXPECT_EQ(ImageOf(L"sm"), L"mid.png");
    EXPECT_EQ(ImageOf(L"sl"), L"loud.png");
}

TEST_F(SoundSpriteTest, ASoundThatLosesItsPlayerChangesNothing) {
    Run("soundEffect l loud.wav repeat\nsound_cg s rest.png 0 0 0 l 50 0 120 loud.png\n");
    runner->StepFrames(10);
    ASSERT_EQ(ImageOf(L"s"), L"loud.png");
    // Only the player is taken away and the sound object stays. Unlike a destroyed sound, this
    // keeps the image last chosen; loud.png was reached first so that a fall back to rest.png
    // would show.
    getObjWithName(L"l")->GetAbstractState().GetComponent<CSoundPlayer>().SetPlayer(nullptr);
    runner->StepFrames(10);
    EXPECT_EQ(ImageOf(L"s"), L"loud.png");
}

// Judged every 100 ms of update time (frames of about 17 ms): a sound that goes is let go
// at the next judgement, and from then on the default image stays.
TEST_F(SoundSpriteTest, AGoneSoundBringsTheDefaultImageBackWithinAnInterval) {
    Run("soundEffect l loud.wav repeat\nsound_cg s rest.png 0 0 0 l 100 0 120 loud.png\n");
    runner->StepFrames(1);
    ASSERT_EQ(ImageOf(L"s"), L"loud.png");
    getObjWithName(L"l")->Destroy();
    // Seven frames are about 119 ms, so at least one judgement falls within them.
    runner->StepFrames(7);
    EXPECT_EQ(ImageOf(L"s"), L"rest.png");
}

TEST_F(SoundSpriteTest, TheCommandReadsItsOptionalTokens) {
    struct Case {
        const char* name;
        std::string tail;
        int result;
        std::vector<std::pair<int, std::wstring>> thresholds;
        CameraRelationship camera;
    };
    // A 0 after the interval has two readings, settled by what follows it. In "0 50 loud.png" a
    // number follows, so 0 is the transition type; in "0 mid.png 50 loud.png" an image follows, so
    // 0 is a threshold and its image takes the default's place.
    const Case cases[] = {
        {"one pair", " 100 50 loud.png", 0, {{0, L"rest.png"}, {50, L"loud.png"}}, CameraRelationship::camera_mode},
        {"a transition type",
         " 100 0 50 loud.png",
         0,
         {{0, L"rest.png"}, {50, L"loud.png"}},
         CameraRelationship::camera_mode},
        {"a pair at 0 replaces the default image",
         " 100 0 mid.png 50 loud.png",
         0,
         {{0, L"mid.png"}, {50, L"loud.png"}},
         CameraRelationship::camera_mode},
        {"a trailing camera word",
         " 100 50 loud.png on_camera",
         0,
         {{0, L"rest.png"}, {50, L"loud.png"}},
         CameraRelationship::on_camera},
        {"a threshold that is a word", " 100 high loud.png", 15, {}, CameraRelationship::camera_mode},
        {"no pair after a transition type", " 100 0 50", 12, {}, CameraRelationship::camera_mode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // The list belongs to the fixture and outlives a restart, so the results of earlier cases
        // would add up.
        results.clear();
        // No sound called "later" exists, yet the command is expected to succeed. The position
        // loses its fraction towards zero: 10.7 becomes 10 and -3.2 becomes -3, not -4.
        Run("sound_cg s rest.png 10.7 -3.2 0 later" + c.tail + "\nprev\n");
        EXPECT_THAT(results, ElementsAre(c.result));
        auto* sprite = dynamic_cast<NSoundSprite*>(getObjWithName(L"s").get());
        // The cast also gives null when there is no object called s at all, so this covers both a
        // missing object and one of another type.
        if (c.result != 0) {
            EXPECT_FALSE(sprite);
            continue;
        }
        ASSERT_TRUE(sprite);
        std::vector<std::pair<int, std::wstring>> kept(sprite->GetThresholds().begin(), sprite->GetThresholds().end());
        EXPECT_EQ(kept, c.thresholds);
        EXPECT_EQ(sprite->GetState().GetComponent<CRenderable>()._camera_relationship, c.camera);
        EXPECT_EQ(sprite->GetState().GetComponent<CTransform>().GetXY(), (CoreMath::Vector2<float>{10, -3}));
    }
}

TEST_F(SoundSpriteTest, ANameOfAnotherKindIsNoSound) {
    // Here the name does belong to an object, an image, and that is refused, while a name that
    // nothing bears is accepted.
    ScriptRunner& run = Run("bg b rest.png\nsound_cg s rest.png 0 0 0 b 100 50 loud.png\nprev\n");
    EXPECT_THAT(results, ElementsAre(12));
    EXPECT_THAT(run.Log(), Contains(L"b is not an audio object"));
}

}  // namespace
}  // namespace tdl::test
