#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Files/FileSystem.h"
#include "support/ConverterRun.h"
#include "support/PlayerRun.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using test::ConverterRun;
using test::TempProject;
using Lines = std::vector<std::string>;

const Lines kBothComplete{"converting directory: Scripts/", "complete", "converting directory: Plugins/", "complete"};

// One file of the fixture project: where it lies under Data/, what it holds before the
// run and what the run must leave there, byte for byte.
struct FileCase {
    const char* name;
    std::string path;
    std::string before;
    std::string after;
};

const FileCase kFileCases[] = {
    {"LinesEndedByLineFeeds", "Scripts/lf.txt", "背景 a b\n移動 c d\n", "bg a b\nmove c d\n"},
    {"CarriageReturnLineFeedsBecomeLineFeeds", "Scripts/crlf.txt", "背景 a b\r\n移動 c d\r\n", "bg a b\nmove c d\n"},
    {"EmptyFileStaysEmpty", "Scripts/empty.txt", "", ""},
    {"LastLineWithoutLineEndGetsNone", "Scripts/no_end.txt", "背景 a b\n移動 c", "bg a b\nmove c"},
    {"BlankLinesKeepTheirPlace", "Scripts/blank.txt", "\n   \n\t\t\n背景 a\n\n", "\n\n\nbg a\n\n"},
    {"BlanksBetweenTokensBecomeOneSpace", "Scripts/spaces.txt", "   背景 \t a\u3000\u3000b   \n", "bg a b\n"},
    {"QuotedRunAndCommentKeepTheirSpacing", "Scripts/quoted.txt", "背景 a \"x   y\" 待機   //  note   here  \n",
     "bg a \"x   y\" wait //  note   here\n"},
    {"CommentLinesStayButAreTrimmed", "Scripts/comment.txt", "// 背景 a\n   //x  背景  \n", "// 背景 a\n//x  背景\n"},
    {"TextLineStartsTextModeUntilATilde", "Scripts/text_mode.txt", "\"Hello\n背景 a\n  移動 b\n~\n移動 c\n",
     "\"Hello\n背景 a\n  移動 b\n~\nmove c\n"},
    {"TildeAfterBlanksEndsTextModeAndIsConverted", "Scripts/tilde.txt", "\"Hi\n   ~待機 100\n背景 a\n",
     "\"Hi\n~wait 100\nbg a\n"},
    {"HyphenQuoteStartsTextMode", "Scripts/hyphen.txt", "-\"more\n背景 a\n~\n", "-\"more\n背景 a\n~\n"},
    {"BlankThenQuoteIsACommandLine", "Scripts/blank_quote.txt", " \"Hi  there\n背景 a\n", "\"Hi  there\nbg a\n"},
    {"TheArgumentAfterTheCommandIsNeverMapped", "Scripts/argument.txt", "背景 消去 待機 x 移動2\n",
     "bg 消去 wait x move2\n"},
    {"TildeAndPeriodMarksAreKept", "Scripts/marks.txt", "~背景0 a\n.背景 a\n~.背景 a\n.~背景 a\n背景 a .消去 ~待機 b\n",
     "~bg0 a\n.bg a\n~.bg a\n.~背景 a\nbg a .fadeout ~wait b\n"},
    {"OnlyTheCommandsOwnSuffixes", "Scripts/suffixes.txt", "背景0 a\n移動2 a\n背景2 a\n移動0 a\n",
     "bg0 a\nmove2 a\n背景2 a\n移動0 a\n"},
    {"AliasesAndEnglishNamesStay", "Scripts/aliases.txt",
     "tachie a\nbg a\nidou a\n移動する a\nmove2 a\nbackground0 a\n",
     "tachie a\nbg a\nidou a\n移動する a\nmove2 a\nbackground0 a\n"},
    {"ByteOrderMarkBeforeATextLine", "Scripts/bom_text.txt", "\xEF\xBB\xBF\"Hello\n背景 a\n~\n背景 b\n",
     "\"Hello\n背景 a\n~\nbg b\n"},
    {"SameTextWithoutTheMark", "Scripts/no_bom_text.txt", "\"Hello\n背景 a\n~\n背景 b\n", "\"Hello\n背景 a\n~\nbg b\n"},
    {"ByteOrderMarkBeforeACommandLine", "Scripts/bom_command.txt", "\xEF\xBB\xBF背景 a\n", "bg a\n"},
    {"CharactersAboveTheBasicPlane", "Scripts/emoji.txt", "背景 a \xF0\x9F\x98\x80\n\"\xF0\x9F\x98\x80 text\n",
     "bg a \xF0\x9F\x98\x80\n\"\xF0\x9F\x98\x80 text\n"},
    {"CarriageReturnsThatEndNoLine", "Scripts/lone_cr.txt", "\"a\rb\n~\n背景 a\rb\n背景 c\r",
     "\"a\rb\n~\nbg a\rb\nbg c"},
    {"MctFilesAreScripts", "Scripts/scene.mct", "背景 a\n", "bg a\n"},
    {"UpperCaseTxtIsCopied", "Scripts/UPPER.TXT", "背景 a\r\n", "背景 a\r\n"},
    {"UpperCaseMctIsCopied", "Scripts/UPPER.MCT", "背景 a\r\n", "背景 a\r\n"},
    {"OtherFilesAreCopiedByteForByte", "Scripts/image.png", std::string("\x89PNG\r\n\x1a\n\x00\xff\xfe", 11),
     std::string("\x89PNG\r\n\x1a\n\x00\xff\xfe", 11)},
    {"SubfoldersAreRecreated", "Scripts/sub/deeper/x.txt", "背景 a\n", "bg a\n"},
    {"FileNameThatIsNotUtf8", "Scripts/caf\xE9.txt", "背景 a\n", "bg a\n"},
    {"PluginsAreConverted", "Plugins/effects/p.txt", "消去 a 100\n", "fadeout a 100\n"},
};

