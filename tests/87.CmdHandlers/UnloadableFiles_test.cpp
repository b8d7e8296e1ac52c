#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "support/AudioTest.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"

// Files a line asks for that cannot be loaded, played through the engine: each line that
// asks reports the file once, as one error saying why and where, and reads it anew.

namespace tdl::test {
namespace {

using testing::ElementsAre;

constexpr const wchar_t* kMissing = L"the file is missing";
constexpr const wchar_t* kUnsupported = L"the format is not supported";
constexpr const wchar_t* kCorrupt = L"the file is corrupt";

class UnloadableFileTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        const std::string junk(4000, 'x');
        for (const char* file : {"Data/BGM/bad.ogg", "Data/SFX/bad.wav", "Data/Voices/bad.ogg", "Data/Images/bad.png",
                                 "Data/Fonts/bad.ttf", "Data/Fonts/face.pfb", "Data/Images/pic.gif",
                                 "Data/Movies/bad.mpg"}) {
            project.Write(file, junk);
        }
        // A sound of a format the engine does not play, whatever it holds.
        project.Write("Data/BGM/theme.aiff", Constant(kRate / 10, .5f, .5f));
        project.Write("Data/SFX/click.aiff", Constant(kRate / 10, .5f, .5f));
    }

    // The whole log of the script, and the error boxes it raised.
    std::vector<std::wstring> Play(const std::string& main) {
        ScriptRunner& run = StartMain(main);
        run.RunUntilIdle();
        return run.Log();
    }

    static std::wstring Report(const wchar_t* path, const wchar_t* why, int line,
                               const wchar_t* script = L"/scripts/main.txt") {
        return fmt::format(L"failed to load: '{}': {} ('{}' line {})", path, why, script, line);
    }
    static long Count(const std::vector<std::wstring>& log, const std::wstring& text) {
        return std::count_if(log.begin(), log.end(),
                             [&](const std::wstring& entry) { return entry.find(text) != std::wstring::npos; });
    }
    std::size_t Boxes() { return runner->Host().errorBoxes.size(); }
};

TEST_F(UnloadableFileTest, EachLineThatAsksReportsTheFileOnceWithWhyAndWhere) {
    struct Case {
        const char* name;
        const char* line;  // asked twice, on lines 1 and 2
        const wchar_t* path;
        const wchar_t* why;
    } const cases[] = {
        {"missing music", "bgm t gone.ogg repeat", L"/bgm/gone.ogg", kMissing},
        {"music in a format that does not play", "bgm t theme.aiff repeat", L"/bgm/theme.aiff", kUnsupported},
        {"corrupt music", "bgm t bad.ogg repeat", L"/bgm/bad.ogg", kCorrupt},
        {"missing sound effect", "soundEffect s gone.wav", L"/sfx/gone.wav", kMissing},
        {"sound effect in a format that does not play", "soundEffect s click.aiff", L"/sfx/click.aiff", kUnsupported},
        {"corrupt sound effect", "soundEffect s bad.wav", L"/sfx/bad.wav", kCorrupt},
        {"missing voice", "voice v gone.ogg", L"/voices/gone.ogg", kMissing},
        {"corrupt voice, never pooled", "voice v bad.ogg", L"/voices/bad.ogg", kCorrupt},
        {"missing picture", "cg a gone.png 0 0 1", L"/images/gone.png", kMissing},
        {"picture in a format that is not read", "bg a pic.gif", L"/images/pic.gif", kUnsupported},
        {"corrupt picture", "cg a bad.png 0 0 1", L"/images/bad.png", kCorrupt},
        {"missing font", "textbox b 0 0 5 40 20 gone.ttf 12", L"/fonts/gone.ttf", kMissing},
        {"font in a format that is not read", "textbox b 0 0 5 40 20 face.pfb 12", L"/fonts/face.pfb", kUnsupported},
        {"corrupt font", "textbox b 0 0 5 40 20 bad.ttf 12", L"/fonts/bad.ttf", kCorrupt},
        {"missing movie", "movie m gone.mpg 0 0 50", L"/movies/gone.mpg", kMissing},
        {"corrupt movie", "movie m bad.mpg 0 0 50", L"/movies/bad.mpg", kCorrupt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        const std::vector<std::wstring> log = Play(std::string(c.line) + "\n" + c.line + "\n");
        EXPECT_EQ(Count(log, Report(c.path, c.why, 1)), 1);
        EXPECT_EQ(Count(log, Report(c.path, c.why, 2)), 1);
        EXPECT_EQ(Count(log, fmt::format(L"failed to load: '{}'", c.path)), 2) << "nothing else says it failed";
        EXPECT_EQ(Boxes(), 2u) << "one error each";
        // A pooled load says how long it took, also when it fails: once a line at most.
        EXPECT_LE(Count(log, fmt::format(L"([GetResource] {})", c.path)), 2) << "decoded once a line";
    }
}

// A file put right while the game runs loads on the next line that asks for it.
TEST_F(UnloadableFileTest, AFilePutRightBetweenTwoLinesLoads) {
    struct Case {
        const char* name;
        const char* line;
        const char* file;
        std::string good;
        const wchar_t* path;
        const wchar_t* object;
    } const cases[] = {
        {"music", "bgm t fixed.wav repeat", "Data/BGM/fixed.wav", Constant(kRate / 10, .5f, .5f), L"/bgm/fixed.wav",
         L"t"},
        {"picture", "cg a bad.png 0 0 1", "Data/Images/bad.png", Png8(4, 4, 4, std::vector<std::uint8_t>(64, 200)),
         L"/images/bad.png", L"a"},
        {"font", "textbox b 0 0 5 40 20 bad.ttf 12", "Data/Fonts/bad.ttf", ReadTestFont(TestFont::dejaVuSans),
         L"/fonts/bad.ttf", L"b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        project.Write(c.file, std::string(4000, 'x'));
        EXPECT_EQ(Count(Play(std::string(c.line) + "\nwait\n" + c.line + "\n"), Report(c.path, kCorrupt, 1)), 1);
        EXPECT_FALSE(Exists(c.object));

        project.Write(c.file, c.good);
        std::ignore = runner->MainParser().setParserState(ParserState::PARSE_CONT);
        runner->RunUntilIdle();
        EXPECT_EQ(Count(runner->Log(), L"failed to load"), 0);
        EXPECT_TRUE(Exists(c.object));
    }
}

// A line that waited for the read of a file and never runs again (the script jumped away)
// leaves nothing behind: the next line asking for the file reads it and reports it.
TEST_F(UnloadableFileTest, AReadNoLineWaitsForAnyMoreSilencesNothing) {
    project.Write("Data/Scripts/other.txt", "bgm t bad.ogg repeat\n");
    ScriptRunner& run = StartMain("bgm t bad.ogg repeat\n");
    run.StepFrames(1);
    ASSERT_EQ(run.MainParser().getParserState(), ParserState::WAIT_THREADED_RESOURCE_FETCH);
    ASSERT_TRUE(run.MainParser().warp_to_script(NFilepath(L"/scripts/other.txt"), L""));
    std::ignore = run.MainParser().setParserState(ParserState::PARSE_CONT);
    run.RunUntilIdle();
    const std::vector<std::wstring> log = run.Log();
    EXPECT_EQ(Count(log, Report(L"/bgm/bad.ogg", kCorrupt, 1, L"/scripts/other.txt")), 1);
    EXPECT_EQ(Count(log, L"failed to load"), 1);
    EXPECT_EQ(Boxes(), 1u);
}

}  // namespace
}  // namespace tdl::test
