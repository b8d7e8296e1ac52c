/*
 * Tests how the log manager starts from a loader and its settings, what it writes to debug.txt,
 * and what its close adds. A test usually writes settings into a temporary project, starts the
 * loader, creates the log manager from it and logs some entries. Entries are written by another
 * thread, so a test calls Flush or Destroy before it reads the file. Settings answers and core
 * variables outlive a single test, so they are reset around each one.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <thread>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "Platform/Debug/OutputChannel.h"
#include "support/LogCapture.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using test::TempProject;
constexpr auto kWrite = TempProject::Where::write;

// A project with its loader; each test creates the log manager the way the engine does.
class LogMgrInitTest : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        NHelperXML::ForgetRememberedAnswers();
    }
    // The log manager goes before the loader it was created from. The Exists checks are needed
    // because several tests destroy the log manager themselves, or both.
    void TearDown() override {
        if (CLogMgr::Exists()) CLogMgr::Destroy();
        if (CStreamLoadMgr::Exists()) CStreamLoadMgr::Destroy();
        NHelperXML::ForgetRememberedAnswers();
        CoreHelper::CoreVars(true);
    }
    // Null settings leave the project without a settings file. The helper returns void because
    // ASSERT_TRUE needs that, and a failure there leaves this helper but not the calling test.
    void StartLoader(const char* settings) {
        if (settings != nullptr) project.Write("Config/settings.xml", settings);
        CStreamLoadMgr::Create(std::uint8_t{1});
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory()));
    }
    static CLogMgr& log() { return CLogMgr::GetInstance(); }
    std::string DebugFile() const { return project.Read("debug.txt", kWrite); }

    test::LogCapture capture;
    TempProject project;
};

TEST_F(LogMgrInitTest, DebugFileStartsWithItsHeaderAndWritesEveryEntryWithCrLf) {
    StartLoader("<Vantrelle><Settings/></Vantrelle>");
    project.Write("debug.txt", "an old log that is replaced", kWrite);
    CLogMgr::Create(CStreamLoadMgr::GetInstance());
    log().Log(L"plain", LOG_INFO, false);
    // Each newline becomes CrLf, and the one at the end is not doubled.
    log().Log(L"two\nlines\n", LOG_INFO, false);
    log().Log(L"careful", LOG_WARNING, false);
    log().Log(std::string("\xE2\x82\xAC utf-8"), LOG_ERROR, false);
    log().Log(L"only the debugger", LOG_DEBUGGER, false);
    CLogMgr::Destroy();

    const std::string path = NHelper::wideToUtf8(project.WriteDirectory()) + "debug.txt";
    // The path is put into the pattern literally: the inner replace sets a backslash before each
    // special character, so "debug.txt" becomes "debug\.txt".
    const std::regex expected(
        "log created \\(d-m-y\\): \\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d\r\n"
        "filepath: " +
        std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        " \r\n\r\n"
        "Core Version: 16\\.7\\.1\r\n"
        "Engine Usage: 0\r\n"
        "plain\r\n"
        "two\r\nlines\r\n"
        "\\(warning\\) careful\r\n"
        "\xE2\x82\xAC utf-8\r\n"
        "destroying CLogMgr\r\n");
    // regex_match must cover the whole file, so the old content or the debugger-only entry would
    // make it fail.
    EXPECT_TRUE(std::regex_match(DebugFile(), expected)) << DebugFile();
    EXPECT_NE(capture.DebuggerText().find(L"only the debugger\n"), std::wstring::npos);

    // The two settings are added, empty, and the settings saved into the write directory.
    EXPECT_EQ(project.Read("Config/settings.xml", kWrite),
              "<?xml version=\"1.0\"?>\n<Vantrelle>\n\t<Settings disableDebugLog=\"\" logDuringSkip=\"\" />\n"
              "</Vantrelle>\n");
}

TEST_F(LogMgrInitTest, DisableDebugLogLeavesTheFileAloneButNotTheDebuggerOutput) {
    struct Case {
        const char* name;
        const char* value;
        bool written;
    } const cases[] = {
        {"Empty", "", true}, {"Zero", "0", true},     {"False", "false", true},
        {"One", "1", false}, {"True", "true", false}, {"Yes", "Yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case, so that the "log created" line of an earlier case cannot
        // satisfy the check below.
        test::LogCapture local;
        // Without this, the answers remembered from the previous case would hide the new attribute
        // value.
        NHelperXML::ForgetRememberedAnswers();
        StartLoader(("<Vantrelle><Settings disableDebugLog=\"" + std::string(c.value) + "\"/></Vantrelle>").c_str());
        // A marker: if the file still reads "old" afterwards, the log manager never touched it.
        project.Write("debug.txt", "old", kWrite);
        CLogMgr::Create(CStreamLoadMgr::GetInstance());
        log().Log(L"entry", LOG_INFO, false);
        log().Flush();
        EXPECT_EQ(DebugFile() != "old", c.written);
        EXPECT_NE(local.DebuggerText().find(L"log created (d-m-y): "), std::wstring::npos);
        // The text kept in memory does not depend on the file, so the entry is there in each case.
        EXPECT_NE(log().GetLogText(false).find(L"entry\n"), std::wstring::npos);
        CLogMgr::Destroy();
        CStreamLoadMgr::Destroy();
        project.Remove("Config/settings.xml", kWrite);  // the saved copy would take precedence
    }
}

TEST_F(LogMgrInitTest, LogDuringSkipKeepsEverythingWhileTextIsSkipped) {
    struct Case {
        const char* name;
        const char* value;
        const char* written;
    } const cases[] = {
        {"Off", "", "kept error\r\n"},
        {"On", "1", "skipped info\r\n(warning) skipped warning\r\nkept error\r\n"},
    };
    HostApp app(RunMode::editor);
    CoreMgr::Create(&app);
    // Text skipping takes effect only with a story state present, and it is read on the core
    // thread, so this thread is recorded as that one below.
    CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    CoreHelper::CoreVars().runMode = RunMode::editor;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NHelperXML::ForgetRememberedAnswers();
        StartLoader(("<Vantrelle><Settings logDuringSkip=\"" + std::string(c.value) + "\"/></Vantrelle>").c_str());
        CLogMgr::Create(CStreamLoadMgr::GetInstance());
        log().Flush();
        // Taken after the flush, so that cutting off its length later leaves just the three
        // entries logged by this case.
        const std::string header = DebugFile();
        CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::skip;
        log().Log(L"skipped info", LOG_INFO, false);
        log().Log(L"skipped warning", LOG_WARNING, false);
        log().Log(L"kept error", LOG_ERROR, false);
        log().Flush();
        // Put back before the next case, whose log manager would otherwise start up while text is
        // being skipped.
        CoreHelper::SysVars().sysTextReadMethod = TextReadMethod::normal;
        EXPECT_EQ(DebugFile().substr(header.size()), c.written);
        CLogMgr::Destroy();
        CStreamLoadMgr::Destroy();
        project.Remove("Config/settings.xml", kWrite);
    }
    CoreMgr::Destroy();
}

TEST_F(LogMgrInitTest, WithoutSettingsNothingIsLogged) {
    StartLoader(nullptr);
    CLogMgr::Create(CStreamLoadMgr::GetInstance());
    // Creating the managers may already have sent something to the debugger, so the later check
    // compares with this text instead of with an empty one.
    const std::wstring beforeUse = capture.DebuggerText();
    EXPECT_FALSE(log().IsActive());
    log().Log(L"dropped", LOG_INFO, false);
    log().Log(L"dropped error", LOG_ERROR, false);
    log().Flush();
    EXPECT_EQ(log().GetLogText(false), L"");
    EXPECT_EQ(capture.DebuggerText(), beforeUse);
    EXPECT_FALSE(project.Exists("debug.txt", kWrite));
}

// The log manager reads the settings while its holder's lock is taken, and the settings
// search logs its file loads, which takes that lock: the search must hold no lock of its
// own meanwhile. Both orders run here; ThreadSanitizer (scripts/test.sh --tsan) reports
// an inversion between them.
TEST_F(LogMgrInitTest, SettingsSearchedWhileTheLogManagerExistsHoldNoLockWhileLogging) {
    StartLoader("<Vantrelle><Settings/></Vantrelle>");
    CLogMgr::Create(CStreamLoadMgr::GetInstance());
    // Creating the log manager has already looked up the settings; forgetting the answers forces a
    // real search now that the manager exists.
    NHelperXML::ForgetRememberedAnswers();
    EXPECT_EQ(NHelperXML::getConfigFile_filepath().GetText(), L"/config/settings.xml");
    log().Flush();
    // Proves that the search really logged, without which the lock order would not have been
    // exercised.
    EXPECT_NE(log().GetLogText(false).find(L"LogClockPassed: "), std::wstring::npos) << "the search logged";
}

TEST_F(LogMgrInitTest, ExplicitPathsAndAFileThatCannotBeOpened) {
    StartLoader("<Vantrelle><Settings/></Vantrelle>");
    const tstring elsewhere = project.WriteDirectory() + L"other.txt";
    CLogMgr::Create(elsewhere);
    CLogMgr::Destroy();
    EXPECT_EQ(project.Read("other.txt", kWrite).rfind("log created (d-m-y): ", 0), 0u);

    // An empty path falls back to debug.txt in the write directory.
    CLogMgr::Create(tstring());
    CLogMgr::Destroy();
    EXPECT_EQ(DebugFile().rfind("log created (d-m-y): ", 0), 0u);

    // The folder does not exist, so opening the file fails. The failure is reported on the debug
    // channel, and the log goes on in memory.
    const tstring unwritable = project.WriteDirectory() + L"no folder/debug.txt";
    CLogMgr::Create(unwritable);
    EXPECT_NE(
        capture.DebugChannel().find("\nCannot write debug file. filepath: " + NHelper::wideToUtf8(unwritable) + "\n"),
        std::string::npos)
        << capture.DebugChannel();
    log().Log(L"still kept", LOG_INFO, true);
    EXPECT_NE(log().GetLogText(false).find(L"still kept\n"), std::wstring::npos);
}

TEST_F(LogMgrInitTest, LibraryOutputOfTheCoreThreadJoinsTheNextEntry) {
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    StartLoader("<Vantrelle><Settings/></Vantrelle>");
    CLogMgr::Create(CStreamLoadMgr::GetInstance());
    log().Flush();
    // Drops the start-up entries, so the comparison below can be exact.
    log().GetLogText(true);
    platform::OutputLine(platform::OutputChannel::Debug) << "library note";
    platform::OutputLine(platform::OutputChannel::Error) << "library error";
    // The two library lines are held until this entry arrives, then written ahead of it, each in
    // its own extern block.
    log().Log(L"next", LOG_INFO, false);
    log().Flush();
    EXPECT_EQ(log().GetLogText(true),
              L"\n<<extern>>\nlibrary note\n\n"
              L"\n<<extern>>\nlibrary error\n\n"
              L"next\n");
    CLogMgr::Destroy();
    // The library's outputs are given back.
    platform::OutputLine(platform::OutputChannel::Debug) << "after";
    EXPECT_NE(capture.DebugChannel().find("after\n"), std::string::npos);
}

// The lines logged after one of millions of characters reach debug.txt, up to the close:
// the long one is cut, saying how much was left out, and the close writes what is still
// queued before it clears the queue.
TEST(LogMgrInEngine, LinesAfterAVeryLongOneReachTheFileUpToTheClose) {
    TempProject project;
    project.Write("Data/Scripts/main.txt", "lua tdLog(string.rep('x', 10000000))\nSystemLog \"after the long one\"\n");
    {
        // The runner's end closes the engine, which logs CloseEngine and finishes the file, so the
        // file is read after this block.
        test::ScriptRunner runner(project);
        ASSERT_TRUE(runner.Start(L"main.txt"));
        runner.RunUntilIdle();
    }
    const std::string log = project.Read("debug.txt", kWrite);
    // The first 65536 characters are kept, and 10000000 - 65536 = 9934464 are reported as left
    // out.
    EXPECT_NE(log.find("\r\n" + std::string(65536, 'x') + "... (9934464 of 10000000 characters left out)\r\n"),
              std::string::npos);
    const std::size_t after = log.find("after the long one");
    EXPECT_NE(after, std::string::npos);
    // Searching from the earlier match proves the order. If that match is missing, the search
    // starts at npos and fails too.
    EXPECT_NE(log.find("\r\nCloseEngine \r\n", after), std::string::npos);
}

}  // namespace
}  // namespace tdl