// A suite whose cases all look at one project, made by `Prepare` beside the settings and
// the command file, that the converter ran on once.
template <typename Case, void (*Prepare)(const TempProject&)>
class OneRunTest : public testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() {
        _project = std::make_unique<TempProject>();
        test::WriteSettingsAndCommandFile(*_project);
        Prepare(*_project);
        _run = test::RunConverter(*_project);
    }
    static void TearDownTestSuite() { _project.reset(); }

    static inline std::unique_ptr<TempProject> _project;
    static inline ConverterRun _run;
};

void WriteFileCases(const TempProject& project) {
    for (const FileCase& c : kFileCases) project.Write("Data/" + c.path, c.before);
}

class ConvertedFilesTest : public OneRunTest<FileCase, WriteFileCases> {};

TEST_P(ConvertedFilesTest, FileHoldsTheConvertedBytesAndTheSourceIsKept) {
    const FileCase& c = GetParam();
    ASSERT_EQ(_run.exitCode, 0) << _run.output;
    ASSERT_EQ(test::ProgressLines(_run.output), kBothComplete) << _run.output;
    EXPECT_EQ(_project->Read("Data/" + c.path), c.after);
    EXPECT_EQ(_project->Read("Data/_source_" + c.path), c.before);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConvertedFilesTest, testing::ValuesIn(kFileCases),
                         [](const testing::TestParamInfo<FileCase>& test) { return test.param.name; });

class ScriptConverterTest : public testing::Test {
protected:
    ScriptConverterTest() { test::WriteSettingsAndCommandFile(_project); }

    std::string DebugLog() const { return _project.Read("debug.txt"); }

    TempProject _project;
};

TEST_F(ScriptConverterTest, ASecondRunConvertsAgainAndKeepsTheFolderAsItFoundIt) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n\"text\n~待機 1\n");
    _project.Write("Data/Plugins/p.txt", "消去 a\n");
    ASSERT_EQ(test::ProgressLines(test::RunConverter(_project).output), kBothComplete);
    const auto firstScripts = test::FilesBelow(_project, "Data/Scripts/");
    const auto firstPlugins = test::FilesBelow(_project, "Data/Plugins/");

    const ConverterRun second = test::RunConverter(_project);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(test::ProgressLines(second.output), kBothComplete);
    EXPECT_EQ(test::FilesBelow(_project, "Data/Scripts/"), firstScripts);
    EXPECT_EQ(test::FilesBelow(_project, "Data/_source_Scripts/"), firstScripts);
    EXPECT_EQ(test::FilesBelow(_project, "Data/_source_Plugins/"), firstPlugins);
    EXPECT_FALSE(_project.Exists("Data/_mod_Scripts"));
    EXPECT_FALSE(_project.Exists("Data/_mod_Plugins"));
}

