/*
 * Plays the guide's claims about text boxes, so that its wording and the program's behaviour
 * cannot drift apart. Each test first looks for the guide's sentence and only then plays scripts
 * that should bear it out. Line heights are checked through the text that a script reads back into
 * a variable, the outline through pixels of drawn frames. Only the outline test asks for a GL
 * context and is skipped without one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"

// The section "Text boxes" of docs/authoring.md on how high a box must be for its lines and
// on the outline a new box draws, played as the guide writes it.

namespace tdl::test {
namespace {

class AuthoringGuideTextboxesTest : public ParserTestBase {
protected:
    void SetUp() override {
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        // The section is a member initialised before SetUp runs; an unreadable guide or a renamed
        // heading leaves it empty and stops the test here.
        ASSERT_FALSE(section.empty()) << "no section \"Text boxes\" in " << kGuidePath;
        project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    }

    // The lines of the text box `box` that the script shows, as one text.
    std::optional<std::string> Shown(const std::string& script) {
        // The previous case's runner goes first, so each script starts in a new one.
        runner.reset();
        // The added line runs after the whole script, so it reads the box with any later textSize
        // or textLineSize applied.
        StartMain(script + "datavar shown = tdText(\"box\")\n");
        runner->RunUntilIdle();
        const std::optional<std::wstring> shown = runner->Var(L"shown");
        if (!shown) return std::nullopt;
        return NHelper::wideToUtf8(*shown);
    }

    // The section's text up to the next heading of its level or above.
    const std::string section = [] {
        const std::string reading = GuideSection("## Text boxes and reading");
        // Without a "### Reading" heading, find gives npos and substr keeps the whole section.
        return reading.substr(0, reading.find("\n### Reading\n"));
    }();
};

TEST_F(AuthoringGuideTextboxesTest, ABoxHoldsAsManyLinesAsItsHeightHasLineHeights) {
    const std::vector<CodeBlock> blocks = CodeBlocks(section);
    ASSERT_FALSE(blocks.empty());
    const std::string guideBox = blocks.front().text.substr(0, blocks.front().text.find('\n'));
    // The expected "One.Two." holds for this height and size only, so a changed guide example must
    // fail here.
    ASSERT_EQ(guideBox, "textbox0 box 40 270 10 560 70 DejaVuSans.ttf 22");
    ASSERT_NE(section.find("font size times 1.5, rounded down (33 for size 22, 22 for size 15, 60 for size 40)"),
              std::string::npos);
    // The doubled backslashes pass \n to the script as two characters; only the last \n ends the
    // command.
    const std::string threeLines = " \"One.\\nTwo.\\nThree.\"\n";
    // Lines shown are the box height divided by the line height, rounded down. Size 22 gives 33:
    // height 70 holds two lines, 65 one, 99 three. With textLineSize 40, height 80 holds two; with
    // 60, height 99 holds one.
    struct Case {
        const char* name;
        std::string script;
        const char* shown;
    } const cases[] = {
        {"the guide's box holds two lines of size 22", guideBox + threeLines, "One.Two."},
        {"two lines of size 22 need 66", "textbox box 0 0 1 400 65 DejaVuSans.ttf 22" + threeLines, "One."},
        {"one line of size 15 in 22", "textbox box 0 0 1 400 22 DejaVuSans.ttf 15 \"A short line.\"\n",
         "A short line."},
        {"one line of size 40 in 60", "textbox box 0 0 1 400 60 DejaVuSans.ttf 40 \"Big\"\n", "Big"},
        {"textLineSize sets the line height", "textbox box 0 0 1 400 80 DejaVuSans.ttf 22" + threeLines +
                                                  "textLineSize box 40\n",
         "One.Two."},
        {"a later textSize keeps the line height",
         "textbox box 0 0 1 400 99 DejaVuSans.ttf 22" + threeLines + "textSize box 40\n", "One.Two.Three."},
        {"and textLineSize sets it for the new size",
         "textbox box 0 0 1 400 99 DejaVuSans.ttf 22" + threeLines + "textSize box 40\ntextLineSize box 60\n", "One."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shown(c.script), c.shown);
    }
}

TEST_F(AuthoringGuideTextboxesTest, ANewBoxDrawsABlackOutlineAndTextShadow0RemovesIt) {
    ASSERT_NE(section.find("`textShadow box 0` draws the letters without it"), std::string::npos);
    GlContext* gl = GlContext::Shared();
    if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
    constexpr int kWidth = 64;
    constexpr int kHeight = 48;
    gl->UseWindowTarget(kWidth, kHeight);
    constexpr std::uint8_t kGrey = 128;
    project.Write("Data/Images/grey.png",
                  Png8(kWidth, kHeight, 4, std::vector<std::uint8_t>(kWidth * kHeight * 4, kGrey)));
    // Pixels far darker than the grey behind the white letters: the outline's.
    const auto darkPixels = [&](const std::string& style) {
        runner.reset();
        // The style comes after the box it names and before the text is written.
        StartMain("bg back grey.png 0 0 0\ntextbox box 4 4 1 60 40 DejaVuSans.ttf 22\n" + style +
                  "useTextbox box\ntextAutoWait 0\n\"HW\n~\n");
        // The letters appear as the frames are drawn.
        for (int i = 0; i < 30; ++i) {
            runner->StepFrames(1);
            runner->Render();
        }
        const auto pixels = gl->ReadPixels();
        int dark = 0;
        for (int y = 0; pixels && y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Only the red channel counts, and 128 / 3 puts the limit at 42.
                if (pixels->Row(y)[x * 4] < kGrey / 3) ++dark;
            }
        }
        runner.reset();
        ReleaseSceneGl();
        return dark;
    };
    // This count shows that the measure can see an outline, which gives the zero below its
    // meaning.
    EXPECT_GT(darkPixels(""), 20);
    EXPECT_EQ(darkPixels("textShadow box 0\n"), 0);
}

}  // namespace
}  // namespace tdl::test
