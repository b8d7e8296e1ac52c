#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "support/AudioTest.h"
#include "support/FontFiles.h"
#include "support/ImageFiles.h"

// Files a line asks for that cannot be loaded, played through the engine: each line that
// asks reports the file once, as one error saying why and where, and reads it anew. Files
// past the bound on a file read whole are sparse: the disk holds none of their bytes.

namespace tdl::test {
namespace {

using testing::ElementsAre;

constexpr const wchar_t* kMissing = L"the file is missing";
constexpr const wchar_t* kUnsupported = L"the format is not supported";
constexpr const wchar_t* kCorrupt = L"the file is corrupt";
constexpr const wchar_t* kTooLarge = L"the file is larger than 2 GiB";
constexpr const wchar_t* kPipe = L"it is a named pipe, not a file";
constexpr const wchar_t* kDevice = L"it is a device, not a file";
constexpr const wchar_t* kFolder = L"it is a folder, not a file";
constexpr const wchar_t* kTooManyPixels = L"the picture is too large";

// One byte past the bound on a file read whole.
constexpr std::uint64_t kPastWholeFileBound = (std::uint64_t{2} << 30) + 1;

class UnloadableFileTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
        const std::string junk(4000, 'x');
        for (const char* file :
             {"Data/BGM/bad.ogg", "Data/SFX/bad.wav", "Data/Voices/bad.ogg", "Data/Images/bad.png",
              "Data/Fonts/bad.ttf", "Data/Fonts/face.pfb", "Data/Images/pic.gif", "Data/Movies/bad.mpg"}) {
            project.Write(file, junk);
        }
        // A sound of a format the engine does not play, whatever it holds.
        project.Write("Data/BGM/theme.aiff", Constant(kRate / 10, .5f, .5f));
        project.Write("Data/SFX/click.aiff", Constant(kRate / 10, .5f, .5f));
        project.Write("Data/Models/bad.glb", junk);
        project.Write("Data/Models/cube.gltf", junk);
        for (const char* file :
             {"Data/Images/huge.png", "Data/Scripts/huge.txt", "Data/Scripts/huge.csv", "Data/BGM/huge.ogg",
              "Data/Voices/huge.ogg", "Data/Movies/huge.mpg", "Data/Models/huge.glb", "Data/huge.json"}) {
            WriteSparse(file, kPastWholeFileBound);
        }
        ASSERT_EQ(::mkfifo(project.Path("Data/Images/pipe.png").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo(project.Path("Data/Scripts/pipe.txt").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", project.Path("Data/SFX/zero.wav"));
        std::filesystem::create_directories(project.Path("Data/Fonts/folder.ttf"));
        // A picture whose header claims more pixels than a game takes.
        project.Write("Data/Images/wide.bmp",
                      ClaimingSize(Bmp8(3, 3, 3, std::vector<std::uint8_t>(27, 5)), 20000, 20000));
    }

    // The file, of its size, with no byte of it on the disk.
    void WriteSparse(const char* file, std::uint64_t bytes) const {
        project.Write(file, "");
        ASSERT_EQ(::truncate(project.Path(file).c_str(), static_cast<off_t>(bytes)), 0);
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
        {"corrupt model", "model m bad.glb 0 0 50", L"/models/bad.glb", kCorrupt},
        {"model in a format that is not read", "model m cube.gltf 0 0 50", L"/models/cube.gltf", kUnsupported},
        {"picture past the pixel budget", "cg a wide.bmp 0 0 1", L"/images/wide.bmp", kTooManyPixels},
        // Past the bound on a file read whole
        {"picture past 2 GiB", "cg a huge.png 0 0 1", L"/images/huge.png", kTooLarge},
        {"script past 2 GiB", "script huge.txt", L"/scripts/huge.txt", kTooLarge},
        {"table past 2 GiB", "textTableLoad huge.csv 1", L"/scripts/huge.csv", kTooLarge},
        {"music past 2 GiB", "bgm t huge.ogg repeat", L"/bgm/huge.ogg", kTooLarge},
        {"voice past 2 GiB", "voice v huge.ogg", L"/voices/huge.ogg", kTooLarge},
        {"movie past 2 GiB", "movie m huge.mpg 0 0 50", L"/movies/huge.mpg", kTooLarge},
        {"model past 2 GiB", "model m huge.glb 0 0 50", L"/models/huge.glb", kTooLarge},
        // Something that is no file where the file should be
        {"named pipe as a picture", "cg a pipe.png 0 0 1", L"/images/pipe.png", kPipe},
        {"named pipe as a script", "script pipe.txt", L"/scripts/pipe.txt", kPipe},
        {"device as a sound effect", "soundEffect s zero.wav", L"/sfx/zero.wav", kDevice},
        {"folder as a font", "textbox b 0 0 5 40 20 folder.ttf 12", L"/fonts/folder.ttf", kFolder},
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

// A JSON file a line reads into a variable: whatever keeps it from giving its values, the
// error names the line, as the error of any other file a line asks for does.
TEST_F(UnloadableFileTest, AJsonFileThatGivesNoValuesNamesTheLineThatReadsIt) {
    project.Write("Data/bad.json", "{\"a\": }");
    project.Write("Data/list.json", "[1, 2]");
    ASSERT_EQ(::mkfifo(project.Path("Data/pipe.json").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", project.Path("Data/zero.json"));
    std::filesystem::create_directories(project.Path("Data/folder.json"));
    const struct {
        const char* file;
        std::wstring error;  // without the place
    } cases[] = {
        {"gone.json", L"failed to load: 'gone.json': the file is missing"},
        {"huge.json", L"failed to load: 'huge.json': the file is larger than 2 GiB"},
        {"pipe.json", L"failed to load: 'pipe.json': it is a named pipe, not a file"},
        {"zero.json", L"failed to load: 'zero.json': it is a device, not a file"},
        {"folder.json", L"failed to load: 'folder.json': it is a folder, not a file"},
        {"bad.json",
         L"invalid json. filepath: 'bad.json': syntax error while parsing value - unexpected '}'; expected '[', "
         L"'{', or a literal (at line 1, column 7, byte 6)"},
        {"list.json", L"json top level must be an object. filepath: 'list.json'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        Restart();
        const std::string line = "var j = tdCreateVarHashMapFromJson(\"" + std::string(c.file) + "\")\n";
        const std::vector<std::wstring> log = Play(line + line);
        for (const int at : {1, 2}) {
            EXPECT_EQ(Count(log, fmt::format(L"{} ('/scripts/main.txt' line {})", c.error, at)), 1) << at;
        }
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

// The lines of a text without the blanks that start and end them, as the guide indents a
// block inside a list.
std::vector<std::string> TrimmedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t first = line.find_first_not_of(' ');
        lines.push_back(first == std::string::npos ? std::string()
                                                   : line.substr(first, line.find_last_not_of(' ') - first + 1));
    }
    return lines;
}

// The guide's error block is the one the engine shows for its example: a picture a timer's
// command asks for while the script waits on the next line. The box comes under the
// heading of its kind.
TEST_F(UnloadableFileTest, TheGuidesErrorBlockIsTheOneTheEngineShows) {
    const std::string guide = ReadGuide();
    const std::size_t item = guide.find("**Reading an error block.**");
    ASSERT_NE(item, std::string::npos);
    const std::size_t open = guide.find("```\n", item);
    const std::size_t close = guide.find("```\n", open + 4);
    ASSERT_NE(close, std::string::npos);
    const std::string block = guide.substr(open + 4, guide.rfind('\n', close) - open - 4);

    ScriptRunner& run = StartMain("timer t 100 cg a missing.png 0 0 1\nwait 300\n");
    run.RunUntilIdle();
    ASSERT_GE(Boxes(), 1u);
    EXPECT_EQ(TrimmedLines("[error]\n" + runner->Host().errorBoxes[0]), TrimmedLines(block));
}

}  // namespace
}  // namespace tdl::test