// The standard error is for what an author must look at: a clean conversion leaves it
// empty (the log is in debug.txt). The standard output is the progress alone, which a build
// step reads: the managers' notes and their timings, which differ from run to run, stay off it.
TEST_F(ScriptConverterTest, ACleanConversionPrintsNoLogLine) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    _project.Write("Data/Plugins/p.txt", "消去 a\n");

    const ConverterRun run = test::RunConverter(_project);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, "converting directory: Scripts/\ncomplete\nconverting directory: Plugins/\ncomplete\n");
    EXPECT_NE(DebugLog().find("log created (d-m-y): "), std::string::npos) << DebugLog();
    EXPECT_NE(DebugLog().find("CalcTimePassed: "), std::string::npos) << DebugLog();
}

// A project without plugins is whole: its missing folder is skipped, and the run succeeds.
TEST_F(ScriptConverterTest, AMissingFolderIsSkipped) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");

    const ConverterRun run = test::RunConverter(_project);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(test::ProgressLines(run.output),
              (Lines{"converting directory: Scripts/", "complete", "converting directory: Plugins/", "skipped"}));
    EXPECT_FALSE(_project.Exists("Data/_mod_Plugins"));
    EXPECT_FALSE(_project.Exists("Data/_source_Plugins"));
    EXPECT_FALSE(_project.Exists("Data/Plugins"));
    EXPECT_NE(DebugLog().find("no script folder to convert: '../Data/Plugins'"), std::string::npos) << DebugLog();
}

// A run killed between the two moves of its swap leaves the folder only under its kept
// name: the game would have no scripts. The next run puts it back and converts it.
TEST_F(ScriptConverterTest, AKeptSourceWithoutItsFolderIsPutBackAndConverted) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    _project.Write("Data/_source_Plugins/kept.txt", "消去 a\n");

    const ConverterRun run = test::RunConverter(_project);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(test::ProgressLines(run.output), kBothComplete);
    EXPECT_EQ(_project.Read("Data/Plugins/kept.txt"), "fadeout a\n");
    EXPECT_EQ(_project.Read("Data/_source_Plugins/kept.txt"), "消去 a\n");
    EXPECT_FALSE(_project.Exists("Data/_mod_Plugins"));
    EXPECT_NE(DebugLog().find("(warning) putting '../Data/_source_Plugins' back as '../Data/Plugins': an earlier "
                              "conversion stopped between its folder moves"),
              std::string::npos)
        << DebugLog();
}

TEST_F(ScriptConverterTest, LeftoversOfAnEarlierFailedRunAreNeverSwappedIn) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    _project.Write("Data/Plugins/p.txt", "消去 a\n");
    _project.Write("Data/_mod_Scripts/leftover.txt", "old\n");
    _project.Write("Data/_mod_Scripts/main.txt", "old\n");

    EXPECT_EQ(test::ProgressLines(test::RunConverter(_project).output), kBothComplete);
    EXPECT_EQ(test::FilesBelow(_project, "Data/Scripts/"),
              (std::vector<std::pair<std::string, std::string>>{{"main.txt", "bg a\n"}}));
}

TEST_F(ScriptConverterTest, AMissingLanguageBecomesJapAndIsSaved) {
    _project.Write("Config/settings.xml",
                   "<?xml version=\"1.0\"?>\n<Vantrelle><Settings CommandFile=\"commands.xml\"/></Vantrelle>\n");
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    _project.Write("Data/Plugins/p.txt", "消去 a\n");

    const ConverterRun run = test::RunConverter(_project);
    EXPECT_EQ(test::ProgressLines(run.output), kBothComplete);
    EXPECT_EQ(run.errors,
              "(warning) Config/settings.xml: <Settings> names no lang, so the command language is 'jap', and "
              "lang=\"jap\" is written into the file\n");
    EXPECT_EQ(_project.Read("Data/Scripts/main.txt"), "bg a\n");
    EXPECT_NE(_project.Read("Config/settings.xml").find("lang=\"jap\""), std::string::npos)
        << _project.Read("Config/settings.xml");
}

