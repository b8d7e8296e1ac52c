#include <array>
#include <type_traits>

#include "80.Obj/UI/Trackbar/NTrackbar.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "UICommandTest.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"

namespace tdl::test {
namespace {

using R = CommandResult;

// A clickable calls back into the object that bound it: a copy of a button or trackbar would
// answer its pointer for the original, so neither can be copied.
static_assert(!std::is_copy_constructible_v<NButton> && !std::is_copy_assignable_v<NButton>);
static_assert(!std::is_copy_constructible_v<NTrackbar> && !std::is_copy_assignable_v<NTrackbar>);
using testing::ElementsAre;
using testing::IsEmpty;

// Buttons driven by the host's pointer through whole frames: images, sounds, the click
// command and the release of a parser waiting for a button.
class ButtonPointerTest : public UICommandTest {
protected:
    // A button "b" at (20, 20) covering (20..35, 20..27) with the default images and sounds.
    void MakeButton(const std::wstring& trigger = L"note clicked") {
        ASSERT_EQ(Run(L"touchableRes up.png over.png down.png touch.wav click.wav"), R::success);
        ASSERT_EQ(Run(L"button b 20 20 0 " + trigger), R::success);
        Frame();
    }
};

TEST_F(ButtonPointerTest, HoverPressAndReleaseShowTheImagesPlayTheSoundsOnceAndRunTheClick) {
    MakeButton();
    EXPECT_EQ(ImageOf(L"b"), L"up.png");
    EXPECT_EQ(Button(L"b")->CurrentBtnState(), BtnState::untouched);

    Pointer(22, 21);
    Frame();
    EXPECT_EQ(ImageOf(L"b"), L"over.png");
    EXPECT_THAT(sounds, ElementsAre(L"vn_b_touchedSound touch.wav"));

    LeftButton(false);
    Frame();
    EXPECT_EQ(ImageOf(L"b"), L"down.png");
    EXPECT_THAT(sounds, ElementsAre(L"vn_b_touchedSound touch.wav", L"vn_b_clickedSound click.wav"));

    LeftButton(true);
    Frame();
    EXPECT_EQ(ImageOf(L"b"), L"down.png");
    EXPECT_EQ(Button(L"b")->CurrentBtnState(), BtnState::clicked);
    EXPECT_THAT(notes, ElementsAre(L"clicked"));

    // Still over it: the touched image again, without a sound.
    Frame();
    EXPECT_EQ(ImageOf(L"b"), L"over.png");
    EXPECT_EQ(sounds.size(), 2u);
    EXPECT_THAT(notes, ElementsAre(L"clicked"));
}

TEST_F(ButtonPointerTest, APressStartedElsewhereNeitherTouchesNorPressesUntilReleased) {
    MakeButton();
    Pointer(2, 2);
    LeftButton(false);
    Frame();
    Pointer(22, 21);
    Frame(2);
    EXPECT_EQ(ImageOf(L"b"), L"up.png");
    EXPECT_THAT(sounds, IsEmpty());
    LeftButton(true);
    Frame(2);
    EXPECT_EQ(ImageOf(L"b"), L"over.png");
    EXPECT_THAT(sounds, ElementsAre(L"vn_b_touchedSound touch.wav"));
    EXPECT_THAT(notes, IsEmpty());
}

// A tap enters and presses in one frame: the pressed sound takes the queued touched sound's
// place.
TEST_F(ButtonPointerTest, ATapInTouchModePlaysOnlyTheClickedSound) {
    MakeButton();
    ASSERT_EQ(Run(L"touchMode b 1"), R::success);
    Pointer(22, 21);
    LeftButton(false);
    Frame();
    EXPECT_THAT(sounds, ElementsAre(L"vn_b_clickedSound click.wav"));
    LeftButton(true);
    Frame();
    EXPECT_THAT(notes, ElementsAre(L"clicked"));
}

TEST_F(ButtonPointerTest, AHighlightedButtonShowsItsImageSilentlyUntilTheConditionEnds) {
    ASSERT_EQ(Run(L"touchableRes up.png over.png down.png touch.wav click.wav hl.png"), R::success);
    ASSERT_EQ(Run(L"var lit = 1"), R::success);
    ASSERT_EQ(Run(L"button b 20 20 0"), R::success);
    ASSERT_EQ(Run(L"highlight_if b \"lit == 1\""), R::success);
    EXPECT_EQ(ImageOf(L"b"), L"hl.png") << "shown in the frame of the command";
    Pointer(22, 21);
    Frame();
    LeftButton(false);
    Frame();
    LeftButton(true);
    Frame();
    EXPECT_EQ(ImageOf(L"b"), L"hl.png");
    EXPECT_THAT(sounds, IsEmpty());
    ASSERT_EQ(Run(L"var lit = 0"), R::success);
    Frame();
    EXPECT_EQ(ImageOf(L"b"), L"over.png");
}

// A parser waiting for a button goes on after a click on a button of its screen space
// whose name begins with the wait's prefix.
// A wait for a group no button belongs to warns, and only a click on a member releases it.
TEST_F(ButtonPointerTest, AClickReleasesAButtonWaitWithAMatchingPrefix) {
    const std::wstring warning =
        L"(warning) wait buttonSelect: no button's name begins with 'opt_' ('/scripts/wait.txt' line 3): it waits "
        L"until one is clicked";
    struct Case {
        const char* name;
        const wchar_t* button;
        bool released;
    };
    const Case cases[] = {{"Matching", L"opt_yes", true}, {"Other", L"menu_close", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        SetUp();
        Script("wait.txt", "touchableRes up.png over.png down.png\nbutton " + NHelper::wideToUtf8(c.button) +
                               " 20 20 0\nwait buttonSelect opt_\nnote released\n");
        CParserMgr::Recreate();
        ASSERT_TRUE(runner->Start(L"wait.txt"));
        runner->RunUntilIdle();
        ASSERT_EQ(Mgr().MainParser()->getParserState(), ParserState::WAIT_BTNSEL);
        EXPECT_EQ(testing::Value(Messages(), testing::Contains(warning)), !c.released);
        Pointer(22, 21);
        Frame();
        LeftButton(false);
        Frame();
        LeftButton(true);
        Frame(3);
        EXPECT_EQ(notes.size() == 1, c.released);
        TearDown();
    }
}

// Under `touchFilterRange 1` one click runs one button's command: the one on the higher
// layer, and on one layer the one drawn on top (the lower edge lower), whichever was made first.
TEST_F(ButtonPointerTest, WithRangeOneTheHigherLayerAndThenTheOneDrawnOnTopTakesTheClick) {
    struct Case {
        const char* name;
        const wchar_t* laterPlace;  // y and layer of the button made later
        const wchar_t* clicked;
    };
    const Case cases[] = {{"OneLayerTheLaterLower", L"22 0", L"later"},
                          {"OneLayerTheLaterHigher", L"18 0", L"first"},
                          {"LaterOnAHigherLayer", L"18 1", L"later"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        SetUp();
        ASSERT_EQ(Run(L"touchFilterRange 1"), R::success);
        ASSERT_EQ(Run(L"button first up.png 20 20 0 note first"), R::success);
        ASSERT_EQ(Run(L"button later over.png 20 " + std::wstring(c.laterPlace) + L" note later"), R::success);
        Pointer(22, 24);
        Frame();
        LeftButton(false);
        Frame();
        LeftButton(true);
        Frame(3);
        EXPECT_THAT(notes, ElementsAre(c.clicked));
        TearDown();
    }
}

// Two buttons side by side, "a" made before "b", each setting a hover label when the pointer
// comes over it and clearing it when the pointer leaves: moving from one onto the other
// leaves the label on the button the pointer is over, whichever way it moves.
TEST_F(ButtonPointerTest, AHoverLabelFollowsThePointerAcrossNeighbours) {
    ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
    ASSERT_EQ(Run(L"datavar label = \"\""), R::success);
    for (const auto& [name, x] : {std::pair{L"a", L"20"}, {L"b", L"36"}}) {
        const std::wstring button(name);
        ASSERT_EQ(Run(L"button " + button + L" " + x + L" 20 0"), R::success);
        ASSERT_EQ(Run(L"onTouchStart " + button + L" datavar label = \"" + button + L"\""), R::success);
        ASSERT_EQ(Run(L"onTouchExit " + button + L" datavar label = \"\""), R::success);
    }
    Frame();
    std::vector<std::wstring> labels;
    for (const int x : {2, 22, 40, 22, 40, 2}) {
        Pointer(x, 21);
        Frame();
        labels.push_back(L"[" + runner->Var(L"label").value_or(L"?") + L"]");
    }
    EXPECT_THAT(labels, ElementsAre(L"[]", L"[a]", L"[b]", L"[a]", L"[b]", L"[]"));
}

// In one frame every exit runs before any other reaction, each kind in the order the buttons
// were made: a move between neighbours, a drag off one and a drop on the other, and buttons
// that overlap, entered and clicked together.
TEST_F(ButtonPointerTest, InOneFrameTheExitsRunFirstAndTheRestInTheirOrder) {
    enum Press : std::uint8_t { none, press, release };
    struct Step {
        int x;
        Press press = none;
    };
    struct Case {
        const char* name;
        const wchar_t* laterX;  // where "b", made after "a" at 20, stands
        std::vector<Step> steps;
        std::vector<std::wstring> notes;
    };
    const Case cases[] = {
        {"FromTheLaterOntoTheFirst", L"36", {{40}, {22}}, {L"+b", L"-b", L"+a"}},
        {"FromTheFirstOntoTheLater", L"36", {{22}, {40}}, {L"+a", L"-a", L"+b"}},
        {"DragOffAndDropOnTheNeighbour", L"36", {{22}, {22, press}, {40}, {40, release}}, {L"+a", L"-a", L"+b"}},
        {"OverlappingEnterClickAndLeaveTogether",
         L"24",
         {{28}, {28, press}, {28, release}, {2}},
         {L"+a", L"+b", L"click a", L"click b", L"-a", L"-b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        SetUp();
        ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
        for (const auto& [name, x] : {std::pair{L"a", L"20"}, {L"b", c.laterX}}) {
            const std::wstring button(name);
            ASSERT_EQ(Run(L"button " + button + L" " + x + L" 20 0 note click " + button), R::success);
            ASSERT_EQ(Run(L"onTouchStart " + button + L" note +" + button), R::success);
            ASSERT_EQ(Run(L"onTouchExit " + button + L" note -" + button), R::success);
        }
        Frame();
        for (const Step& step : c.steps) {
            Pointer(step.x, 21);
            if (step.press != none) LeftButton(step.press == release);
            Frame();
        }
        EXPECT_EQ(notes, c.notes);
        TearDown();
    }
}

using ButtonHitTest = UICommandTest;

// A 100 x 50 image at 200 % whose centre is at (400, 300), touch area (10, 10, 20, 20):
// the hit rectangle is (320, 270, 40, 40).
TEST_F(ButtonHitTest, TheTouchAreaIsScaledFromTheImagesTopLeftCorner) {
    Image("wide.png", 100, 50, {9, 9, 9, 255});
    ASSERT_EQ(Run(L"button w wide.png wide.png wide.png 350 275 0"), R::success);
    ASSERT_EQ(Run(L"touchArea w 10 10 20 20"), R::success);
    NButton& button = *Button(L"w");
    button.GetState().GetComponent<CTransform>().SetScale({200.f, 200.f, 100.f});
    struct Case {
        const char* name;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {"TopLeftCorner", 320.f, 270.f, true}, {"InsideBottomRight", 359.9f, 309.9f, true},
        {"LeftOfIt", 319.9f, 280.f, false},    {"RightEdge", 360.f, 280.f, false},
        {"AboveIt", 330.f, 269.9f, false},     {"BottomEdge", 330.f, 310.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitAt(button, c.x, c.y), c.hit);
    }
    ASSERT_EQ(Run(L"touchAreaScreen w 0 0 330 400"), R::success);
    EXPECT_TRUE(HitAt(button, 325.f, 280.f));
    EXPECT_FALSE(HitAt(button, 335.f, 280.f)) << "inside the touch area, outside the screen area";
}

TEST_F(ButtonHitTest, IgnoringTransparentPixelsTakesAnyAlphaAboveZero) {
    // 2 x 2: alpha 0 on the left column, 1 on the right.
    project.Write("Data/Images/holes.png", Png8(2, 2, 4, {0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    ASSERT_EQ(Run(L"button h holes.png holes.png holes.png 10 10 0 ignoreTrans"), R::success);
    ASSERT_EQ(Run(L"button o holes.png holes.png holes.png 20 10 0"), R::success);
    EXPECT_FALSE(HitAt(*Button(L"h"), 10.5f, 11.5f));
    EXPECT_TRUE(HitAt(*Button(L"h"), 11.5f, 11.5f));
    EXPECT_TRUE(HitAt(*Button(L"o"), 20.5f, 11.5f)) << "without the option every pixel counts";
}

// The button drawn by the engine's render step into the 64 x 48 window.
class ButtonSceneTest : public UICommandTest {
protected:
    using Pixel = std::array<int, 4>;

    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        UICommandTest::SetUp();
        gl->UseWindowTarget(64, 48);
    }
    void TearDown() override {
        if (!gl) return;
        UICommandTest::TearDown();
        runner.reset();
        platform::gl::SetDepthTest(false);
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    // The window's pixel at (x, y), y counted from the top.
    Pixel At(int x, int y) {
        runner->Render();
        const auto pixels = gl->ReadPixels();
        if (!pixels) return {};
        const std::uint8_t* p = pixels->Row(pixels->Height() - 1 - y) + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    GlContext* gl = nullptr;
};

TEST_F(ButtonSceneTest, TheImageOfThePointersStateIsDrawn) {
    ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
    ASSERT_EQ(Run(L"button b 20 20 0"), R::success);
    Frame();
    EXPECT_EQ(At(24, 22), (Pixel{255, 0, 0, 255}));
    Pointer(22, 21);
    Frame();
    EXPECT_EQ(At(24, 22), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(At(2, 2)[1], 0) << "nothing drawn outside the button";
}

// A caption of full blocks in white is drawn over the button's middle, on top of its image.
TEST_F(ButtonSceneTest, TheCaptionIsDrawnOverTheButton) {
    if (const std::string why = MissingTestFont(TestFont::dejaVuSansMono); !why.empty()) GTEST_SKIP() << why;
    project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
    ASSERT_EQ(Run(L"touchableRes up.png over.png down.png"), R::success);
    ASSERT_EQ(Run(L"button b 20 20 0"), R::success);
    ASSERT_EQ(Run(L"btnText b mono.ttf 8 \"\u2588\""), R::success);
    Frame(3);
    // The red image has no green: green shows the white caption.
    EXPECT_GE(At(28, 24)[1], 240) << "the caption";
    EXPECT_EQ(At(21, 21), (Pixel{255, 0, 0, 255})) << "the button beside it";
}

}  // namespace
}  // namespace tdl::test
