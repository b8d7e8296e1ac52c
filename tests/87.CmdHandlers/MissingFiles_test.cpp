/*
 * Writes a project for each table row, runs the row's setup and its failing line as the main
 * script, and cuts the log into single lines. The test then looks for one line that both names the
 * missing file and fits a message quoted under the row's entry. Failures are gathered over the
 * whole table and reported together, quotes next to log lines, so a changed message has to be
 * changed in the reference as well. Without the test font the test is skipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "89.Misc/HelperUtf8.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"
#include "support/ReferenceQuotes.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"
#include "support/VideoFiles.h"

// Every command that loads a file (pictures, fonts, sounds, movies, models, maps, scripts,
// tables, shaders, Lua files, JSON), run from a script on a file that is not there: the log
// names the file in a message that the command's entry in docs/commands.md quotes, so that
// an author who reads the entry finds its message in the log. The project holds what the
// lines need besides (a font, a picture, a movie) under names no case uses as missing.

namespace tdl {
namespace {

// Read from the source tree that the build names in TDL_SOURCE_DIR, so that tree must still be
// there when the test runs.
const std::string kReference = std::string(TDL_SOURCE_DIR) + "/docs/commands.md";

// A text box with the font, for the commands that act on one.
constexpr const char* kBox = "textbox box 0 0 5 40 20 font.ttf 12\nuseTextbox box\n";
constexpr const char* kPicture = "bg b pic.png\n";

// `entry` selects the quotes to compare with and heads the failure report. `setup` must be empty
// or end with a newline, since `line` is joined to it directly.
struct Case {
    const char* entry;    // the command's entry in docs/commands.md
    const char* setup;    // the lines the command needs first
    const char* line;     // the line naming a file that is not there
    const char* missing;  // how the message names that file; empty: it names none
};

// `missing` is spelled as the log has it: `BGM/gone.ogg` appears as `/bgm/gone.ogg`, while
// tdCreateVarHashMapFromJson keeps the capital of `/Scripts/gone.json`. For animationEx the `{}`
// is filled with a number, beginning here with 1, hence `gone_1.png`. The `dialog` row names its
// missing file in the setup and expects a message without a file name. An entry may have several
// rows, as `preLoad` does for a picture and a model.
const Case kCases[] = {
    // scripts and Lua
    {"jump", "", "jump gone.txt", "/scripts/gone.txt"},
    {"finaljump", "", "finaljump gone.txt", "/scripts/gone.txt"},
    {"srcScriptJump", "", "srcScriptJump 0 gone.txt", "/scripts/gone.txt"},
    {"script", "", "script gone.txt", "/scripts/gone.txt"},
    {"parallel_script", "", "parallel_script gone.txt", "/scripts/gone.txt"},
    {"baseScript", "", "baseScript gone.txt", "/scripts/gone.txt"},
    {"unique_script", "", "unique_script Scripts/gone.txt", "/scripts/gone.txt"},
    {"stateLoop", "empty hero 0 0 0\n", "stateLoop hero gone.txt st_ idle", "/scripts/gone.txt"},
    {"dialog", "setDialogScript gone.txt\n", "dialog \"Quit?\" SystemLog \"yes\"", ""},
    {"lua", "", "lua gone.lua", "/scripts/gone.lua"},
    {"tdCreateVarHashMapFromJson", "", "var items = tdCreateVarHashMapFromJson(\"/Scripts/gone.json\")",
     "/Scripts/gone.json"},
    // text and tables
    {"textbox", "", "textbox other 0 0 5 40 20 gone.ttf 12", "/fonts/gone.ttf"},
    {"text", "", "text t 0 0 5 gone.ttf 12 \"hi\"", "/fonts/gone.ttf"},
    {"textFont", kBox, "textFont box gone.ttf", "/fonts/gone.ttf"},
    {"textboxSkin", kBox, "textboxSkin box gone.png 0 0", "/images/gone.png"},
    {"textWaitIcon", kBox, "textWaitIcon box gone.png 8 0", "/images/gone.png"},
    {"textTableLoad", "", "textTableLoad gone.csv 1", "/scripts/gone.csv"},
    {"textTableLine", kBox, "textTableLine gone.csv 1", "/scripts/gone.csv"},
    {"textTableLineCont", kBox, "textTableLineCont gone.csv 1", "/scripts/gone.csv"},
    // pictures
    {"bg", "", "bg a gone.png", "/images/gone.png"},
    {"cg", "", "cg a gone.png 0 0 1", "/images/gone.png"},
    {"sound_cg", "", "sound_cg mouth gone.png 0 0 1 v 80 40 pic.png", "/images/gone.png"},
    {"ninecg", "", "ninecg frame gone.png 0 0 4 1 2 1 2 8 8", "/images/gone.png"},
    {"flow_cg", "", "flow_cg clouds gone.png 0 0 2 -30", "/images/gone.png"},
    {"sky", "", "sky pic.png pic.png pic.png pic.png pic.png gone.png", "/images/gone.png"},
    {"mask", "", "mask spot gone.png 0 0 0", "/images/gone.png"},
    {"particleMaker", "", "particleMaker snow gone.png 0 0 50 3000 6000 80", "/images/gone.png"},
    {"animation", "", "animation blink 1 gone.png 100", "/images/gone.png"},
    {"animationEx", "", "animationEx walk 1 gone_{}.png 1 2 1 2 1 80", "/images/gone_1.png"},
    {"animationSheet", "", "animationSheet fire 1 gone.png 4 4 0 0 horizontal 2 70", "/images/gone.png"},
    {"textureCreate", "", "textureCreate made pic.png gone.png 1 1", "/images/gone.png"},
    {"image", kPicture, "image b gone.png 300", "/images/gone.png"},
    {"fadein", kPicture, "fadein b 100 gone.png", "/images/gone.png"},
    {"fadeout", kPicture, "fadeout b 100 gone.png", "/images/gone.png"},
    {"screenIn", "", "screenIn 100 gone.png", "/images/gone.png"},
    {"screenOut", "", "screenOut 100 gone.png", "/images/gone.png"},
    {"mouseCursor", "", "mouseCursor gone.png", "/images/gone.png"},
    {"button", "", "button go gone.png 0 0 20 SystemLog \"go\"", "/images/gone.png"},
    {"btnText", "button go pic.png 0 0 20 SystemLog \"go\"\n", "btnText go gone.ttf 12 \"Go\"", "/fonts/gone.ttf"},
    {"trackbar", "", "trackbar volume gone.png 0 0 20 horizontal 30 vn_sysBgmVolume 0 100", "/images/gone.png"},
    {"walkAreaCG", "", "walkAreaCG chest gone.png 4 7 2 0 -8", "/images/gone.png"},
    {"walkAreaTileChar", "", "walkAreaTileChar hero heroes gone.png 4 4 3 5 3 0 -12 down", "/images/gone.png"},
    {"tdTextureW", "", "var w = tdTextureW(\"gone.png\")", "/images/gone.png"},
    {"tdTextureH", "", "var h = tdTextureH(\"gone.png\")", "/images/gone.png"},
    // shaders, models, maps
    {"shaderEffect", kPicture, "shaderEffect b gone.frag 1500", "/shaders/gone.frag"},
    {"shaderEffectAdd", kPicture, "shaderEffectAdd b gone.frag 0 1", "/shaders/gone.frag"},
    {"shaderEffectAuto", "", "shaderEffectAuto 0 10 gone.frag", "/shaders/gone.frag"},
    {"model", "", "model cube gone.glb 0 0 1", "/models/gone.glb"},
    {"tilemap", "", "tilemap town gone.json 0 0 0 1", "/maps/gone.json"},
    // sounds and movies
    {"bgm", "", "bgm gone.ogg", "/bgm/gone.ogg"},
    {"soundEffect", "", "soundEffect door gone.wav", "/sfx/gone.wav"},
    {"syncSound", "", "syncSound drums BGM/gone.ogg vn_sysBGM", "/bgm/gone.ogg"},
    {"voice", "", "voice v gone.ogg", "/voices/gone.ogg"},
    {"bgvoice", "", "bgvoice crowd gone.ogg none v_ 500", "/voices/gone.ogg"},
    {"movie", "", "movie op gone.mpg 0 0 50", "/movies/gone.mpg"},
    {"setMovie", "movie op clip.mpg 0 0 50\n", "setMovie op gone.mpg", "/movies/gone.mpg"},
    // loading ahead
    {"preLoad", "", "preLoad /Images/gone.png", "/images/gone.png"},
    {"preLoad", "", "preLoad /Models/gone.glb", "/models/gone.glb"},
};

// Keeps the bytes of the files that do exist, so that they are made once and only written out
// again for each case.
class MissingFileTest : public testing::Test {
protected:
    void SetUp() override {
        // The text box setups need a real font. GTEST_SKIP leaves SetUp at once, so the picture
        // and the movie are not made and the test body does not run.
        if (const std::string why = test::MissingTestFont(test::TestFont::dejaVuSans); !why.empty())
            GTEST_SKIP() << why;
        font = test::ReadTestFont(test::TestFont::dejaVuSans);
        picture = test::Png8(4, 4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 200));
        movie = test::MakeMpeg1({"color=c=0x808080:s=64x48:r=25:d=1", ""});
    }

    // The log of the case's lines, each entry on lines of its own.
    std::vector<std::string> Run(const Case& c) const {
        // Each case gets its own project and runner, so names such as `b` and `box` can be used
        // again and the log read at the end belongs to this case.
        test::TempProject project;
        project.Write("Data/Fonts/font.ttf", font);
        project.Write("Data/Images/pic.png", picture);
        project.Write("Data/Movies/clip.mpg", movie);
        project.Write("Data/Scripts/main.txt", std::string(c.setup) + c.line + "\n");
        test::ScriptRunner runner(project);
        // An ASSERT would not compile here, because it returns without a value and this function
        // has to return the lines.
        EXPECT_TRUE(runner.Start(L"main.txt"));
        // The log is read only when the runner is idle, so a message written some frames after the
        // line was run is still found.
        runner.RunUntilIdle();
        std::vector<std::string> lines;
        for (const std::wstring& entry : runner.Log()) {
            std::string text = NHelper::wideToUtf8(entry);
            // Takes one line off the front of the entry at a time and drops empty ones: "a", an
            // empty line and "b" give just "a" and "b".
            for (std::size_t end = text.find('\n'); !text.empty(); end = text.find('\n')) {
                if (end != 0) lines.push_back(text.substr(0, end));
                // With no newline left `end` is npos, and `end + 1` would wrap to 0, erase nothing
                // and loop forever; the rest is therefore erased by its size.
                text.erase(0, end == std::string::npos ? text.size() : end + 1);
            }
        }
        return lines;
    }

    std::string font;
    std::string picture;
    std::string movie;
};

TEST_F(MissingFileTest, EveryCommandThatLoadsAFileLogsTheMessageItsEntryQuotes) {
    const std::vector<test::QuotedMessage> quotes = test::ReadQuotedMessages(kReference);
    ASSERT_FALSE(quotes.empty()) << "cannot read " << kReference;
    std::string wrong;
    for (const Case& c : kCases) {
        // An entry without quotes gives an empty list, which no log line can match, so a command
        // passes only when its message is documented.
        const std::vector<test::QuotedMessage> quoted = test::QuotesOfEntry(quotes, c.entry);
        const std::vector<std::string> log = Run(c);
        // Both conditions must hold for the same line; the file named in one and the quote matched
        // by another is not enough. An empty `missing` is found at position 0 of any line, so for
        // `dialog` the quote alone decides.
        const bool found = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(c.missing) != std::string::npos &&
                   std::any_of(quoted.begin(), quoted.end(), [&](const test::QuotedMessage& quote) {
                       return test::QuoteMatchesText(quote.text, line);
                   });
        });
        if (found) continue;
        wrong += "\n\n" + std::string(c.entry) + " (`" + c.line + "`): the entry quotes";
        for (const test::QuotedMessage& quote : quoted)
            wrong += "\n    line " + std::to_string(quote.line) + ": \"" + quote.text + "\"";
        wrong += "\n  and the log says";
        for (const std::string& line : log) {
            // Only lines that name the file are listed, which keeps other log output out of the
            // report. If nothing follows the heading, the log did not name the file at all.
            if (line.find(c.missing) != std::string::npos) wrong += "\n    " + line;
        }
    }
    EXPECT_TRUE(wrong.empty()) << "entries of docs/commands.md whose quotes are not what the log says when the file "
                                  "is not there:"
                               << wrong;
}

}  // namespace
}  // namespace tdl
