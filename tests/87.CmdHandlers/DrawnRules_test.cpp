/*
 * Holds sentences of the manuals to what is drawn. Each test first looks up the sentence in the
 * document's text, then plays the commands that sentence quotes in a small scene and reads single
 * pixels of the last frame. The quoted commands are strings shared by the lookup and the scripts,
 * so a manual and its test cannot drift apart unnoticed. Red and blue pictures stand on a grey
 * background, so a grey pixel means that nothing covers that point.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/DrawnScriptTest.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// What docs/commands.md and docs/authoring.md say shows on the screen, read back from the
// frame the engine draws: which way a positive `rotate` turns, and a text box's skin that
// fades with its box.

namespace tdl::test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
const ScenePixel kRed{255, 0, 0, 255};
const ScenePixel kBlue{0, 0, 255, 255};
const ScenePixel kGrey{128, 128, 128, 255};

class DrawnRulesTest : public DrawnScriptTest {
protected:
    // Without a GL context the test is skipped with the reason and its body does not run, so gl is
    // set wherever At dereferences it.
    void SetUp() override {
        if (const std::string why = Draw(kWidth, kHeight); !why.empty()) GTEST_SKIP() << why;
        Image("grey.png", kWidth, kHeight, kGrey);
    }

    ScenePixel At(int x, int y) { return SceneAt(*runner, *gl, x, y); }
};

// An arrow of 16 x 16 pixels whose upper half is red, its centre at 32, 24.
TEST_F(DrawnRulesTest, APositiveRotateTurnsClockwise) {
    const std::string entry = OneLine(ReferenceEntry("rotate"));
    const std::string line = "rotate arrow 90";
    ASSERT_NE(entry.find("A positive angle turns clockwise on the screen (y grows downwards), a negative one "
                         "anticlockwise: `" +
                         line + "` turns an arrow that points up to point right."),
              std::string::npos);
    std::vector<std::uint8_t> arrow;
    for (int i = 0; i < 16 * 16; ++i) {
        // Pixels are listed row by row, 16 to a row: 0 to 127 fill the upper eight rows in red,
        // 128 to 255 the lower eight in blue.
        const ScenePixel& colour = i < 16 * 8 ? kRed : kBlue;
        for (const int channel : colour) arrow.push_back(static_cast<std::uint8_t>(channel));
    }
    project.Write("Data/Images/arrow.png", Png8(16, 16, 4, arrow));
    struct Case {
        const char* name;
        std::string line;
        ScenePixel right;  // 5 pixels right of the centre
        ScenePixel left;
    } const cases[] = {
        {"positive: clockwise, the tip points right", line, kRed, kBlue},
        {"negative: anticlockwise", "rotate arrow -90", kBlue, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The game of the case before goes first, so no arrow that is already turned carries over.
        runner.reset();
        StartMain("bg back grey.png 0 0 0\ncg arrow arrow.png 24 16 5\n" + c.line + "\n");
        Frames(3);
        // Both points lie on one row, where an unturned arrow has a single colour. Two different
        // colours therefore prove a quarter turn, and their order gives its direction.
        EXPECT_TRUE(ScenePixelsNear(At(37, 24), c.right, 8));
        EXPECT_TRUE(ScenePixelsNear(At(27, 24), c.left, 8));
    }
}

// A red skin under an empty box, over a grey background.
TEST_F(DrawnRulesTest, ATextBoxsSkinFadesWithItsBox) {
    // Only this test draws a text box, so a missing font skips it and leaves the rotation test
    // running.
    if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
    project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    Image("frame.png", 48, 32, kRed);
    const std::string section = OneLine(GuideSection("## Text boxes and reading"));
    const std::string hide = "alpha box 0 300";
    const std::string show = "fadein box 300";
    const std::string remove = "fadeout box 300";
    ASSERT_NE(section.find("**The skin fades with its box**: `" + hide + "` hides the skin with the text, `" + show +
                           "` shows both, and `" + remove +
                           "` removes both. A box made with `textbox0` hides its "
                           "skin until it is faded in."),
              std::string::npos);
    EXPECT_NE(OneLine(ReferenceEntry("textboxSkin")).find("It fades with its box"), std::string::npos);
    struct Case {
        const char* name;
        std::string box;  // the command that makes it
        std::string then;
        ScenePixel skin;
        // Whether the skin object outlives the command. A hidden skin and a removed one both read
        // grey, so the pixel alone cannot tell `alpha` from `fadeout`.
        bool skinLeft;
    } const cases[] = {
        {"a shown box shows its skin", "textbox", "", kRed, true},
        {"its alpha hides the skin", "textbox", hide, kGrey, true},
        {"textbox0 hides it", "textbox0", "", kGrey, true},
        {"a fade-in shows it", "textbox0", show, kRed, true},
        {"a fade-out removes it", "textbox", remove, kGrey, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        StartMain("bg back grey.png 0 0 0\n" + c.box + " box 8 8 5 48 32 DejaVuSans.ttf 12\n" +
                  "textboxSkin box frame.png 0 0\n" + c.then + "\n");
        // Enough frames for a fade of 300 to end: a skin still half faded would match neither red
        // nor grey.
        Frames(40);
        // The box covers x 8 to 55 and y 8 to 39, so this point is well inside the skin, and no
        // text was written that could cover it.
        EXPECT_TRUE(ScenePixelsNear(At(30, 20), c.skin, 8));
        // An object on its way out may still be found by its name, so a dying skin counts as
        // removed.
        const std::shared_ptr<NObj> skin = getObjWithName(L"box_skin");
        EXPECT_EQ(skin && !skin->isDeadOrDying(), c.skinLeft);
    }
}

}  // namespace
}  // namespace tdl::test
