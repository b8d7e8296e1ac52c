#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/ScriptConverter.h"
#include "89.Misc/HelperUtf8.h"
#include "support/ConverterRun.h"
#include "support/LogCapture.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

constexpr const char* kCommandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords><Types><Type name="all"/><Type name="backlog"/><Type name="camera"/></Types></Keywords>
  <Commands>
    <Command cmd="bg"><Name lang="jap" name="haikei"/><Name lang="eng" name="background"/></Command>
    <Command cmd="move"><Name lang="jap" name="idou"/><Name lang="kana" name="idousuru"/></Command>
    <Command cmd="wait"><Name lang="jap" name="matsu"/></Command>
  </Commands>
</ScriptStrings>)";

// The converter's functions over the names of the command manager in place.
class ScriptConverterFunctionsTest : public testing::Test {
protected:
    ScriptConverterFunctionsTest() {
        CCommandMgr::Create().BuildCommandTable();
        EXPECT_TRUE(CCommandMgr::GetInstance().ApplyCommandFile(kCommandFile, L"jap", L"Config/commands.xml"));
    }
    ~ScriptConverterFunctionsTest() override { CCommandMgr::Destroy(); }

    test::LogCapture _capture;
};

TEST_F(ScriptConverterFunctionsTest, OnlyTheCurrentNameAndItsSuffixedFormsBecomeEnglish) {
    const struct {
        const wchar_t* token;
        const wchar_t* english;
    } cases[] = {
        {L"haikei", L"bg"},         {L"haikei0", L"bg0"}, {L"idou2", L"move2"},
        {L"haikei2", L"haikei2"},   {L"idou0", L"idou0"}, {L"background", L"background"},
        {L"idousuru", L"idousuru"}, {L"bg0", L"bg0"},     {L"~matsu", L"~matsu"},
        {L"matsu ", L"matsu "},     {L"", L""},
    };
    for (const auto& c : cases) EXPECT_EQ(ToEnglishCommandToken(c.token), c.english) << c.token;
}

TEST_F(ScriptConverterFunctionsTest, ATextIsConvertedLineByLine) {
    EXPECT_EQ(ConvertScriptText(L"  haikei0   a  b\n\"text  line\nmatsu 1\n ~.matsu 2\t\nidou2 haikei matsu"),
              L"bg0 a b\n\"text  line\nmatsu 1\n~.wait 2\nmove2 haikei wait");
}

TEST_F(ScriptConverterFunctionsTest, AFileThatCannotBeOpenedGivesNothing) {
    EXPECT_EQ(ConvertScriptFile(L"/nonexistent/folder/script.txt"), std::nullopt);
}

// The folder swap stopped after its first move: either only the second move failed, or the
// process was killed there (the move back never happens). The folder must never stay
// missing for good: the next run finds it under its kept name and converts it.
struct StoppedSwapCase {
    const char* name;
    std::set<int> failingMoves;    // counted from 1
    bool folderMissingAfterwards;  // what the stopped run leaves
};

const StoppedSwapCase kStoppedSwaps[] = {
    {"SecondMoveFails", {2}, false},
    {"KilledBetweenTheMoves", {2, 3}, true},
};

ScriptConverter::FolderMove FailingMoves(std::set<int> failing) {
    return [calls = 0, failing = std::move(failing)](const std::string& from, const std::string& to) mutable {
        std::error_code error;
        if (failing.contains(++calls)) return std::make_error_code(std::errc::io_error);
        std::filesystem::rename(from, to, error);
        return error;
    };
}

TEST_F(ScriptConverterFunctionsTest, AStoppedFolderSwapIsMendedByTheNextRun) {
    for (const StoppedSwapCase& c : kStoppedSwaps) {
        SCOPED_TRACE(c.name);
        test::TempProject project;
        project.Write("Data/Scripts/main.txt", "haikei a\n");
        const tstring data = NHelper::utf8ToWide(project.Path("Data/"));

        ScriptConverter stopped = CurrentScriptConverter();
        stopped.SetFolderMove(FailingMoves(c.failingMoves));
        std::ostringstream console;
        EXPECT_EQ(stopped.ConvertScriptDirectory(data, L"Scripts/", console), ScriptConverter::FolderResult::failed);
        EXPECT_EQ(console.str().rfind("rename failed. dest_script_dir -> source_script_dir. ", 0), 0u) << console.str();
        EXPECT_EQ(project.Exists("Data/Scripts"), !c.folderMissingAfterwards);
        EXPECT_EQ(project.Exists("Data/_source_Scripts"), c.folderMissingAfterwards);
        EXPECT_FALSE(project.Exists("Data/_mod_Scripts"));

        EXPECT_EQ(CurrentScriptConverter().ConvertScriptDirectory(data, L"Scripts/", console),
                  ScriptConverter::FolderResult::converted);
        EXPECT_EQ(project.Read("Data/Scripts/main.txt"), "bg a\n");
        EXPECT_EQ(project.Read("Data/_source_Scripts/main.txt"), "haikei a\n");
        EXPECT_FALSE(project.Exists("Data/_mod_Scripts"));
        const std::string put_back = "putting '" + project.Path("Data/_source_Scripts") + "' back as '" +
                                     project.Path("Data/Scripts") +
                                     "': an earlier conversion stopped between its folder moves\n";
        EXPECT_EQ(_capture.WarningChannel().find(put_back) != std::string::npos, c.folderMissingAfterwards)
            << _capture.WarningChannel();
    }
}

