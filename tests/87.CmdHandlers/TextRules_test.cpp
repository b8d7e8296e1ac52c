#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/DrawnScriptTest.h"
#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// How text is laid out and what a text takes, as docs/commands.md (the `"`, `text` and
// `btnText` entries) and the guide's section on text boxes say it: a `<textFont …>` run is
// spaced by the box's font, a text's y is the top of its ink, a caption takes no escapes,
// and a variable's value in a text acts as if written there. Drawn in the window target and
// read back, as a player sees it.

namespace tdl::test {
namespace {

class TextRulesTest : public DrawnScriptTest {
protected:
    void SetUp() override {
        if (const std::string why = PrepareGothicDrawing(project, gl, kWidth, kHeight); !why.empty())
            GTEST_SKIP() << why;
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    }
    // Plays `script` with the frames drawn, so that its lines appear whole.
    void Play(const std::string& script) {
        runner.reset();
        ScriptRunner::Options options;
        options.width = kWidth;
        options.height = kHeight;
        StartMain(script, options);
        Frames(60);
    }

    // The rows and columns, from the top left, of the lit pixels in columns [left, right).
    struct Ink {
        int top = -1;
        int bottom = -1;
        int leftmost = -1;
        int rightmost = -1;
        int Width() const { return rightmost - leftmost + 1; }
    };
    Ink InkIn(int left, int right) const {
        Ink ink;
        const auto pixels = gl->ReadPixels();
        if (!pixels) return ink;
        for (int y = 0; y < kHeight; ++y) {
            const std::uint8_t* row = pixels->Row(kHeight - 1 - y);
            for (int x = left; x < right; ++x) {
                if (row[x * 4] < 128) continue;
                if (ink.top < 0) ink.top = y;
                ink.bottom = y;
                ink.leftmost = ink.leftmost < 0 ? x : std::min(ink.leftmost, x);
                ink.rightmost = std::max(ink.rightmost, x);
            }
        }
        return ink;
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 96;
};

TEST_F(TextRulesTest, ATextFontRunIsSpacedByTheBoxsOwnFont) {
    EXPECT_NE(OneLine(ReferenceEntry("\"")).find("**A `<textFont …>` run is spaced by the box's own font**"),
              std::string::npos);
    EXPECT_NE(OneLine(ReferenceEntry("textFont")).find("This font also spaces the letters of a `<textFont …>` run"),
              std::string::npos);
    EXPECT_NE(OneLine(ReadGuide()).find("**A box spaces every letter by its own font**"), std::string::npos);
    const auto runWidth = [this](const std::string& boxFont, const std::string& line) {
        Play("textbox box 0 0 1 320 96 " + boxFont + " 40\nuseTextbox box\ntextShadow box 0\ntextAutoWait 0\n" + line +
             "\n~\n");
        return InkIn(0, kWidth).Width();
    };
    const int inDejaVu = runWidth("DejaVuSans.ttf", "\"<textFont gothic.ttf>日本語</>");
    const int inGothic = runWidth("gothic.ttf", "\"日本語");
    EXPECT_GE(inGothic, 3 * 40 * 9 / 10) << "each letter an em wide";
    EXPECT_LT(inDejaVu, inGothic * 8 / 10) << "the letters overlap";
}

TEST_F(TextRulesTest, ATextsYIsTheTopOfItsInkSoDifferentLettersStandOnDifferentBaselines) {
    EXPECT_NE(OneLine(ReferenceEntry("text"))
                  .find("at size 40 in DejaVu Sans, `ace` at y 100 stands about 8 pixels higher than `Tall` at y 100"),
              std::string::npos);
    EXPECT_NE(OneLine(ReadGuide()).find("`ace` and `Tall` at one y stand on different lines"), std::string::npos);
    Play(
        "text a 4 20 1 DejaVuSans.ttf 40 \"ace\"\ntext b 160 20 1 DejaVuSans.ttf 40 \"Tall\"\n"
        "textShadow a 0\ntextShadow b 0\nwait\n");
    const Ink ace = InkIn(0, 150);
    const Ink tall = InkIn(150, kWidth);
    EXPECT_NEAR(ace.top, 20, 1);
    EXPECT_NEAR(tall.top, 20, 1);
    EXPECT_NEAR(tall.bottom - ace.bottom, 8, 2) << "ace " << ace.bottom << ", Tall " << tall.bottom;
}

TEST_F(TextRulesTest, ACaptionTakesMarkupAndNoEscapeButAngleBrackets) {
    EXPECT_NE(OneLine(ReferenceEntry("btnText")).find("`\\n` stays the two characters `\\` and `n`"),
              std::string::npos);
    struct Case {
        const char* name;
        const char* caption;
        const char* shown;
    } const cases[] = {
        {"a line break stays two characters", R"(one\ntwo)", R"(one\ntwo)"},
        {"an angle bracket", R"(a \< b)", "a < b"},
        {"markup", "<textColour #ff0000>red</> word", "red word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(std::string(
                 "textureCreateRect plate 300 40 #202020\nbutton b plate 0 0 1\nbtnText b DejaVuSans.ttf 12 \"") +
             c.caption + "\"\ntemp_globalvar shown = tdText(\"b_text\")\nwait\n");
        EXPECT_EQ(runner->Var(L"shown"), NHelper::utf8ToWide(c.shown));
    }
}

// A value's markup and escapes act as if the value were written in the line: each value is
// played inserted and written, in a dialogue line and in a text, and the two must agree.
TEST_F(TextRulesTest, AValueInATextActsAsIfWrittenThere) {
    const std::string entry = OneLine(ReferenceEntry("\""));
    EXPECT_NE(entry.find("whose markup and escapes then act as if written in the line"), std::string::npos);
    EXPECT_NE(entry.find("one holding `1 + 2` shows `1 + 2`"), std::string::npos);
    EXPECT_NE(OneLine(ReadGuide())
                  .find("In a dialogue line or a text the value's markup and escapes act as if "
                        "written there"),
              std::string::npos);
    const char* badFormat = "bad format text: 'a < b'";
    struct Value {
        const char* name;
        const char* text;   // as a script writes it between double quotes
        const char* shown;  // the lines' texts, joined
        bool bad;
    } const values[] = {
        {"markup", "<textColour #e8c050>gold</> word", "gold word", false},
        {"a line break", R"(one\ntwo)", "onetwo", false},
        {"an expression", "1 + 2", "1 + 2", false},
        {"a bare angle bracket", "a < b", "", true},
        {"an escaped one", R"(a \< b)", "a < b", false},
    };
    struct Kind {
        const char* name;
        std::string before;
        std::string line;  // "@" stands for the text
    } const kinds[] = {
        {"a dialogue line", "textbox box 0 0 1 320 96 DejaVuSans.ttf 12\nuseTextbox box\ntextAutoWait 0\n", "\"@\n~\n"},
        {"a text", "", "text box 0 0 1 DejaVuSans.ttf 12 \"@\"\n"},
    };
    struct Seen {
        std::wstring shown;
        bool bad = false;
        bool tall = false;  // ink taller than one line of letters: a second line
        bool operator==(const Seen&) const = default;
    };
    for (const Kind& kind : kinds) {
        for (const Value& value : values) {
            SCOPED_TRACE(std::string(kind.name) + ", " + value.name);
            std::vector<Seen> seen;  // inserted, then written
            for (const std::string& text : {std::string("{{v}}"), std::string(value.text)}) {
                std::string line = kind.line;
                line.replace(line.find('@'), 1, text);
                Play(kind.before + "datavar v = \"" + value.text + "\"\n" + line +
                     "temp_globalvar shown = tdText(\"box\")\nwait\n");
                const std::vector<std::wstring> log = Messages();
                const Ink ink = InkIn(0, kWidth);
                seen.push_back({runner->Var(L"shown").value_or(L""),
                                std::find(log.begin(), log.end(), NHelper::utf8ToWide(badFormat)) != log.end(),
                                ink.bottom - ink.top + 1 > 18});
            }
            EXPECT_EQ(seen[0], seen[1]) << "the value inserted and the same text written";
            EXPECT_EQ(seen[0].bad, value.bad);
            if (value.bad) continue;
            EXPECT_EQ(seen[0].shown, NHelper::utf8ToWide(value.shown));
            EXPECT_EQ(seen[0].tall, std::string(value.name) == "a line break");
        }
    }
}

}  // namespace
}  // namespace tdl::test
