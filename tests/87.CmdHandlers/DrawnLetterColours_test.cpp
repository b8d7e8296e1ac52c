#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "87.CmdHandlers/DrawnScriptTest.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// Where the letters of a text take their colour, as docs/commands.md says and as the frame
// the engine draws shows it: `rgb` and `hsl` tint pictures, not letters; `textColour` with
// the object's name colours the letters of a `text` object, a text box and a button's
// caption; `alpha` fades them. A caption takes the colour its button has when it is made.

namespace tdl::test {
namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
const ScenePixel kGrey{128, 128, 128, 255};
const ScenePixel kWhite{255, 255, 255, 255};
const ScenePixel kRed{255, 0, 0, 255};
const ScenePixel kSlate{64, 64, 192, 255};
const ScenePixel kGold{255, 208, 128, 255};
// The full block: its glyph covers the point each kind of text is read at.
constexpr const char* kBlock = "\xE2\x96\x88";

testing::AssertionResult Near(const ScenePixel& drawn, const ScenePixel& expected) {
    if (ScenePixelsNear(drawn, expected, 8)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "drawn " << testing::PrintToString(drawn) << ", expected "
                                       << testing::PrintToString(expected);
}

class DrawnLetterColoursTest : public DrawnScriptTest {
protected:
    void SetUp() override {
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        if (const std::string why = Draw(kWidth, kHeight); !why.empty()) GTEST_SKIP() << why;
        project.Write("Data/Fonts/NotoSans.ttf", ReadTestFont(TestFont::dejaVuSans));
        Image("grey.png", kWidth, kHeight, kGrey);
        Image("slate.png", 32, 24, kSlate);
    }

    // The pixel at (x, y) once `script` has played over the grey background and the text has
    // been shown whole.
    ScenePixel Played(const std::string& script, int x, int y) {
        runner.reset();
        StartMain("bg back grey.png 0 0 0\n" + script);
        Frames(60);
        return SceneAt(*runner, *gl, x, y);
    }
};

TEST_F(DrawnLetterColoursTest, LettersTakeTextColourAndAlphaButNoTint) {
    const std::string textColourTitle = "textColour title #ffd080";
    const std::string textColourCaption = "textColour b_start_text #ffd080";
    ASSERT_NE(OneLine(ReferenceEntry("rgb"))
                  .find("**It tints pictures, not letters.** The letters of a `text` object, a text box and a button's "
                        "caption keep their colour under `rgb` and `hsl`: `textColour` with the object's name colours "
                        "them (`" +
                        textColourTitle + "`), and `alpha` fades them as it fades a picture."),
              std::string::npos);
    ASSERT_NE(OneLine(ReferenceEntry("hsl")).find("As `rgb`, it tints pictures, not letters"), std::string::npos);
    ASSERT_NE(OneLine(ReferenceEntry("text"))
                  .find("Its letters are white until `textColour` with its name colours them (`" + textColourTitle +
                        "`); `rgb` and `hsl` tint pictures, not letters, and leave them as they are, while `alpha` "
                        "fades them."),
              std::string::npos);
    ASSERT_NE(OneLine(ReferenceEntry("btnText"))
                  .find("Its letters take the colour the button has when the caption is made (white for a button "
                        "left as it was): an `rgb` or `hsl` of the button after it tints the button's picture, not "
                        "the letters, and `" +
                        textColourCaption +
                        "` colours them (see `rgb`). An `alpha` or a fade of the button fades its "
                        "caption with it."),
              std::string::npos);

    struct Kind {
        const char* name;
        std::string made;  // the lines that make it; `then` stands before `shown`
        std::string shown;
        std::string object;
        int x, y;           // a point of its letter
        ScenePixel behind;  // what shows there without the letter
    };
    const std::string button = "button b_start slate.png 16 12 5\n";
    const std::string caption = std::string("btnText b_start NotoSans.ttf 16 \"") + kBlock + "\"\n";
    const Kind kinds[] = {
        {"a text object", std::string("text title 8 8 5 NotoSans.ttf 32 \"") + kBlock + "\"\n", "", "title", 12, 20,
         kGrey},
        {"a text box", "textbox box 4 4 5 56 40 NotoSans.ttf 24\nuseTextbox box\n", std::string("\"") + kBlock + "\n",
         "box", 12, 18, kGrey},
        {"a caption", button + caption, "", "b_start_text", 32, 24, kSlate},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const auto play = [&](const std::string& then) {
            return Played(kind.made + then + "\n" + kind.shown, kind.x, kind.y);
        };
        const ScenePixel asMade = play("");
        EXPECT_TRUE(Near(asMade, kWhite));
        struct Case {
            const char* name;
            std::string then;
            ScenePixel letter;
        } const cases[] = {
            {"rgb leaves the letters as made", "rgb " + kind.object + " #ff0000", asMade},
            {"hsl leaves them", "hsl " + kind.object + " 120 100 50", asMade},
            {"textColour colours them", "textColour " + kind.object + " #ffd080", kGold},
            {"alpha fades them", "alpha " + kind.object + " 0", kind.behind},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_TRUE(Near(play(c.then), c.letter));
        }
    }

    // The documents' own lines.
    EXPECT_TRUE(Near(Played(kinds[0].made + textColourTitle + "\n", 12, 20), kGold));
    EXPECT_TRUE(Near(Played(button + caption + textColourCaption + "\n", 32, 24), kGold));

    // A caption and its button: the letters take the button's colour when the caption is
    // made, keep it under the button's later tint, and fade with the button.
    struct ButtonCase {
        const char* name;
        std::string script;
        ScenePixel letter;
    } const buttonCases[] = {
        {"tinted before the caption", button + "rgb b_start #ff0000\n" + caption, kRed},
        {"tinted after it", button + caption + "rgb b_start #ff0000\n", kWhite},
        {"tinted before, then tinted back", button + "rgb b_start #ff0000\n" + caption + "rgb b_start #ffffff\n", kRed},
        {"the button faded", button + caption + "alpha b_start 0\n", kGrey},
    };
    for (const ButtonCase& c : buttonCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(Near(Played(c.script, 32, 24), c.letter));
    }
}

}  // namespace
}  // namespace tdl::test