// Another program writes to a script folder while the converter runs: an editor saves a
// script, a checkout creates or removes files. The converted tree holds what was read, so
// it must not take the folder's place: the folder stays as the writer left it, with the old
// kept source, the entries that changed are named, and the next run converts the newest
// text. A write that leaves the folder holding what was read changes nothing.
struct WriterCase {
    const char* name;
    void (*write)(const test::TempProject& project);
    std::vector<std::string> logged;  // the error lines, each path below the project folder
};

// Writes a new file over `path` and renames it into place, as editors save.
void SaveByRename(const test::TempProject& project, const std::string& path, const std::string& bytes) {
    project.Write(path + ".tmp", bytes);
    std::filesystem::rename(project.Path(path + ".tmp"), project.Path(path));
}

const WriterCase kWriterCases[] = {
    {"NothingWritten", [](const test::TempProject&) {}, {}},
    {"AScriptSavedUnchanged",
     [](const test::TempProject& project) { SaveByRename(project, "Data/Scripts/main.txt", "haikei a\n"); },
     {}},
    {"AFileBesideTheFolderWritten",
     [](const test::TempProject& project) { project.Write("Data/notes.txt", "x\n"); },
     {}},
    {"AScriptSaved",
     [](const test::TempProject& project) { project.Write("Data/Scripts/main.txt", "haikei a\nmatsu 1\n"); },
     {"'Data/Scripts/main.txt' changed while its folder was converted"}},
    {"AScriptSavedByRename",
     [](const test::TempProject& project) { SaveByRename(project, "Data/Scripts/sub/s.txt", "idou c\n"); },
     {"'Data/Scripts/sub/s.txt' changed while its folder was converted"}},
    // A tool that keeps modification times (a copy, an unpacked archive) leaves only the
    // time of the change itself, which no program can set.
    {"AScriptOfTheSameSizeAndModificationTime",
     [](const test::TempProject& project) {
         const std::string path = project.Path("Data/Scripts/main.txt");
         struct stat before {};
         ASSERT_EQ(::stat(path.c_str(), &before), 0);
         project.Write("Data/Scripts/main.txt", "haikei b\n");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
     },
     {"'Data/Scripts/main.txt' changed while its folder was converted"}},
    {"APictureReplaced",
     [](const test::TempProject& project) { project.Write("Data/Scripts/face.png", "new"); },
     {"'Data/Scripts/face.png' changed while its folder was converted"}},
    {"AScriptCreated",
     [](const test::TempProject& project) { project.Write("Data/Scripts/sub/new.txt", "idou d\n"); },
     {"'Data/Scripts/sub/new.txt' was created while its folder was converted"}},
    // Named by its bytes: before, the name came out as "invalid_string" among reports of
    // the failed conversion.
    {"AScriptWithANameThatIsNotUtf8Created",
     [](const test::TempProject& project) { project.Write("Data/Scripts/caf\xE9.txt", "idou d\n"); },
     {"'Data/Scripts/caf\\xE9.txt' was created while its folder was converted"}},
    {"AFolderOfScriptsCreated",
     [](const test::TempProject& project) { project.Write("Data/Scripts/chapter2/a.txt", "idou d\n"); },
     {"'Data/Scripts/chapter2' was created while its folder was converted"}},
    {"AScriptRemoved",
     [](const test::TempProject& project) { project.Remove("Data/Scripts/sub/s.txt"); },
     {"'Data/Scripts/sub/s.txt' was removed while its folder was converted"}},
    {"AScriptRenamed",
     [](const test::TempProject& project) {
         std::filesystem::rename(project.Path("Data/Scripts/main.txt"), project.Path("Data/Scripts/start.txt"));
     },
     {"'Data/Scripts/main.txt' was removed while its folder was converted",
      "'Data/Scripts/start.txt' was created while its folder was converted"}},
    // A checkout: past twenty the rest are counted.
    {"ManyScriptsCreated",
     [](const test::TempProject& project) {
         for (int i = 10; i < 35; ++i) project.Write("Data/Scripts/m" + std::to_string(i) + ".txt", "matsu 2\n");
     },
     {"'Data/Scripts/m10.txt' was created while its folder was converted",
      "'Data/Scripts/m11.txt' was created while its folder was converted",
      "'Data/Scripts/m12.txt' was created while its folder was converted",
      "'Data/Scripts/m13.txt' was created while its folder was converted",
      "'Data/Scripts/m14.txt' was created while its folder was converted",
      "'Data/Scripts/m15.txt' was created while its folder was converted",
      "'Data/Scripts/m16.txt' was created while its folder was converted",
      "'Data/Scripts/m17.txt' was created while its folder was converted",
      "'Data/Scripts/m18.txt' was created while its folder was converted",
      "'Data/Scripts/m19.txt' was created while its folder was converted",
      "'Data/Scripts/m20.txt' was created while its folder was converted",
      "'Data/Scripts/m21.txt' was created while its folder was converted",
      "'Data/Scripts/m22.txt' was created while its folder was converted",
      "'Data/Scripts/m23.txt' was created while its folder was converted",
      "'Data/Scripts/m24.txt' was created while its folder was converted",
      "'Data/Scripts/m25.txt' was created while its folder was converted",
      "'Data/Scripts/m26.txt' was created while its folder was converted",
      "'Data/Scripts/m27.txt' was created while its folder was converted",
      "'Data/Scripts/m28.txt' was created while its folder was converted",
      "'Data/Scripts/m29.txt' was created while its folder was converted",
      "5 more entries of 'Data/Scripts' changed while it was converted"}},
};

