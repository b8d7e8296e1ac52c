#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/Helper_xml.h"
#include "support/EngineRun.h"
#include "support/ImageFiles.h"
#include "support/PlayerRun.h"
#include "support/SaveFileText.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr const char* kUsage =
    "usage: tdl-player <project-folder> [--headless] [--frames N] [--screenshot FILE.png] "
    "[--screenshot-at N FILE.png]... [--fixed-time-step MS] [--seed N] [--audio-out FILE.wav] [--input FILE] "
    "[--trust-save FILE]... [--verbose]";

class Player : public testing::Test {
protected:
    std::string Folder() const { return project.Path(""); }
    void WriteGame() { test::EngineRun::WriteGame(project, "main.txt", "x = 1\nwaitClick\n"); }
    test::PlayerRun Headless(const std::vector<std::string>& extra) {
        return test::RunPlayer(HeadlessArguments(extra));
    }
    // What a headless run tells its user: its standard error alone.
    test::PlayerRun HeadlessErrors(const std::vector<std::string>& extra) {
        return test::RunPlayerForErrors(HeadlessArguments(extra));
    }
    std::vector<std::string> HeadlessArguments(const std::vector<std::string>& extra) const {
        std::vector<std::string> arguments{Folder(), "--headless"};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return arguments;
    }
    // The global file the run left, read the way the engine reads it.
    bool GlobalFileHasReadTracker() {
        HostApp app(RunMode::application);
        CoreMgr::Create(&app);
        NHelperXML::ForgetRememberedAnswers();
        CStreamLoadMgr::Create(std::uint8_t{1});
        const tstring directory = project.ReadDirectory();
        EXPECT_TRUE(CStreamLoadMgr::GetInstance().Init(directory, directory));
        CGameStateMgr::Create();
        const bool has = !CGameStateMgr::GetInstance().GetGlobalDoc().child("ReadTracker").empty();
        CGameStateMgr::Destroy();
        CStreamLoadMgr::GetInstance().StopWorker();
        CStreamLoadMgr::Destroy();
        CoreMgr::Destroy();
        NHelperXML::ForgetRememberedAnswers();
        return has;
    }

    // Data/Images/red.png, red all over at the game's size.
    void WriteRedPicture() {
        std::vector<std::uint8_t> red;
        for (int i = 0; i < 64 * 48; ++i) red.insert(red.end(), {255, 0, 0});
        project.Write("Data/Images/red.png", test::Png8(64, 48, 3, red));
    }

    using Rgb = std::array<int, 3>;
    // The pixel in the middle of a PNG file; -1s when it does not load.
    static Rgb CentrePixel(const std::string& path) {
        int width = 0;
        int height = 0;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        if (!pixels) return {-1, -1, -1};
        const stbi_uc* centre = pixels + ((height / 2) * width + width / 2) * 3;
        const Rgb rgb{centre[0], centre[1], centre[2]};
        stbi_image_free(pixels);
        return rgb;
    }

    test::TempProject project;
};

TEST_F(Player, BadCommandLinesShowTheReasonAndTheUsage) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* reason;
    } const cases[] = {
        {"NoFolder", {}, "tdl-player: no project folder given"},
        {"MissingValue", {"game", "--frames"}, "tdl-player: --frames needs a value"},
        {"NoFrames", {"game", "--frames", "0"}, "tdl-player: --frames needs a whole number of at least 1, not '0'"},
        {"NotANumber", {"game", "--frames", "5x"}, "tdl-player: --frames needs a whole number of at least 1, not '5x'"},
        {"StepTooShort",
         {"game", "--fixed-time-step", "1"},
         "tdl-player: --fixed-time-step needs a whole number of milliseconds of at least 2, not '1'"},
        {"ShotWithoutFile",
         {"game", "--screenshot-at", "5"},
         "tdl-player: --screenshot-at needs a frame number and a file name"},
        {"ShotAtFrameZero",
         {"game", "--screenshot-at", "0", "a.png"},
         "tdl-player: --screenshot-at needs a frame number of at least 1, not '0'"},
        {"ShotWithEmptyFile", {"game", "--screenshot-at", "3", ""}, "tdl-player: --screenshot-at needs a file name"},
        {"NegativeSeed",
         {"game", "--seed", "-1"},
         "tdl-player: --seed needs a whole number from 0 to 4294967295, not '-1'"},
        {"SeedPast32Bits",
         {"game", "--seed", "4294967296"},
         "tdl-player: --seed needs a whole number from 0 to 4294967295, not '4294967296'"},
        {"AudioOutInRealTime", {"game", "--audio-out", "a.wav"}, "tdl-player: --audio-out needs --fixed-time-step"},
        {"InputWithEmptyFile", {"game", "--input", ""}, "tdl-player: --input needs a file name"},
        {"TrustWithoutFile", {"game", "--trust-save"}, "tdl-player: --trust-save needs a value"},
        {"TrustWithEmptyFile", {"game", "--trust-save", ""}, "tdl-player: --trust-save needs a file name"},
        {"UnknownOption", {"game", "--fast"}, "tdl-player: unknown option '--fast'"},
        {"TwoFolders", {"game", "other"}, "tdl-player: one project folder only, not also 'other'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::PlayerRun run = test::RunPlayer(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, std::string(c.reason) + "\n" + kUsage + "\n");
    }
}

