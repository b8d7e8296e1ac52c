#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "87.CmdHandlers/ScenePixels.h"
#include "UICommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr int kWidth = 240;
constexpr int kHeight = 160;
constexpr int kPictures = 5;
// Five colours, one for each picture.
constexpr std::array<std::uint8_t, 4> kColours[kPictures] = {
    {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};

// A button of another colour one place left of them, made first.
constexpr std::array<std::uint8_t, 4> kButtonColour = {255, 0, 255, 255};

// Five pictures of 40 x 60 on one layer, each 15 px right of the one before (c0 at x 100 to
// c4 at x 160, all at y 60), made in that order.
class StackingTest : public UICommandTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        for (int i = 0; i < kPictures; ++i) Image(Picture(i), 40, 60, kColours[i]);
        Image("under.png", 40, 60, kButtonColour);
        // The UI commands' engine on a game large enough for the row.
        ScriptRunner::Options options;
        options.width = kWidth;
        options.height = kHeight;
        Begin(options);
        runner->Host().frame = Quarters();
        gl->UseWindowTarget(kWidth, kHeight);
    }
    void TearDown() override {
        UICommandTest::TearDown();
        if (!gl) return;
        runner.reset();
        ReleaseSceneGl();
    }

    static std::string Picture(int i) { return "c" + std::to_string(i) + ".png"; }
    static std::wstring ImageName(int i) { return L"c" + std::to_wstring(i) + L".png"; }
    // Picture i's place on layer 5.
    static std::wstring Place(int i) { return std::to_wstring(100 + 15 * i) + L" 60 5"; }
    static std::wstring MakePicture(int i) { return L"cg c" + std::to_wstring(i) + L" " + ImageName(i) + L" " + Place(i); }
    // The button, then the row. Objects of another kind than the pictures are kept elsewhere
    // in memory: the order must not come from where an object lies.
    void MakePictures() {
        ASSERT_EQ(Run(L"button under under.png under.png under.png " + Place(-1)), R::success);
        for (int i = 0; i < kPictures; ++i) ASSERT_EQ(Run(MakePicture(i)), R::success);
        Frame();
    }

    static ScenePixel PixelOf(const std::array<std::uint8_t, 4>& colour) {
        return {colour[0], colour[1], colour[2], colour[3]};
    }
    // Where picture i comes in over the ones before it, it is the one seen.
    void ExpectLaterMadeOnTop() {
        EXPECT_EQ(SceneAt(*runner, *gl, 92, 90), PixelOf(kButtonColour));
        for (int i = 0; i < kPictures; ++i) {
            EXPECT_EQ(SceneAt(*runner, *gl, 107 + 15 * i, 90), PixelOf(kColours[i])) << "c" << i;
        }
    }

    GlContext* gl = nullptr;
};

TEST_F(StackingTest, ThePictureMadeLaterIsOnTopAndStaysThereAfterALoadAndARollback) {
    MakePictures();
    ExpectLaterMadeOnTop();

    // c0 made again would lie over c1: the load brings the game of the slot back.
    ASSERT_EQ(Run(L"save 1"), R::success);
    ASSERT_EQ(Run(MakePicture(0)), R::success);
    ASSERT_EQ(Run(L"load 1"), R::success);
    Frame();
    ExpectLaterMadeOnTop();

    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_made"), {false, 0, 0, true}));
    ASSERT_EQ(Run(MakePicture(0)), R::success);
    ASSERT_EQ(Run(L"rollback_point"), R::success);
    ASSERT_EQ(Run(L"rollback"), R::success);
    Frame();
    ExpectLaterMadeOnTop();
}

// A slot edited to give the newest picture a making number that leaves no room after it (or
// one too large to read) loads with a warning and a number that still comes last: a picture
// made after the load comes on top of it, as the next number does not wrap to the bottom.
TEST_F(StackingTest, APictureMadeAfterALoadComesOverOneWhoseSavedNumberLeavesNoRoom) {
    MakePictures();
    ASSERT_EQ(Run(L"save 1"), R::success);
    for (const char* made : {"18446744073709551615", "99999999999999999999999"}) {
        SCOPED_TRACE(made);
        std::optional<pugi::xml_document> slot = SlotDocument(1);
        ASSERT_TRUE(slot);
        pugi::xml_node newest = slot->child("Entities").find_node([](const pugi::xml_node& node) {
            return std::string(node.attribute("name").value()) == "c4";
        });
        ASSERT_TRUE(newest);
        newest.attribute("made").set_value(made);
        ASSERT_TRUE(NHelperXML::SaveFile(*slot, NFilepath(L"SaveData/saveslot1.xml")));
        Messages();
        ASSERT_EQ(Run(L"load 1"), R::success);
        Frame();
        EXPECT_THAT(Messages(), Contains(HasSubstr(L"object 'c4': making number " + NHelper::utf8ToWide(made) +
                                                   L" leaves no room for the objects made after it; loaded as "
                                                   L"9223372036854775807")));
        // A load leaves the picture as it was until the game draws again.
        ASSERT_EQ(Run(L"allowRender true"), R::success);
        ExpectLaterMadeOnTop();
        // Red over the right half of c4, cyan, where nothing else lies.
        ASSERT_EQ(Run(L"cg later " + ImageName(0) + L" 185 60 5"), R::success);
        Frame();
        EXPECT_EQ(SceneAt(*runner, *gl, 190, 90), PixelOf(kColours[0]));
    }
}

// With one button reacting to a click, the click on an overlap reaches the one drawn on top.
TEST_F(StackingTest, AClickOnAnOverlapReachesTheButtonOnTop) {
    ASSERT_EQ(Run(L"touchFilterRange 1"), R::success);
    for (int i = 0; i < kPictures; ++i) {
        const std::wstring name = L"b" + std::to_wstring(i);
        const std::wstring images = ImageName(i) + L" " + ImageName(i) + L" " + ImageName(i);
        ASSERT_EQ(Run(L"button " + name + L" " + images + L" " + Place(i) + L" note " + name), R::success);
    }
    Pointer(137, 90);
    Frame();
    LeftButton(false);
    Frame();
    LeftButton(true);
    Frame(2);
    EXPECT_THAT(notes, ElementsAre(L"b2"));
}

}  // namespace
}  // namespace tdl::test