TEST_F(ScriptConverterFunctionsTest, AFolderWrittenToWhileItIsConvertedIsLeftAsTheWriterLeftIt) {
    for (const WriterCase& c : kWriterCases) {
        SCOPED_TRACE(c.name);
        test::TempProject project;
        project.Write("Data/Scripts/main.txt", "haikei a\n");
        project.Write("Data/Scripts/sub/s.txt", "idou b\n");
        project.Write("Data/Scripts/face.png", "old");
        project.Write("Data/_source_Scripts/main.txt", "an earlier run's source\n");
        const tstring data = NHelper::utf8ToWide(project.Path("Data/"));

        test::LogCapture capture;
        std::vector<std::pair<std::string, std::string>> written;
        ScriptConverter converter = CurrentScriptConverter();
        converter.SetBeforeCheck([&] {
            c.write(project);
            written = test::FilesBelow(project, "Data/");
            std::erase_if(written, [](const auto& file) { return file.first.starts_with("_mod_"); });
        });
        std::ostringstream console;
        const ScriptConverter::FolderResult result = converter.ConvertScriptDirectory(data, L"Scripts/", console);

        std::string expected;
        for (std::string line : c.logged) {
            const std::size_t path = line.find("'Data/");
            expected += line.replace(path, 1, "'" + project.Path("")) + "\n";
        }
        if (c.logged.empty()) {
            EXPECT_EQ(result, ScriptConverter::FolderResult::converted);
            EXPECT_EQ(project.Read("Data/Scripts/main.txt"), "bg a\n");
            EXPECT_EQ(project.Read("Data/_source_Scripts/main.txt"), "haikei a\n");
            EXPECT_EQ(capture.ErrorChannel(), "");
            continue;
        }
        EXPECT_EQ(result, ScriptConverter::FolderResult::failed);
        expected += "'" + project.Path("Data/Scripts") +
                    "' changed while it was converted, so it is left as it was: convert it again once nothing else "
                    "writes to it\n";
        EXPECT_EQ(capture.ErrorChannel(), expected);
        EXPECT_EQ(test::FilesBelow(project, "Data/"), written) << "every file as the writer left it";
        EXPECT_FALSE(project.Exists("Data/_mod_Scripts"));

        // Nothing the writer wrote is lost: the next run converts it and keeps it as the source.
        EXPECT_EQ(CurrentScriptConverter().ConvertScriptDirectory(data, L"Scripts/", console),
                  ScriptConverter::FolderResult::converted);
        std::vector<std::pair<std::string, std::string>> source;
        for (const auto& [path, bytes] : written) {
            if (path.starts_with("Scripts/")) source.emplace_back(path.substr(8), bytes);
        }
        EXPECT_EQ(test::FilesBelow(project, "Data/_source_Scripts/"), source);
    }
}