// A slot changed by hand since it was saved: the game does not load it, and says how to trust
// it; started with --trust-save, the player signs it, and it loads as it is, the changed value
// and all.
TEST_F(Player, ASlotChangedByHandLoadsOnceTheStartTrustsIt) {
    test::EngineRun::WriteGame(project, "main.txt",
                               "datavar story = 1\nsave 1\nSystemLog \"story {{story}}\"\nwaitClick\n");
    ASSERT_EQ(Headless({"--fixed-time-step", "16", "--frames", "5"}).exitCode, 0);
    constexpr auto kProject = test::TempProject::Where::project;
    std::string slot = test::ReadSaveText(project, "SaveData/saveslot1.mcdat", kProject);
    ASSERT_TRUE(test::SetSavedNumber(slot, "story", 7));
    test::WriteSaveText(project, "SaveData/saveslot1.mcdat", slot, kProject);
    // The same lines above the place the slot goes on at.
    test::EngineRun::WriteGame(project, "main.txt", "load 1\nwait 100000\nSystemLog \"story {{story}}\"\nwaitClick\n");

    const test::PlayerRun refused = HeadlessErrors({"--fixed-time-step", "16", "--frames", "5"});
    EXPECT_EQ(refused.exitCode, 0);
    EXPECT_THAT(refused.output, HasSubstr("'/savedata/saveslot1.xml' is not loaded: it was not saved by this "
                                          "installation, or was changed since (start the player with --trust-save "
                                          "saveslot1.xml to trust it once)"));
    EXPECT_THAT(project.Read("debug.txt"), Not(HasSubstr("story 7")));

    const test::PlayerRun trusted =
        Headless({"--fixed-time-step", "16", "--frames", "5", "--trust-save", "saveslot1.xml"});
    EXPECT_EQ(trusted.exitCode, 0);
    EXPECT_THAT(trusted.output, Not(HasSubstr("is not loaded")));
    const std::string log = project.Read("debug.txt");
    EXPECT_THAT(log, HasSubstr("'/savedata/saveslot1.xml' is trusted once, as --trust-save asks: it is signed with "
                               "this installation's save key"));
    EXPECT_THAT(log, HasSubstr("story 7"));
}

TEST_F(Player, AFolderThatIsNoProjectIsNamed) {
    const test::PlayerRun missing = test::RunPlayer({Folder() + "nothing", "--headless"});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_EQ(missing.output, "tdl-player: no project folder at '" + Folder() + "nothing/'\n");

    project.MakeFolder("Data");
    const test::PlayerRun noSettings = Headless({});
    EXPECT_EQ(noSettings.exitCode, 3);
    EXPECT_EQ(noSettings.output,
              "tdl-player: the project folder '" + Folder() + "' has no settings file (Config/settings.xml)\n");
    EXPECT_EQ(project.List(), std::vector<std::string>{"Data/"}) << "a player that does not start creates nothing";
}