// The first character read ends the wait; so does the end of the input. The command
// manager goes before the log manager, so its last words are in debug.txt, not in the
// progress.
TEST_F(ScriptConverterTest, OneCharacterOfInputEndsTheWait) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    _project.Write("Data/Plugins/p.txt", "消去 a\n");
    const ConverterRun run = test::RunConverter(_project, "\nmore input that is never read\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(test::ProgressLines(run.output), kBothComplete);
    EXPECT_NE(DebugLog().find("[~CCommandMgr] DESTRUCTION COMPLETE"), std::string::npos) << DebugLog();
}

// A folder that fails: what the project holds before the run (all of it must stay as it
// is) and the text debug.txt must hold. The exit code says that a folder failed, so that a
// build step stops.
struct FailedFolderCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* logged;
    // A file past the bound of a file read whole, made sparse: its size is all there is.
    const char* oversized = nullptr;
};

void PrintTo(const FailedFolderCase& c, std::ostream* out) { *out << c.name; }

constexpr int kExitFolderFailed = 1;
constexpr off_t kOversizedBytes = static_cast<off_t>(platform::kMostWholeFileBytes + 1);

const FailedFolderCase kFailedFolders[] = {
    // A file that is not UTF-8 would otherwise come out cut at its first bad byte.
    {"AFileThatIsNotUtf8",
     {{"Data/Scripts/good.txt", "背景 a\n"}, {"Data/Scripts/bad.txt", "背景 a\n\xC3\x28 broken\n背景 b\n"}},
     "the script file '../Data/Scripts/bad.txt' is not valid UTF-8 (byte 9: "},
    // Saved as UTF-16, little or big endian: one message says so, not one for its first byte.
    {"AFileSavedAsUtf16",
     {{"Data/Scripts/good.txt", "背景 a\n"}, {"Data/Scripts/wide.txt", std::string("\xFF\xFEx\0 \0a\0\n\0", 10)}},
     "the script file '../Data/Scripts/wide.txt' is UTF-16 (it starts with the bytes FF FE) and is not read: save "
     "it as UTF-8"},
    {"AFileSavedAsBigEndianUtf16",
     {{"Data/Scripts/wide.txt", std::string("\xFE\xFF\0x\0 \0a\0\n", 10)}},
     "the script file '../Data/Scripts/wide.txt' is UTF-16 (it starts with the bytes FE FF) and is not read: save "
     "it as UTF-8"},
    // A name that is not UTF-8 is shown with its bytes, never as a text put in its place.
    {"AFileThatIsNotUtf8UnderANameThatIsNotUtf8",
     {{"Data/Scripts/caf\xE9.txt", "\xE9t\xE9\n"}},
     "the script file '../Data/Scripts/caf\\xE9.txt' is not valid UTF-8 (byte 0: "},
    // The converted tree is built under a name the project may use for a file of its own.
    {"AFileWhereTheConvertedTreeGoes",
     {{"Data/Scripts/main.txt", "背景 a\n"}, {"Data/_mod_Scripts", "the project's own file\n"}},
     "cannot create the folder '../Data/_mod_Scripts': "},
    // Refused by its size, before any of it is read.
    {"AScriptPastTheSizeBound",
     {{"Data/Scripts/main.txt", "背景 a\n"}},
     "cannot read the script file '../Data/Scripts/huge.txt'",
     "Data/Scripts/huge.txt"},
    {"AnotherFilePastTheSizeBound",
     {{"Data/Scripts/main.txt", "背景 a\n"}},
     "cannot read the file '../Data/Scripts/huge.png'",
     "Data/Scripts/huge.png"},
};

class ScriptConverterFailedFolderTest : public ScriptConverterTest,
                                        public testing::WithParamInterface<FailedFolderCase> {};