// A folder's files are converted by several workers. Whatever their number, a run must
// write the same files and give the same lines, in the same order, as one worker taking
// the files one after another: with bad files among many, the first bad one in the walk's
// order is reported, and nothing of the files after it.
struct WorkersCase {
    const char* name;
    int badEvery;  // every so many files is not UTF-8; 0 for none
};

const WorkersCase kWorkersCases[] = {
    {"AllFilesConverted", 0},
    {"BadFilesAmongMany", 23},
};

// 240 scripts over six folders, a few other files, and bad scripts as the case says; half
// of the bad ones have a name that is not UTF-8 either, which its report prints about.
void WriteManyScripts(const test::TempProject& project, int badEvery) {
    for (int i = 0; i < 240; ++i) {
        const std::string folder = "Data/Scripts/part" + std::to_string(i % 6) + "/";
        const std::string number = std::to_string(i);
        if (badEvery > 0 && i % badEvery == badEvery - 1) {
            const std::string name = i % 2 == 0 ? "bad" + number : "caf\xE9" + number;
            project.Write(folder + name + ".txt", "haikei a\n\xC3\x28 " + number + "\n");
            continue;
        }
        project.Write(folder + "s" + number + (i % 5 == 0 ? ".mct" : ".txt"),
                      "haikei a" + number + "\r\n\"text " + number + "\n~matsu " + number + "\nidou2 b\n");
        if (i % 40 == 0) project.Write(folder + "table" + number + ".csv", "haikei," + number + "\n");
    }
}

struct WorkersRun {
    bool converted = false;
    std::string console;
    std::string errors;
    std::string warnings;
    std::vector<std::pair<std::string, std::string>> files;  // the project's, after the run
};

WorkersRun ConvertWith(unsigned workers, const test::TempProject& project) {
    test::LogCapture capture;
    ScriptConverter converter = CurrentScriptConverter();
    converter.SetWorkerCount(workers);
    std::ostringstream console;
    WorkersRun run;
    run.converted = converter.ConvertScriptDirectory(NHelper::utf8ToWide(project.Path("Data/")), L"Scripts/",
                                                     console) == ScriptConverter::FolderResult::converted;
    run.console = console.str();
    run.errors = capture.ErrorChannel();
    run.warnings = capture.WarningChannel();
    run.files = test::FilesBelow(project, "Data/");
    return run;
}

TEST_F(ScriptConverterFunctionsTest, WorkersWriteAndReportAsOneWorkerDoes) {
    for (const WorkersCase& c : kWorkersCases) {
        SCOPED_TRACE(c.name);
        const auto project = std::make_unique<test::TempProject>();
        WriteManyScripts(*project, c.badEvery);
        const auto before = test::FilesBelow(*project, "Data/");
        const WorkersRun alone = ConvertWith(1, *project);

        EXPECT_EQ(alone.converted, c.badEvery == 0);
        if (alone.converted) {
            EXPECT_EQ(project->Read("Data/Scripts/part1/s1.txt"), "bg a1\n\"text 1\n~wait 1\nmove2 b\n");
            EXPECT_EQ(alone.errors, "");
        } else {
            // The failed folder stays as it was, and one bad file is named.
            EXPECT_EQ(alone.files, before);
            EXPECT_EQ(alone.errors.find("is not valid UTF-8"), alone.errors.rfind("is not valid UTF-8"))
                << alone.errors;
            EXPECT_NE(alone.errors.find("is not valid UTF-8"), std::string::npos) << alone.errors;
        }

        for (const unsigned workers : {2u, 3u, 8u}) {
            SCOPED_TRACE(workers);
            // A converted folder is converted again from the same files.
            if (alone.converted) {
                project->Remove("Data");
                WriteManyScripts(*project, c.badEvery);
            }
            const WorkersRun together = ConvertWith(workers, *project);
            EXPECT_EQ(together.converted, alone.converted);
            EXPECT_EQ(together.console, alone.console);
            EXPECT_EQ(together.errors, alone.errors);
            EXPECT_EQ(together.warnings, alone.warnings);
            EXPECT_EQ(together.files, alone.files);
        }
    }
}

}  // namespace
}  // namespace tdl