// The closing line is all the standard error holds; the failed check that stopped the
// start-up is in the log.
TEST_F(Player, AnEngineThatCannotStartEndsWithTheLogsPath) {
    WriteGame();
    project.Remove("Data/Scripts/main.txt");
    const test::PlayerRun run = HeadlessErrors({"--frames", "3"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output,
              "tdl-player: the engine did not start: Config/settings.xml: the InitialScript 'main.txt' on <Settings> "
              "names no script in Data/Scripts/; the log is at '" +
                  Folder() + "debug.txt'\n");
    EXPECT_THAT(project.Read("debug.txt"), HasSubstr("tdl::CVNLayerMgr::GetInstance().Init()"));
}

// A project whose start-up stops at one fault of its files: the player says which file and
// what is wrong with it in one sentence, alone on its standard error, and ends with 1. Where
// the log runs, it holds the sentence before the failed check the fault leads to; where it
// does not, the player says so, and an older log is left as it was.
struct BrokenProject {
    const char* name;
    const char* settingsPath;
    std::string settings;
    std::string commands;  // Config/commands.xml
    std::string sentence;
    const char* failedCheck;        // null where no log is written: the settings cannot be read as XML
    std::size_t commandsBytes = 0;  // the command file filled with blanks up to this size; 0: as it is
};

std::string Settings(const std::string& attributes) {
    return "<?xml version=\"1.0\"?>\n<Vantrelle><Settings " + attributes + "/><GameSettings/></Vantrelle>\n";
}

const std::string kGoodAttributes =
    R"(lang="eng" CommandFile="commands.xml" InitialScript="main.txt" Width="64" Height="48")";
const std::string kTypes = R"(<Type name="all"/><Type name="backlog"/><Type name="camera"/>)";

std::string Commands(const std::string& types) {
    return "<ScriptStrings><Keywords><Types>" + types + "</Types></Keywords></ScriptStrings>";
}

const BrokenProject kBrokenProjects[] = {
    {"NoCommandFile", "Config/settings.xml", Settings(R"(lang="eng" InitialScript="main.txt" Width="64" Height="48")"),
     Commands(kTypes), "Config/settings.xml: no CommandFile attribute on <Settings>", "FAILED CHECK: stream \r\n"},
    {"EmptyCommandFile", "Config/settings.xml",
     Settings(R"(lang="eng" CommandFile="" InitialScript="main.txt" Width="64" Height="48")"), Commands(kTypes),
     "Config/settings.xml: the CommandFile attribute on <Settings> is empty", "FAILED CHECK: stream \r\n"},
    {"CommandFileMissing", "Config/settings.xml",
     Settings(R"(lang="eng" CommandFile="words.xml" InitialScript="main.txt" Width="64" Height="48")"),
     Commands(kTypes), "Config/words.xml does not exist (named by CommandFile in Config/settings.xml)",
     "FAILED CHECK: stream \r\n"},
    {"SettingsAtTheTop", "settings.xml", Settings(R"(lang="eng" InitialScript="main.txt" Width="64" Height="48")"),
     Commands(kTypes), "settings.xml: no CommandFile attribute on <Settings>", "FAILED CHECK: stream \r\n"},
    {"CommandFileNotXml", "Config/settings.xml", Settings(kGoodAttributes), "<ScriptStrings><Keywords>",
     "Config/commands.xml is not valid XML: Start-end tags mismatch: <Keywords> opened at line 1, column 16 is not "
     "closed (at line 1, column 25, byte 24)",
     "FAILED CHECK: CCommandMgr::GetInstance().Init() \r\n"},
    {"CommandFileTooLarge", "Config/settings.xml", Settings(kGoodAttributes), Commands(kTypes),
     "Config/commands.xml is too large: 67108865 bytes (at most 67108864)",
     "FAILED CHECK: CCommandMgr::GetInstance().Init() \r\n", NHelperXML::kMaxFileBytes + 1},
    {"UnknownTypeWord", "Config/settings.xml", Settings(kGoodAttributes), Commands(kTypes + R"(<Type name="sprite"/>)"),
     "Config/commands.xml: <Types> names 'sprite', which is no type word (the type words are all, backlog, camera "
     "and the English names of the commands that create objects)",
     "FAILED CHECK: _data.typeStringMap.size() == _data.typeMap.size() \r\n"},
    {"SettingsNotXml", "Config/settings.xml", R"(<Vantrelle><Settings lang="eng"></Vantrelle>)", Commands(kTypes),
     "Config/settings.xml is not valid XML: Start-end tags mismatch: <Settings> opened at line 1, column 12 is not "
     "closed (at line 1, column 35, byte 34)",
     nullptr},
    {"SettingsEmpty", "Config/settings.xml", "", Commands(kTypes), "Config/settings.xml is empty", nullptr},
    {"WrongRoot", "Config/settings.xml", "<Game><Settings " + kGoodAttributes + "/></Game>", Commands(kTypes),
     "Config/settings.xml: the root element is <Game>, not <Vantrelle>",
     "FAILED CHECK: CCommandMgr::GetInstance().Init() \r\n"},
    {"NoSettingsElement", "Config/settings.xml", "<Vantrelle><GameSettings/></Vantrelle>", Commands(kTypes),
     "Config/settings.xml: no <Settings> element in <Vantrelle>",
     "FAILED CHECK: CCommandMgr::GetInstance().Init() \r\n"},
    {"NoInitialScript", "Config/settings.xml",
     Settings(R"(lang="eng" CommandFile="commands.xml" Width="64" Height="48")"), Commands(kTypes),
     "Config/settings.xml: no InitialScript attribute on <Settings>",
     "FAILED CHECK: CParserMgr::GetInstance().Init(CoreHelper::SysVars(), initial_script) \r\n"},
    {"InitialScriptMissing", "Config/settings.xml",
     Settings(R"(lang="eng" CommandFile="commands.xml" InitialScript="start.txt" Width="64" Height="48")"),
     Commands(kTypes),
     "Config/settings.xml: the InitialScript 'start.txt' on <Settings> names no script in Data/Scripts/",
     "FAILED CHECK: CParserMgr::GetInstance().Init(CoreHelper::SysVars(), initial_script) \r\n"},
    {"ZeroWidth", "Config/settings.xml",
     Settings(R"(lang="eng" CommandFile="commands.xml" InitialScript="main.txt" Width="0" Height="48")"),
     Commands(kTypes), "Config/settings.xml: Width on <Settings> must be a whole number of at least 1, not '0'",
     "FAILED CHECK: tdl::CVNLayerMgr::GetInstance().Init() \r\n"},
    {"NoHeight", "Config/settings.xml",
     Settings(R"(lang="eng" CommandFile="commands.xml" InitialScript="main.txt" Width="64")"), Commands(kTypes),
     "Config/settings.xml: no Height attribute on <Settings>",
     "FAILED CHECK: tdl::CVNLayerMgr::GetInstance().Init() \r\n"},
};

class PlayerStartup : public Player, public testing::WithParamInterface<BrokenProject> {};

TEST_P(PlayerStartup, NamesTheFileAndTheFault) {
    const BrokenProject& c = GetParam();
    project.Write(c.settingsPath, c.settings);
    project.Write("Config/commands.xml",
                  c.commands + std::string(c.commandsBytes - std::min(c.commandsBytes, c.commands.size()), ' '));
    project.Write("Data/Scripts/main.txt", "waitClick\n");
    const std::string oldLog = "log created (d-m-y): 01-01-2020 10:00:00\r\n";
    project.Write("debug.txt", oldLog);
    const test::PlayerRun run = HeadlessErrors({"--frames", "5"});
    EXPECT_EQ(run.exitCode, 1);
    const std::string logPlace = c.failedCheck ? "the log is at '" + Folder() + "debug.txt'" : "no log was written";
    EXPECT_EQ(run.output, "tdl-player: the engine did not start: " + c.sentence + "; " + logPlace + "\n");
    const std::string log = project.Read("debug.txt");
    if (!c.failedCheck) {
        EXPECT_EQ(log, oldLog);
        return;
    }
    const std::size_t sentence = log.find(c.sentence);
    ASSERT_NE(sentence, std::string::npos) << log;
    EXPECT_NE(log.find(c.failedCheck, sentence), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerStartup, testing::ValuesIn(kBrokenProjects),
                         [](const testing::TestParamInfo<BrokenProject>& test) { return test.param.name; });

// A command file without a type word still starts (that kind of object just has no word);
// the log names the missing words, once and in the author's terms: no failed check of the
// engine's, which would name a source file of the engine for a fault of the project's file.
TEST_F(Player, AMissingTypeWordIsNamedAndTheGameStarts) {
    const struct {
        const char* name;
        std::string types;
        std::string sentence;
    } cases[] = {
        {"camera", R"(<Type name="all"/><Type name="backlog"/>)",
         "Config/commands.xml: the type word 'camera' is missing for lang 'eng'"},
        {"all", R"(<Type name="backlog"/><Type name="camera"/>)",
         "Config/commands.xml: the type word 'all' is missing for lang 'eng'"},
        {"backlog and camera", R"(<Type name="all"/>)",
         "Config/commands.xml: the type words 'backlog' and 'camera' are missing for lang 'eng'"},
        {"all three", "",
         "Config/commands.xml: the type words 'all', 'backlog' and 'camera' are missing for lang 'eng'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.Write("Config/settings.xml", Settings(kGoodAttributes));
        project.Write("Config/commands.xml", Commands(c.types));
        project.Write("Data/Scripts/main.txt", "waitClick\n");
        const test::PlayerRun run = Headless({"--frames", "3"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string log = project.Read("debug.txt");
        const std::size_t sentence = log.find(c.sentence + "\r\n");
        ASSERT_NE(sentence, std::string::npos) << log;
        EXPECT_EQ(log.find(c.sentence, sentence + 1), std::string::npos) << "said twice:\n" << log;
        EXPECT_THAT(log, Not(HasSubstr("FAILED CHECK"))) << log;
        EXPECT_THAT(run.output, Not(HasSubstr("FAILED CHECK")));
    }
}

// A settings file without lang starts in "jap" and gets lang="jap" written into it: the
// log says so, so that the change to the author's file is no surprise.
TEST_F(Player, AMissingLangIsSaidAndWrittenBack) {
    WriteGame();
    project.Write("Config/settings.xml",
                  Settings(R"(CommandFile="commands.xml" InitialScript="main.txt" Width="64" Height="48")"));
    const test::PlayerRun run = Headless({"--frames", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(project.Read("debug.txt"),
                HasSubstr("(warning) Config/settings.xml: <Settings> names no lang, so the command language is 'jap', "
                          "and lang=\"jap\" is written into the file\r\n"));
    EXPECT_THAT(project.Read("Config/settings.xml"), HasSubstr("lang=\"jap\""));
}

// By default the standard error holds what an author must look at: the log's warnings and
// errors, and what a window shows in a box (an error with its script's file and line); with
// --verbose every log line too. The whole log is in debug.txt either way.
TEST_F(Player, TheStandardErrorShowsWarningsAndErrorsOrEverything) {
    const std::string noLang = R"(CommandFile="commands.xml" InitialScript="main.txt" Width="64" Height="48")";
    const std::string infoLine = "CoreMgr::Init complete\n";
    struct Case {
        const char* name;
        std::string script;
        std::string settings;  // <Settings>'s attributes; the plain game's when empty
        bool verbose;
        std::vector<std::string> shown;
        std::vector<std::string> notShown;
    } const cases[] = {
        {"a clean run", "wait 50\nwait\n", "", false, {}, {}},
        {"a clean run, verbose", "wait 50\nwait\n", "", true, {infoLine}, {}},
        {"a warning",
         "wait 50\nwait\n",
         noLang,
         false,
         {"(warning) Config/settings.xml: <Settings> names no lang, so the command language is 'jap', and "
          "lang=\"jap\" is written into the file\n"},
         {infoLine}},
        {"an error",
         "wait 50\nbg b missing.png\nwait\n",
         "",
         false,
         {"[error]\n", "Script 0: /scripts/main.txt (id: 0, source id: -1) line: 2\ncmd: bg b missing.png\n"},
         {infoLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EngineRun::WriteGame(project, "main.txt", c.script);
        if (!c.settings.empty()) project.Write("Config/settings.xml", Settings(c.settings));
        std::vector<std::string> arguments{"--frames", "20", "--fixed-time-step", "16"};
        if (c.verbose) arguments.push_back("--verbose");
        const test::PlayerRun run = HeadlessErrors(arguments);
        EXPECT_EQ(run.exitCode, 0);
        if (c.shown.empty()) EXPECT_EQ(run.output, "");
        for (const std::string& text : c.shown) EXPECT_THAT(run.output, HasSubstr(text));
        for (const std::string& text : c.notShown) EXPECT_THAT(run.output, Not(HasSubstr(text)));
        EXPECT_THAT(project.Read("debug.txt"), HasSubstr(infoLine.substr(0, infoLine.size() - 1) + "\r\n"));
    }
}

TEST_F(Player, AScreenshotShowsTheClearColourAndRepeatsAtAFixedStep) {
    WriteGame();
    const std::string first = Folder() + "first.png";
    const std::string second = Folder() + "second.png";
    const test::PlayerRun run = Headless({"--frames", "20", "--fixed-time-step", "16", "--screenshot", first});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(Headless({"--frames", "20", "--fixed-time-step", "16", "--screenshot", second}).exitCode, 0);
    EXPECT_EQ(project.Read("first.png"), project.Read("second.png"));

    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(first.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    // The default windowClearColour, opaque black.
    bool allClear = true;
    for (int i = 0; i < width * height; ++i) {
        allClear = allClear && pixels[i * 4] == 0 && pixels[i * 4 + 1] == 0 && pixels[i * 4 + 2] == 0 &&
                   pixels[i * 4 + 3] == 255;
    }
    stbi_image_free(pixels);
    EXPECT_TRUE(allClear);
    EXPECT_TRUE(GlobalFileHasReadTracker()) << "the read lines are kept after the last frame";
}

// Each --screenshot-at picture is the frame of its number: the script shows a red picture
// 100 ms in, so at 16 ms a frame the 3rd frame is still clear and the 20th is red.
TEST_F(Player, ScreenshotsAtFramesShowThoseFrames) {
    test::EngineRun::WriteGame(project, "main.txt", "wait 100\nbg red red.png\nwait\n");
    std::vector<std::uint8_t> red;
    for (int i = 0; i < 64 * 48; ++i) red.insert(red.end(), {255, 0, 0});
    project.Write("Data/Images/red.png", test::Png8(64, 48, 3, red));
    const test::PlayerRun run = Headless({"--frames", "20", "--fixed-time-step", "16", "--screenshot-at", "3",
                                          Folder() + "early.png", "--screenshot-at", "20", Folder() + "late.png"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(CentrePixel(Folder() + "early.png"), (Rgb{0, 0, 0}));
    EXPECT_EQ(CentrePixel(Folder() + "late.png"), (Rgb{255, 0, 0}));
}

TEST_F(Player, AScreenshotAtAFrameNeverReachedFails) {
    WriteGame();
    const test::PlayerRun run = Headless({"--frames", "4", "--screenshot-at", "9", Folder() + "late.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, HasSubstr("tdl-player: the screenshot of frame 9 was not written to '" + Folder() +
                                      "late.png'; the log is at '" + Folder() + "debug.txt'\n"));
    EXPECT_FALSE(project.Exists("late.png"));
}

TEST_F(Player, AScreenshotThatCannotBeWrittenFails) {
    WriteGame();
    const std::string target = Folder() + "missing/shot.png";
    const test::PlayerRun run = Headless({"--frames", "2", "--screenshot", target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output, HasSubstr("tdl-player: the screenshot was not written to '" + target +
                                      "'; the log is at '" + Folder() + "debug.txt'\n"));
    EXPECT_FALSE(project.Exists("missing/shot.png"));
}

// README promises that a --screenshot not written fails the run; a game that ends itself
// before the last frame leaves no frame to take.
TEST_F(Player, AScreenshotOfAGameThatEndedItselfFails) {
    test::EngineRun::WriteGame(project, "main.txt", "wait 50\nendGame\n");
    const std::string target = Folder() + "last.png";
    const test::PlayerRun run = Headless({"--frames", "40", "--fixed-time-step", "16", "--screenshot", target});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.output,
                HasSubstr("tdl-player: the screenshot was not written to '" + target +
                          "': the game ended before the last frame; the log is at '" + Folder() + "debug.txt'\n"));
    EXPECT_FALSE(project.Exists("last.png"));
}

// Input files and mix paths are checked before the engine starts: a bad one leaves no log.
TEST_F(Player, ABadInputFileOrMixPathEndsTheRunBeforeItsFirstFrame) {
    WriteGame();
    const std::string input = Folder() + "input.txt";
    struct Case {
        const char* name;
        const char* text;      // the input file's; none for a missing file
        std::string audioOut;  // --audio-out when not empty
        int exitCode;
        std::string message;
    } const cases[] = {
        {"bad frame number", "-3 key enter\n", "", 2,
         input + ":1: a line starts with a frame number of at least 1, not '-3'"},
        {"unknown event", "3 click\n", "", 2,
         input + ":1: the event after the frame number is move, press, release, key or wheel, not 'click'"},
        {"unknown key", "3 key return\n", "", 2,
         input + ":1: key needs one of the engine's key names (l.click, r.click, wheel.up, wheel.down, wheel.click, "
                 "enter, space, backspace, esc, ctrl.l, ctrl.r, shift.l, shift.r, /, +, -, *, up, down, left, right, "
                 "f1 to f12, 0 to 9, a to z), not 'return'"},
        {"comment after the event", "3 key enter # read on\n", "", 2,
         input + ":1: text after the event is not allowed: '# read on' (a comment goes on a line of its own, "
                 "starting with '#')"},
        {"missing input file", nullptr, "", 2, "the input file '" + input + "' cannot be read"},
        {"mix into a missing folder", "", Folder() + "missing/mix.wav", 1,
         "the mix cannot be written to '" + Folder() + "missing/mix.wav'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text) {
            project.Write("input.txt", c.text);
        } else {
            project.Remove("input.txt");
        }
        std::vector<std::string> arguments{"--frames", "3", "--fixed-time-step", "16", "--input", input};
        if (!c.audioOut.empty()) arguments.insert(arguments.end(), {"--audio-out", c.audioOut});
        const test::PlayerRun run = Headless(arguments);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_THAT(run.output, HasSubstr("tdl-player: " + c.message + "\n"));
        EXPECT_FALSE(project.Exists("debug.txt"));
    }
}

// One file named twice, or an output that is one of the project's own files, is a bad command
// line: however it is spelled (links followed), no output overwrites the input file, another
// output, or what the engine reads and writes in the project. Nothing is touched.
TEST_F(Player, OutputsThatNameOneFileTwiceOrAProjectFileAreABadCommandLine) {
    WriteGame();
    const std::string input = Folder() + "input.txt";
    const std::string inputText = "3 key enter\n";
    project.Write("input.txt", inputText);
    ASSERT_EQ(::symlink(input.c_str(), project.Path("link.png").c_str()), 0);
    project.MakeFolder("Data/Images");
    const std::string settings = project.Read("Config/settings.xml");
    const std::string projectFile = "names a file of the project, which the engine reads or writes: '";
    struct Case {
        const char* name;
        std::vector<std::string> outputs;
        std::string reason;
    } const cases[] = {
        {"mix over the input", {"--audio-out", input}, "--audio-out names the same file as --input: '" + input + "'"},
        {"screenshot through a link to the input",
         {"--screenshot", Folder() + "link.png"},
         "--screenshot names the same file as --input: '" + Folder() + "link.png'"},
        {"two screenshots, one file spelled twice",
         {"--screenshot-at", "3", Folder() + "a.png", "--screenshot-at", "5", Folder() + "./a.png"},
         "--screenshot-at 5 names the same file as --screenshot-at 3: '" + Folder() + "./a.png'"},
        {"mix and screenshot",
         {"--audio-out", Folder() + "out", "--screenshot", Folder() + "out"},
         "--screenshot names the same file as --audio-out: '" + Folder() + "out'"},
        {"mix over the settings",
         {"--audio-out", Folder() + "Config/settings.xml"},
         "--audio-out " + projectFile + Folder() + "Config/settings.xml'"},
        {"screenshot among the pictures",
         {"--screenshot", Folder() + "Data/Images/new.png"},
         "--screenshot " + projectFile + Folder() + "Data/Images/new.png'"},
        {"screenshot over the log",
         {"--screenshot-at", "2", Folder() + "debug.txt"},
         "--screenshot-at 2 " + projectFile + Folder() + "debug.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> arguments{"--frames", "3", "--fixed-time-step", "16", "--input", input};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const test::PlayerRun run = Headless(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.output, "tdl-player: " + c.reason + "\n" + kUsage + "\n");
        EXPECT_EQ(project.Read("input.txt"), inputText);
        EXPECT_EQ(project.Read("Config/settings.xml"), settings);
        EXPECT_FALSE(project.Exists("debug.txt"));
        EXPECT_FALSE(project.Exists("a.png"));
        EXPECT_FALSE(project.Exists("out"));
    }
}

// An output path that names something other than a regular file (a folder, a pipe, a
// device) ends the run before its first frame, and what is there is left as it was.
TEST_F(Player, AnOutputThatIsNoRegularFileIsRefusedBeforeTheFirstFrame) {
    WriteGame();
    project.MakeFolder("folder");
    ASSERT_EQ(::mkfifo(project.Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(::symlink(project.Path("pipe").c_str(), project.Path("to-pipe.png").c_str()), 0);
    // A device like /dev/null, where the test may make one.
    const bool haveDevice = ::mknod(project.Path("device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    struct Case {
        const char* name;
        std::vector<std::string> option;
        const char* path;
        mode_t type;
    } const cases[] = {
        {"mix into a pipe", {"--audio-out"}, "pipe", S_IFIFO},
        {"screenshot onto a folder", {"--screenshot"}, "folder", S_IFDIR},
        {"screenshot through a link to a pipe", {"--screenshot-at", "2"}, "to-pipe.png", S_IFIFO},
        {"mix into a device", {"--audio-out"}, "device", S_IFCHR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.type == S_IFCHR && !haveDevice) continue;
        const std::string path = project.Path(c.path);
        std::vector<std::string> arguments{"--frames", "3", "--fixed-time-step", "16"};
        arguments.insert(arguments.end(), c.option.begin(), c.option.end());
        arguments.push_back(path);
        const test::PlayerRun run = Headless(arguments);
        EXPECT_EQ(run.exitCode, 1);
        std::string option = c.option[0];
        for (std::size_t i = 1; i < c.option.size(); ++i) option += " " + c.option[i];
        EXPECT_EQ(run.output, "tdl-player: " + option + " names '" + path + "', which is not a regular file\n");
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        EXPECT_FALSE(project.Exists("debug.txt"));
    }
}

// A comment saved in Latin-1 ("café" with é as the byte 0xE9) costs its own character and
// nothing else: the player says which file, line and byte, prints no more of the file, and
// the picture after it shows. Before, the whole file was printed and read as one unmatched
// line, and the screen stayed black.
TEST_F(Player, AByteThatIsNotUtf8CostsItsCharacterAndTheRestRuns) {
    test::EngineRun::WriteGame(project, "main.txt", "// the hall\n// caf\xE9\nbg red red.png\nwait\n");
    WriteRedPicture();
    const std::string shot = Folder() + "shot.png";
    const test::PlayerRun run = HeadlessErrors({"--frames", "5", "--fixed-time-step", "16", "--screenshot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("the script file '/scripts/main.txt' is not valid UTF-8 (byte 18: sequence cut "
                                      "short by a byte that does not continue it): line 2 is read with U+FFFD in "
                                      "place of each bad byte"));
    EXPECT_THAT(run.output, Not(HasSubstr("bg red"))) << "the file is not printed";
    EXPECT_THAT(run.output, Not(HasSubstr("unmatched line")));
    EXPECT_EQ(CentrePixel(shot), (Rgb{255, 0, 0}));
}

// What a script holds reaches the terminal only as text: a script saved as UTF-16 is named
// once for what it is (before, each of its lines came as an error block full of NUL bytes),
// and the control characters of a line shown in an error are escaped, never sent to the
// terminal to act on.
TEST_F(Player, AScriptsBytesNeverDriveTheTerminal) {
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("bg red red.png\nwait\n")) utf16 += {c, '\0'};
    const struct {
        const char* name;
        std::string script;
        const char* shown;
    } cases[] = {
        {"SavedAsUtf16", utf16,
         "\nthe script file '/scripts/main.txt' is UTF-16 (it starts with the bytes FF FE) and is not read: save it "
         "as UTF-8\n"},
        {"ControlCharactersInALine", std::string("\x1B[2J\x1B]0;x\x07red\0\x7F\xC2\x9B\nwait\n", 23),
         "unmatched line: '\\x1B[2J\\x1B]0;x\\x07red\\x00\\x7F\\xC2\\x9B'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::EngineRun::WriteGame(project, "main.txt", c.script);
        const test::PlayerRun run = HeadlessErrors({"--frames", "3", "--fixed-time-step", "16"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_THAT(run.output, HasSubstr(c.shown));
        EXPECT_EQ(run.output.find_first_of(std::string("\0\x07\x1B\x7F\r", 5)), std::string::npos) << run.output;
        EXPECT_THAT(run.output, Not(HasSubstr("\xC2\x9B")));
        EXPECT_THAT(run.output, Not(HasSubstr("is not valid UTF-8")));
    }
}

// A click from the input file reaches the game the way a real one does, headless and in a
// window alike, from lines in any order: the script waits for the reader, then shows a red
// picture. Without it nothing moves.
TEST_F(Player, AScriptedClickReachesTheGameHeadlessAndInAWindow) {
    test::EngineRun::WriteGame(project, "main.txt", "keyDown l.click continueRead\nwait\nbg red red.png\nwait\n");
    WriteRedPicture();
    constexpr const char* kInOrder = "5 move 10 10\n6 key l.click\n";
    struct Case {
        const char* name;
        bool headless;
        const char* input;  // none: no input file
        Rgb centre;
    } const cases[] = {
        {"headless", true, kInOrder, {255, 0, 0}},
        {"window", false, kInOrder, {255, 0, 0}},
        {"lines out of order", true, "6 key l.click\n5 move 10 10\n", {255, 0, 0}},
        {"no click", true, nullptr, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shot = Folder() + c.name + ".png";
        std::vector<std::string> arguments{Folder(), "--frames", "20", "--fixed-time-step", "16", "--screenshot", shot};
        if (c.headless) arguments.push_back("--headless");
        if (c.input) {
            project.Write("click.txt", c.input);
            arguments.insert(arguments.end(), {"--input", Folder() + "click.txt"});
        }
        const test::PlayerRun run = test::RunPlayer(arguments, {"SDL_VIDEODRIVER=offscreen"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(CentrePixel(shot), c.centre);
    }
}

// Nobody types into any player, so a text-input wait lasts until a line the game runs moves
// the script on, here the game's own button: headless as in a window, the script stands at
// the wait until the click and shows its red picture after it. The headless player says once
// that it takes no typed text.
TEST_F(Player, ATextInputWaitHoldsUntilTheGamesOwnButtonHeadlessAndInAWindow) {
    test::EngineRun::WriteGame(project, "main.txt",
                               "button ok plate.png 10 10 30 wait 10\nwait textInputFin\nbg red red.png\nwait\n");
    WriteRedPicture();
    project.Write("Data/Images/plate.png", test::Png8(8, 8, 3, std::vector<std::uint8_t>(8 * 8 * 3, 255)));
    project.Write("click.txt", "10 move 14 14\n11 key l.click\n");
    constexpr const char* kOnce =
        "wait textInputFin: the headless player takes no typed text; the script waits until a line the game runs "
        "moves it on";
    struct Case {
        const char* name;
        bool headless;
        bool click;
        Rgb last;
    } const cases[] = {
        {"headless", true, true, {255, 0, 0}},
        {"window", false, true, {255, 0, 0}},
        {"headless without the click", true, false, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string early = Folder() + c.name + " early.png";
        const std::string last = Folder() + c.name + " last.png";
        std::vector<std::string> arguments{Folder(),          "--frames", "30",  "--fixed-time-step", "16",
                                           "--screenshot-at", "9",        early, "--screenshot",      last};
        if (c.headless) arguments.push_back("--headless");
        if (c.click) arguments.insert(arguments.end(), {"--input", Folder() + "click.txt"});
        const test::PlayerRun run = test::RunPlayerForErrors(arguments, {"SDL_VIDEODRIVER=offscreen"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(CentrePixel(early), (Rgb{0, 0, 0})) << "the script passed the wait before the click";
        EXPECT_EQ(CentrePixel(last), c.last);
        const std::size_t said = run.output.find(kOnce);
        EXPECT_EQ(said != std::string::npos, c.headless) << run.output;
        if (said != std::string::npos) EXPECT_EQ(run.output.find(kOnce, said + 1), std::string::npos) << "said once";
    }
}

TEST_F(Player, ACloseRequestEndsThePlayAndKeepsTheReadLines) {
    WriteGame();
    // The player gets the close request a few seconds in; it has no frame limit.
    const test::PlayerRun run = test::RunPlayer(
        {"--preserve-status", "-s", "TERM", "4", TDL_PLAYER_PATH, Folder(), "--headless"}, {}, "timeout");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(GlobalFileHasReadTracker());
}

TEST_F(Player, PlaysInAWindowUnderTheOffscreenDriver) {
    WriteGame();
    const test::PlayerRun run = test::RunPlayer({Folder(), "--frames", "5"}, {"SDL_VIDEODRIVER=offscreen"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace tdl
