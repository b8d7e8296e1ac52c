/*
 * Checks the loader's file side on a temporary project: taking or finding its directories,
 * preparing the write directory, matching paths to names on disk in any case, and refusing paths
 * that lead out of their directory. Most tests make a loader of their own, start it with InitOn on
 * the project's folders, and compare returned bytes, folder listings and log text. Init must come
 * first there, as it sets the directories that later reads and writes start from. The data
 * directory belongs to process-wide state instead, and environment variables and remembered
 * settings are shared too, so tests that change those put them back or start them over.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "LoaderTestBase.h"
#include "Platform/Files/KnownFolders.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {
namespace {

using test::TempProject;
using Where = TempProject::Where;

// Adds nothing to the base. The loader is made inside each test, since some need two of them, or
// one on which Init fails.
class StreamLoadMgrTest : public test::LoaderTestBase {};

// Points the per-user folders (SDL's preference path) into a folder of the test.
class ScopedDataHome {
public:
    // The environment belongs to the whole process, so the object has to live as long as anything
    // looks for the per-user folder.
    explicit ScopedDataHome(const std::string& folder) {
        const char* previous = std::getenv("XDG_DATA_HOME");
        // Copied at once, because the setenv that follows may invalidate the pointer getenv
        // returned.
        if (previous) _previous = previous;
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~ScopedDataHome() { _previous ? ::setenv("XDG_DATA_HOME", _previous->c_str(), 1) : ::unsetenv("XDG_DATA_HOME"); }
    // A copy would restore the variable a second time, possibly while the first object still needs
    // its own value.
    ScopedDataHome(const ScopedDataHome&) = delete;
    ScopedDataHome& operator=(const ScopedDataHome&) = delete;

private:
    // Empty when the variable was not set, which differs from being set to an empty text.
    std::optional<std::string> _previous;
};

TEST_F(StreamLoadMgrTest, InitPreparesAndProvesTheWriteDirectory) {
    CStreamLoadMgr loader(1);
    ASSERT_TRUE(InitOn(loader));
    EXPECT_EQ(loader.GetReadDirectory(), project.ReadDirectory());
    EXPECT_EQ(loader.GetWriteDirectory(), project.WriteDirectory());
    // The exact list also shows that the check file written by Init is gone again.
    EXPECT_EQ(project.List(Where::write), (std::vector<std::string>{"Config/", "SaveData/", "Screenshots/"}));
    const std::wstring logged = Logged();
    EXPECT_TRUE(Contains(logged, L"CStreamLoadMgr::Init complete. write success at: tdl_write_check.png\n"));
    EXPECT_FALSE(Contains(logged, L"GetReadDirectory:")) << "a given directory is not looked for";
    EXPECT_FALSE(Contains(logged, L"GetWriteDirectory:"));
}

TEST_F(StreamLoadMgrTest, InitKeepsFoldersThatExistInAnotherCase) {
    project.MakeFolder("savedata", Where::write);
    project.MakeFolder("CONFIG", Where::write);
    CStreamLoadMgr loader(1);
    ASSERT_TRUE(InitOn(loader));
    // CONFIG and savedata are taken as they stand and only Screenshots is added. The list is
    // sorted by character code, so capitals come before small letters.
    EXPECT_EQ(project.List(Where::write), (std::vector<std::string>{"CONFIG/", "Screenshots/", "savedata/"}));
}

TEST_F(StreamLoadMgrTest, InitFailures) {
    // In each case prepare sets up the obstacle on a new loader and an emptied write folder, and
    // init must then return false.
    struct Case {
        const char* name;
        // Returns nothing because ASSERT macros leave the enclosing function with a bare return; a
        // failed one ends only this lambda.
        std::function<void(TempProject&, CStreamLoadMgr&)> prepare;
        std::function<bool(TempProject&, CStreamLoadMgr&)> init;
        // Parts that must all appear somewhere in the log; other text around them is allowed.
        std::vector<std::wstring> logged;
        // The exact listing afterwards, which shows how far Init came. In FolderCannotBeMade,
        // SaveData was made, Screenshots is the link itself and so has no slash, and Config was
        // not reached. In WriteTestFails all three folders exist, because the write check comes
        // after them.
        std::vector<std::string> writeFolderAfter;
    } const cases[] = {
        {"ReadDirectoryGivenTwice",
         [](TempProject& p, CStreamLoadMgr& l) { ASSERT_TRUE(l.Init(p.ReadDirectory(), p.WriteDirectory())); },
         [](TempProject&, CStreamLoadMgr& l) { return l.Init(L"/elsewhere/", L""); },
         {L"FAILED CHECK: _read_directory.empty() \n", L"FUNCTION:Init"},
         {"Config/", "SaveData/", "Screenshots/"}},
        {"WriteDirectoryGivenTwice",
         [](TempProject& p, CStreamLoadMgr& l) { ASSERT_TRUE(l.Init(p.ReadDirectory(), p.WriteDirectory())); },
         [](TempProject&, CStreamLoadMgr& l) { return l.Init(L"", L"/elsewhere/"); },
         {L"FAILED CHECK: _write_directory.empty() \n", L"FUNCTION:Init"},
         {"Config/", "SaveData/", "Screenshots/"}},
        {"FolderCannotBeMade",
         [](TempProject& p, CStreamLoadMgr&) {
             // A link to nowhere: nothing exists there, yet nothing can be made there either.
             ASSERT_EQ(::symlink("/nonexistent-tdl/none", p.Path("Screenshots", Where::write).c_str()), 0);
         },
         [](TempProject& p, CStreamLoadMgr& l) { return l.Init(p.ReadDirectory(), p.WriteDirectory()); },
         {L"CStreamLoadMgr init. could not make folder: "},
         {"SaveData/", "Screenshots"}},
        {"WriteTestFails",
         [](TempProject& p, CStreamLoadMgr&) { p.Write("tdl_write_check.png/in the way", "x", Where::write); },
         [](TempProject& p, CStreamLoadMgr& l) { return l.Init(p.ReadDirectory(), p.WriteDirectory()); },
         {L"CStreamLoadMgr init. write test failed\n"},
         {"Config/", "SaveData/", "Screenshots/", "tdl_write_check.png/", "tdl_write_check.png/in the way"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty write folder, so its listing holds nothing from the case
        // before.
        project.Remove("", Where::write);
        project.MakeFolder("", Where::write);
        CStreamLoadMgr loader(1);
        c.prepare(project, loader);
        // Drops what prepare logged: in the given-twice cases it ran a successful Init, whose
        // "Init complete" would fail the check below.
        Logged();
        EXPECT_FALSE(c.init(project, loader));
        const std::wstring logged = Logged();
        for (const auto& part : c.logged) EXPECT_TRUE(Contains(logged, part)) << NHelper::wideToUtf8(logged);
        EXPECT_FALSE(Contains(logged, L"Init complete"));
        EXPECT_EQ(project.List(Where::write), c.writeFolderAfter);
        // In the given-twice cases the refused "/elsewhere/" must not replace the first directory.
        // In the others, the directory given to the failing Init stays set.
        EXPECT_EQ(loader.GetReadDirectory(), project.ReadDirectory()) << "nothing changed";
    }
}

// SaveData is the first folder Init makes, so its failure leaves the later ones unmade.
TEST_F(StreamLoadMgrTest, TheFolderThatCannotBeMadeIsNamed) {
    ASSERT_EQ(::symlink("/nonexistent-tdl/none", project.Path("SaveData", Where::write).c_str()), 0);
    CStreamLoadMgr loader(1);
    EXPECT_FALSE(InitOn(loader));
    EXPECT_TRUE(Contains(Logged(),
                         L"CStreamLoadMgr init. could not make folder: " + project.WriteDirectory() + L"SaveData/\n"));
    EXPECT_FALSE(project.Exists("Screenshots", Where::write)) << "later folders are not tried";
}

TEST_F(StreamLoadMgrTest, ReadsFindFilesWhateverTheirCase) {
    project.Write("Config/Settings.XML", "settings");
    project.Write("Data/Images/BG/Room.png", "room");
    project.Write("Data/Images/empty.png", "");
    // The two escaped bytes are a capital A with diaeresis in UTF-8. The case asks with the small
    // letter, so matching must ignore case beyond ASCII too.
    project.Write("Data/Images/\xC3\x84pfel.png", "apples");
    project.Write("SaveData/Global0.mcdat", "global", Where::write);
    CStreamLoadMgr loader(1);
    ASSERT_TRUE(InitOn(loader));
    struct Case {
        const char* name;
        // Separators may be slashes or backslashes, and the case of the letters is free.
        const wchar_t* path;
        // The kind sets both the starting folder and the bound for "..". From the data directory,
        // "../config/settings.xml" climbs to the project's top and is still found, while from the
        // read directory "../write/..." leaves the project and is refused.
        StreamDirectory directory;
        // Empty when nothing may be read, so an empty file looks the same as a missing one. The
        // files behind the last two cases do exist, so their empty answers come from the bound and
        // not from a missing file.
        std::string bytes;
    } const cases[] = {
        {"ReadDirectory", L"config/settings.xml", StreamDirectory::read, "settings"},
        {"DataDirectory", L"Images\\bg\\ROOM.png", StreamDirectory::data, "room"},
        {"DataThroughTheReadDirectory", L"data/images/bg/room.png", StreamDirectory::read, "room"},
        {"WriteDirectory", L"savedata/global0.mcdat", StreamDirectory::write, "global"},
        {"NonAsciiLettersInAnyCase", L"images/\u00E4pfel.png", StreamDirectory::data, "apples"},
        {"DotDotWithinTheProject", L"images/bg/../bg/room.png", StreamDirectory::data, "room"},
        {"DataDotDotToTheProjectTop", L"../config/settings.xml", StreamDirectory::data, "settings"},
        {"EmptyFileReadsAsMissing", L"images/empty.png", StreamDirectory::data, ""},
        {"Missing", L"images/none.png", StreamDirectory::data, ""},
        {"FolderIsNoFile", L"images/bg/", StreamDirectory::data, ""},
        {"DotDotOutOfTheProject", L"../write/savedata/global0.mcdat", StreamDirectory::read, ""},
        {"DotDotOutOfTheWriteDirectory", L"../project/config/settings.xml", StreamDirectory::write, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader.read_file_bytes(NFilepath(c.path), c.directory), c.bytes);
    }
}

TEST_F(StreamLoadMgrTest, WritesAndRemovalsUseTheSpellingOnDisk) {
    project.Write("Config/settings.xml", "old", Where::write);
    CStreamLoadMgr loader(1);
    ASSERT_TRUE(InitOn(loader));

    // Must overwrite Config/settings.xml; a second folder in the asked spelling would show up in
    // the listing below.
    EXPECT_TRUE(loader.WriteFile(NFilepath(L"config/settings.xml"), StreamDirectory::write, "new"));
    // The folder keeps its spelling on disk, while the name of the new file ends in lower case:
    // SaveData/slot1.xml.
    EXPECT_TRUE(loader.WriteFile(NFilepath(L"/savedata/Slot1.xml"), StreamDirectory::write, "slot"));
    EXPECT_FALSE(loader.WriteFile(NFilepath(L"/nofolder/a.txt"), StreamDirectory::write, "x")) << "no folder is made";
    EXPECT_FALSE(loader.WriteFile(NFilepath(L"/../escape.txt"), StreamDirectory::write, "x"));
    EXPECT_EQ(project.List(Where::write), (std::vector<std::string>{"Config/", "Config/settings.xml", "SaveData/",
                                                                    "SaveData/slot1.xml", "Screenshots/"}));
    EXPECT_EQ(project.Read("Config/settings.xml", Where::write), "new");

    // The cases run in order on the same folder, and the last depends on the one before: /config/
    // can go only once its settings file is gone. A folder that still has content is refused, as
    // /savedata/ shows.
    struct Case {
        const char* name;
        const wchar_t* path;
        bool removed;
    } const cases[] = {
        {"EmptyPath", L"", false},
        {"Top", L"/", false},
        {"Missing", L"/savedata/none.xml", false},
        {"FolderNotEmpty", L"/savedata/", false},
        {"OutOfTheDirectory", L"/../project", false},
        {"FileInAnotherCase", L"/CONFIG/SETTINGS.xml", true},
        {"EmptyFolder", L"/config/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loader.RemoveFile(NFilepath(c.path), StreamDirectory::write), c.removed);
    }
    EXPECT_EQ(project.List(Where::write),
              (std::vector<std::string>{"SaveData/", "SaveData/slot1.xml", "Screenshots/"}));
    // The path "/../project" names this folder, which lies next to the write folder, so it must
    // have survived the removals.
    EXPECT_TRUE(project.Exists("", Where::project));
}

TEST_F(StreamLoadMgrTest, WhatWasFoundIsForgottenAfterTheLoaderRemoves) {
    project.Write("Saves/a.txt", "one", Where::write);
    CStreamLoadMgr loader(1);
    ASSERT_TRUE(InitOn(loader));
    // This first read lets the loader learn the spelling Saves/a.txt.
    EXPECT_EQ(loader.read_file_bytes(NFilepath(L"saves/a.txt"), StreamDirectory::write), "one");
    EXPECT_TRUE(loader.RemoveFile(NFilepath(L"saves/a.txt"), StreamDirectory::write));
    EXPECT_TRUE(loader.RemoveFile(NFilepath(L"saves/"), StreamDirectory::write));
    // Written behind the loader's back in another spelling. If it still relied on the old names,
    // it would look for Saves/a.txt and read nothing.
    project.Write("SAVES/A.TXT", "two", Where::write);
    EXPECT_EQ(loader.read_file_bytes(NFilepath(L"saves/a.txt"), StreamDirectory::write), "two");
}

TEST_F(StreamLoadMgrTest, UnknownDirectoryKindIsAFailedCheck) {
    CStreamLoadMgr loader(1);
    ASSERT_TRUE(InitOn(loader));
    Logged();
    // A value outside the enum gives an empty prefix and a logged check, not a crash.
    EXPECT_EQ(loader.get_filepath_prefix(static_cast<StreamDirectory>(7)), L"");
    const std::wstring logged = Logged();
    EXPECT_TRUE(Contains(logged, L"FAILED CHECK: false \n\nFILE: ")) << NHelper::wideToUtf8(logged);
    // The expected text includes the check's place in its source file, so edits above that check
    // change this string.
    EXPECT_TRUE(Contains(logged,
                         L"Code/88.Managers/ResourceMgrs/00/StreamLoadMgr_io.cpp \nLINE: 136 \n"
                         L"FUNCTION:get_filepath_prefix\n"));
}

TEST_F(StreamLoadMgrTest, DirectoriesTheLoaderFindsItself) {
    // Outside gameplay both directories fall back to the executable's folder.
    CoreHelper::CoreVars().gameplaymode = false;
    const std::string executable = platform::ExecutablePath().value_or("");
    // Keeps the last slash: "/opt/t/run" gives "/opt/t/". Without any slash, npos + 1 wraps to 0
    // and the folder is empty.
    const std::wstring folder = NHelper::utf8ToWide(executable.substr(0, executable.rfind('/') + 1));
    EXPECT_EQ(base_executable_location(), folder);
    // The call above logs a line of its own, which must not count in the comparison at the end.
    Logged();

    CStreamLoadMgr loader(1);
    EXPECT_EQ(loader.GetReadDirectory(), folder);
    EXPECT_EQ(loader.GetWriteDirectory(), folder);
    // Asked a second time to show that the answer is kept: the log below holds one search for each
    // directory, not two for this one.
    EXPECT_EQ(loader.GetReadDirectory(), folder);
    const std::wstring line = L"base_executable_location filepath: " + NHelper::utf8ToWide(executable) + L"\n";
    EXPECT_EQ(Logged(), line + L"GetReadDirectory: " + folder + L"\n" + line + L"GetWriteDirectory: " + folder + L"\n");
}

TEST_F(StreamLoadMgrTest, DataDirectoryIsFixedForTheProcess) {
    // A copy, since the loader it comes from ends with the block.
    tstring first;
    {
        CStreamLoadMgr loader(1);
        ASSERT_TRUE(InitOn(loader));
        first = loader.GetDataDirectory();
    }
    EXPECT_EQ(first, project.ReadDirectory() + L"Data/");
    CStreamLoadMgr other(1);
    // Worked out afresh, this read directory would give ".../Data/Images/Data/", so an unchanged
    // answer shows that the first one was kept. Whether Init succeeds does not matter here.
    std::ignore = other.Init(project.ReadDirectory() + L"Data/Images/", project.WriteDirectory());
    EXPECT_EQ(other.GetDataDirectory(), first);
}

// The data directory belongs to the process state: a test that starts the process state
// over gives its project a data directory of its own.
TEST(StreamLoadMgrProcess, DataDirectoryStartsOverWithTheProcessState) {
    const TempProject project;
    const auto dataDirectoryAfterAReset = [&project](const tstring& readDirectory) {
        // Must come before the loader asks for its data directory, or the answer of the previous
        // call would be given again.
        platform::ProcessState::Reset();
        const test::LogCapture quiet;
        CStreamLoadMgr loader(1);
        std::ignore = loader.Init(readDirectory, project.WriteDirectory());
        // Returned as a string of its own, because the loader ends with this call.
        return tstring(loader.GetDataDirectory());
    };
    EXPECT_EQ(dataDirectoryAfterAReset(project.ReadDirectory()), project.ReadDirectory() + L"Data/");
    const tstring other = project.ReadDirectory() + L"Data/Images/";
    EXPECT_EQ(dataDirectoryAfterAReset(other), other + L"Data/");
    // The next test of this process finds its own data directory again.
    platform::ProcessState::Reset();
}

TEST_F(StreamLoadMgrTest, PerUserFolderOfTheProject) {
    const ScopedDataHome home(project.Path("home"));
    // The path comes back with a trailing slash, and asking for it also makes the folder.
    EXPECT_EQ(pref_path_location(L"mygame"), project.ReadDirectory() + L"home/Tandrel/mygame/");
    EXPECT_TRUE(project.Exists("home/Tandrel/mygame"));
}

// In the running game the project's settings choose between the executable's folder and
// the per-user folder, which is made in either case.
TEST_F(StreamLoadMgrTest, TheSettingsChooseTheWriteDirectoryInTheGame) {
    struct Case {
        const char* name;
        // The element put into the project's settings file. Type 1 picks the per-user folder; 0 or
        // no type picks the executable's. In 256 the low eight bits are all clear, so it acts as
        // 0.
        const char* settings;
        bool perUser;
    } const cases[] = {
        {"PerUser", R"(<Settings writeDirectoryType="1" sysProjectFolder="mygame"/>)", true},
        {"Executable", R"(<Settings writeDirectoryType="0" sysProjectFolder="mygame"/>)", false},
        {"OnlyTheLowBitsCount", R"(<Settings writeDirectoryType="256" sysProjectFolder="mygame"/>)", false},
        {"TypeMissing", R"(<Settings sysProjectFolder="mygame"/>)", false},
    };
    const ScopedDataHome home(project.Path("home"));
    // Init makes its folders in the executable's folder too: the ones it adds there go again.
    const std::filesystem::path executableFolder = NHelper::wideToUtf8(base_executable_location());
    // Collected before the first Init, so that folders which were already there are not removed at
    // the end.
    std::vector<std::filesystem::path> added;
    for (const char* folder : {"SaveData", "Screenshots", "Config"}) {
        if (!std::filesystem::exists(executableFolder / folder)) added.push_back(executableFolder / folder);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed for each case, so that finding the per-user folder below proves that this round
        // made it.
        project.Remove("home");
        project.Write("Config/settings.xml", std::string("<Vantrelle>") + c.settings + "</Vantrelle>");
        // The settings file has just been rewritten, and answers remembered from the previous case
        // would hide the change.
        NHelperXML::ForgetRememberedAnswers();
        // A new loader for each case: once a write directory is set, it would not be looked for
        // again.
        CStreamLoadMgr::Create(std::uint8_t{1});
        // The empty second argument leaves the write directory for the loader to find; the read
        // directory is given.
        EXPECT_TRUE(CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), L""));
        EXPECT_EQ(CStreamLoadMgr::GetInstance().GetWriteDirectory(),
                  c.perUser ? project.ReadDirectory() + L"home/Tandrel/mygame/" : base_executable_location());
        EXPECT_TRUE(project.Exists("home/Tandrel/mygame"));
        CStreamLoadMgr::Destroy();
    }
    // Later tests in this process must not get answers from this project's settings.
    NHelperXML::ForgetRememberedAnswers();
    std::error_code ignored;
    // Removes a folder only if it is empty, and the error code keeps a refusal from throwing, so a
    // folder that has gained content stays.
    for (const auto& folder : added) std::filesystem::remove(folder, ignored);
}

}  // namespace
}  // namespace tdl