TEST_P(ScriptConverterFailedFolderTest, KeepsItsFilesAndTheNextIsStillConverted) {
    for (const auto& [path, bytes] : GetParam().files) _project.Write(path, bytes);
    if (GetParam().oversized) {
        _project.Write(GetParam().oversized, "");
        ASSERT_EQ(::truncate(_project.Path(GetParam().oversized).c_str(), kOversizedBytes), 0);
    }
    _project.Write("Data/Plugins/p.txt", "消去 a\n");

    const ConverterRun run = test::RunConverter(_project);
    EXPECT_EQ(run.exitCode, kExitFolderFailed);
    EXPECT_EQ(test::ProgressLines(run.output),
              (Lines{"converting directory: Scripts/", "failed", "converting directory: Plugins/", "complete"}));
    bool convertedTreeIsTheProjects = false;
    for (const auto& [path, bytes] : GetParam().files) {
        EXPECT_EQ(_project.Read(path), bytes) << path;
        convertedTreeIsTheProjects = convertedTreeIsTheProjects || path == "Data/_mod_Scripts";
    }
    if (GetParam().oversized) {
        struct stat info {};
        EXPECT_EQ(::stat(_project.Path(GetParam().oversized).c_str(), &info), 0);
        EXPECT_EQ(info.st_size, kOversizedBytes);
    }
    EXPECT_EQ(_project.Exists("Data/_mod_Scripts"), convertedTreeIsTheProjects) << "no half-built tree stays";
    EXPECT_FALSE(_project.Exists("Data/_source_Scripts"));
    EXPECT_EQ(_project.Read("Data/Plugins/p.txt"), "fadeout a\n");
    EXPECT_NE(DebugLog().find(GetParam().logged), std::string::npos) << DebugLog();
    EXPECT_NE(run.errors.find(GetParam().logged), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(GetParam().logged), run.errors.rfind(GetParam().logged)) << "said once";
    EXPECT_EQ(run.errors.find("invalid_string"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find('\0'), std::string::npos) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptConverterFailedFolderTest, testing::ValuesIn(kFailedFolders),
                         [](const testing::TestParamInfo<FailedFolderCase>& test) { return test.param.name; });

// An entry of a script folder that is neither a file nor a folder. The converter reads none
// of them, and its swap must take none away: each stays in the converted folder as it was
// (and in the kept source), and a warning names it. A link to a file is read through.
struct KeptEntryCase {
    const char* name;
    const char* path;  // under Data/
    void (*make)(const std::string& path);
    const char* kind;  // what the warning calls it; null for an entry that is converted
};

void PrintTo(const KeptEntryCase& c, std::ostream* out) { *out << c.path; }

void MakeLink(const char* to, const std::string& path) { ASSERT_EQ(::symlink(to, path.c_str()), 0) << path; }

const KeptEntryCase kKeptEntries[] = {
    {"ANamedPipe", "Scripts/sub/pipe.txt", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
     "a named pipe"},
    {"ALinkToADevice", "Scripts/null.txt", [](const std::string& path) { MakeLink("/dev/null", path); },
     "a link to a device"},
    {"ALinkToNothing", "Scripts/gone.txt", [](const std::string& path) { MakeLink("nowhere.txt", path); },
     "a link to nothing"},
    // Its files lie outside the folder: they are not the converter's.
    {"ALinkToAFolder", "Plugins/shared", [](const std::string& path) { MakeLink("../../Shared", path); },
     "a link to a folder"},
    {"ALinkToAScript", "Scripts/linked.txt", [](const std::string& path) { MakeLink("main.txt", path); }, nullptr},
};

void MakeKeptEntries(const TempProject& project) {
    project.Write("Data/Scripts/main.txt", "背景 a\n");
    project.Write("Data/Plugins/p.txt", "消去 a\n");
    project.Write("Data/Scripts/sub/s.txt", "背景 b\n");
    project.Write("Shared/s.txt", "背景 c\n");
    for (const KeptEntryCase& c : kKeptEntries) c.make(project.Path("Data/" + std::string(c.path)));
}

class KeptEntriesTest : public OneRunTest<KeptEntryCase, MakeKeptEntries> {
protected:
    // The entry itself, a link not followed; its kind bits and, for a link, its text.
    static std::pair<mode_t, std::string> EntryAt(const std::string& path) {
        struct stat info {};
        if (::lstat(_project->Path(path).c_str(), &info) != 0) return {0, "missing"};
        std::string text(256, '\0');
        const ssize_t length = ::readlink(_project->Path(path).c_str(), text.data(), text.size());
        text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
        return {info.st_mode & S_IFMT, text};
    }
};

TEST_P(KeptEntriesTest, StaysInTheConvertedFolderAndIsNamed) {
    const KeptEntryCase& c = GetParam();
    ASSERT_EQ(_run.exitCode, 0) << _run.errors;
    ASSERT_EQ(test::ProgressLines(_run.output), kBothComplete) << _run.output;
    EXPECT_EQ(_project->Read("Data/Scripts/main.txt"), "bg a\n");
    EXPECT_EQ(_project->Read("Data/Scripts/sub/s.txt"), "bg b\n");
    EXPECT_EQ(_project->Read("Data/Plugins/p.txt"), "fadeout a\n");

    const std::string path = "Data/" + std::string(c.path);
    const std::string warning = "(warning) '../" + path + "' is ";
    if (c.kind) {
        EXPECT_EQ(EntryAt(path), EntryAt("Data/_source_" + std::string(c.path)));
        EXPECT_NE(_run.errors.find(warning + c.kind + ": it is left in place, not converted\n"), std::string::npos)
            << _run.errors;
    } else {
        EXPECT_EQ(_project->Read(path), "bg a\n");
        EXPECT_EQ(_run.errors.find(warning), std::string::npos) << _run.errors;
    }
    EXPECT_EQ(_project->Read("Shared/s.txt"), "背景 c\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, KeptEntriesTest, testing::ValuesIn(kKeptEntries),
                         [](const testing::TestParamInfo<KeptEntryCase>& test) { return test.param.name; });

// A project the converter cannot start on. The author is told in one sentence, alone on the
// standard error, which file is wrong and how; what led to it (failed checks among them) is
// in debug.txt when a log was written.
struct StartFailureCase {
    const char* name;
    void (*prepare)(const TempProject& project);
    const char* shown;     // the standard error, whole
    const char* logged;    // a text debug.txt must hold; null when no log file is written
    const char* sentence;  // what the start-up tells the author, in debug.txt; null for nothing
};

const StartFailureCase kStartFailures[] = {
    {"SettingsFileEmpty", [](const TempProject& project) { project.Write("Config/settings.xml", ""); },
     "Config/settings.xml is empty\n", nullptr, nullptr},
    {"SettingsFileDoesNotParse",
     [](const TempProject& project) {
         project.Write("Config/settings.xml", "<Vantrelle><Settings lang=\"jap\" CommandFile=\"commands.xml\">");
     },
     "Config/settings.xml is not valid XML: Start-end tags mismatch: <Settings> opened at line 1, column 12 is not "
     "closed (at line 1, column 59, byte 58)\n",
     nullptr, nullptr},
    {"NoCommandFileSetting",
     [](const TempProject& project) {
         project.Write("Config/settings.xml", "<Vantrelle><Settings lang=\"jap\"/></Vantrelle>");
     },
     "Config/settings.xml: no CommandFile attribute on <Settings>\n", "FAILED CHECK: stream \r\n",
     "Config/settings.xml: no CommandFile attribute on <Settings>"},
    {"CommandFileMissing", [](const TempProject& project) { project.Remove("Config/commands.xml"); },
     "Config/commands.xml does not exist (named by CommandFile in Config/settings.xml)\n", "FAILED CHECK: stream \r\n",
     "Config/commands.xml does not exist (named by CommandFile in Config/settings.xml)"},
    {"CommandFileEmpty", [](const TempProject& project) { project.Write("Config/commands.xml", ""); },
     "Config/commands.xml is empty\n", "FAILED CHECK: stream \r\n", "Config/commands.xml is empty"},
    {"CommandFileDoesNotParse",
     [](const TempProject& project) { project.Write("Config/commands.xml", "<ScriptStrings><Commands>"); },
     "Config/commands.xml is not valid XML: Start-end tags mismatch: <Commands> opened at line 1, column 16 is not "
     "closed (at line 1, column 25, byte 24)\n",
     "Config/commands.xml is not valid XML: ", nullptr},
    {"CommandFileTooLarge",
     [](const TempProject& project) {
         project.Write("Config/commands.xml", "<ScriptStrings/>" + std::string((64 << 20) - 15, ' '));
     },
     "Config/commands.xml is too large: 67108865 bytes (at most 67108864)\n",
     "Config/commands.xml is too large: 67108865 bytes (at most 67108864)", nullptr},
    // Refused by its size alone: read first, it took 8 GB and minutes.
    {"CommandFileOfEightGiB",
     [](const TempProject& project) {
         project.Write("Config/commands.xml", "");
         ASSERT_EQ(::truncate(project.Path("Config/commands.xml").c_str(), off_t{8} << 30), 0);
     },
     "Config/commands.xml is too large: 8589934592 bytes (at most 67108864)\n",
     "Config/commands.xml is too large: 8589934592 bytes (at most 67108864)", nullptr},
    {"CommandFileHasAnUnknownType",
     [](const TempProject& project) {
         project.Write("Config/commands.xml",
                       "<ScriptStrings><Keywords><Types><Type name=\"all\"/><Type name=\"backlog\"/>"
                       "<Type name=\"camera\"/><Type name=\"sprite\"/></Types></Keywords></ScriptStrings>");
     },
     "Config/commands.xml: <Types> names 'sprite', which is no type word (the type words are all, backlog, camera "
     "and the English names of the commands that create objects)\n",
     "FAILED CHECK: _data.typeStringMap.size() == _data.typeMap.size() \r\n",
     "Config/commands.xml: <Types> names 'sprite', which is no type word"},
    // The loader has no sentence of its own: its error line tells.
    {"WriteDirectoryFailsItsWriteTest", [](const TempProject& project) { project.MakeFolder("tdl_write_check.png"); },
     "CStreamLoadMgr init. write test failed\n", nullptr, nullptr},
};

class ScriptConverterStartTest : public ScriptConverterTest, public testing::WithParamInterface<StartFailureCase> {};

TEST_P(ScriptConverterStartTest, EndsWithMinusOneAndConvertsNothing) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    GetParam().prepare(_project);

    const ConverterRun run = test::RunConverter(_project);
    EXPECT_EQ(run.exitCode, 255);
    EXPECT_EQ(run.errors, GetParam().shown);
    EXPECT_EQ(test::ProgressLines(run.output), Lines{}) << run.output;
    EXPECT_EQ(_project.Read("Data/Scripts/main.txt"), "背景 a\n");
    EXPECT_FALSE(_project.Exists("Data/_mod_Scripts"));
    if (GetParam().logged) {
        EXPECT_NE(DebugLog().find(GetParam().logged), std::string::npos) << DebugLog();
    } else {
        EXPECT_FALSE(_project.Exists("debug.txt"));
    }
    if (GetParam().sentence) {
        EXPECT_NE(DebugLog().find(GetParam().sentence), std::string::npos) << DebugLog();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptConverterStartTest, testing::ValuesIn(kStartFailures),
                         [](const testing::TestParamInfo<StartFailureCase>& test) { return test.param.name; });

// Started where the folder above holds no settings file (a game's Data/Scripts/, or a project
// without its settings), the converter names the folder it looked in, creates nothing, not
// even its log, and ends with -1.
TEST_F(ScriptConverterTest, AFolderWithoutASettingsFileIsNamedAndLeftAsItWas) {
    _project.Write("Data/Scripts/main.txt", "背景 a\n");
    const struct {
        const char* name;
        const char* startedIn;
        const char* lookedIn;
        bool removeSettings;
    } cases[] = {
        {"AGamesScriptFolder", "Data/Scripts/", "Data/", false},
        {"AProjectWithoutSettings", "tools/", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.removeSettings) _project.Remove("Config/settings.xml");
        _project.MakeFolder(c.startedIn);
        const std::vector<std::string> before = _project.List();
        const ConverterRun run = test::RunConverter(_project, "", c.startedIn);
        EXPECT_EQ(run.exitCode, 255);
        const std::string folder = platform::WithSlash(platform::RealPath(_project.Path(c.lookedIn)).value_or(""));
        EXPECT_EQ(run.errors, "'" + folder +
                                  "' has no settings file (Config/settings.xml): tdl-convert converts the project "
                                  "one folder above the one it is started in\n");
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(_project.List(), before);
    }
}

// Beside a settings file the engine cannot use, the converter says what is wrong with it
// and creates nothing, not even its log: the settings are read from the disk first, and
// only a regular file is read (a pipe would keep it waiting for a writer, a device give
// bytes without end or none).
TEST(ScriptConverterSettings, AFileItCannotUseIsNamedAndNothingIsCreated) {
    const struct {
        const char* name;
        void (*prepare)(const TempProject& project);
        const char* shown;
    } cases[] = {
        {"ALooseSettingsFileOfAnotherProgram",
         [](const TempProject& project) {
             project.Remove("Config");
             project.Write("settings.xml", "<config><value/></config>");
         },
         "settings.xml: the root element is <config>, not <Vantrelle>\n"},
        {"AnEmptySettingsFile", [](const TempProject& project) { project.Write("Config/settings.xml", ""); },
         "Config/settings.xml is empty\n"},
        {"ANamedPipe",
         [](const TempProject& project) {
             project.Remove("Config/settings.xml");
             ASSERT_EQ(::mkfifo(project.Path("Config/settings.xml").c_str(), 0644), 0);
         },
         "Config/settings.xml is a named pipe, not a file\n"},
        {"ALinkToADevice",
         [](const TempProject& project) {
             project.Remove("Config/settings.xml");
             ASSERT_EQ(::symlink("/dev/zero", project.Path("Config/settings.xml").c_str()), 0);
         },
         "Config/settings.xml is a device, not a file\n"},
        {"AFolder",
         [](const TempProject& project) {
             project.Remove("Config/settings.xml");
             project.MakeFolder("Config/settings.xml");
         },
         "Config/settings.xml is a folder, not a file\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject project;
        test::WriteSettingsAndCommandFile(project);
        project.Write("Data/Scripts/main.txt", "背景 a\n");
        c.prepare(project);
        project.MakeFolder("tools");
        const std::vector<std::string> before = project.List();

        const ConverterRun run = test::RunConverter(project);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.errors, c.shown);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(project.List(), before);
    }
}

// Something else than a file where a file of the start-up should be. The player and the
// converter start from the same two files and name what stands there in the same sentence,
// read without waiting for a writer or reading a device.
TEST(StartupFilesThatAreNoFiles, ThePlayerAndTheConverterSayWhatStandsThere) {
    const auto pipe = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); };
    const auto device = [](const std::string& path) { ASSERT_EQ(::symlink("/dev/zero", path.c_str()), 0); };
    const auto folder = [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); };
    const struct {
        const char* name;
        const char* file;
        void (*make)(const std::string& path);
        std::string sentence;
    } cases[] = {
        {"SettingsANamedPipe", "Config/settings.xml", pipe, "Config/settings.xml is a named pipe, not a file"},
        {"SettingsALinkToADevice", "Config/settings.xml", device, "Config/settings.xml is a device, not a file"},
        {"CommandFileANamedPipe", "Config/commands.xml", pipe, "Config/commands.xml is a named pipe, not a file"},
        {"CommandFileALinkToADevice", "Config/commands.xml", device, "Config/commands.xml is a device, not a file"},
        {"CommandFileAFolder", "Config/commands.xml", folder, "Config/commands.xml is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempProject project;
        test::WriteSettingsAndCommandFile(project);
        project.Write("Config/settings.xml",
                      "<Vantrelle><Settings lang=\"jap\" CommandFile=\"commands.xml\" InitialScript=\"main.txt\" "
                      "Width=\"64\" Height=\"48\"/></Vantrelle>\n");
        project.Write("Data/Scripts/main.txt", "背景 a\n");
        project.Remove(c.file);
        c.make(project.Path(c.file));

        const ConverterRun converted = test::RunConverter(project);
        EXPECT_EQ(converted.exitCode, 255);
        EXPECT_EQ(converted.errors, c.sentence + "\n");
        EXPECT_EQ(project.Read("Data/Scripts/main.txt"), "背景 a\n");

        const test::PlayerRun played = test::RunPlayerForErrors({project.Path(""), "--headless", "--frames", "3"});
        EXPECT_EQ(played.exitCode, 1);
        EXPECT_TRUE(played.output.starts_with("tdl-player: the engine did not start: " + c.sentence + "; "))
            << played.output;
    }
}

}  // namespace
}  // namespace tdl
