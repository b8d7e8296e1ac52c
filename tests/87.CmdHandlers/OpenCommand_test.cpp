#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "89.Misc/HelperUtf8.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr auto kWrite = TempProject::Where::write;

// A fake desktop opener first on PATH: it appends its argument count and arguments, one a
// line, to the file named by TDL_OPEN_LOG and exits with TDL_OPEN_EXIT (0 when unset).
constexpr const char* kFakeOpener = R"(#!/bin/sh
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } >> "$TDL_OPEN_LOG"
exit ${TDL_OPEN_EXIT:-0}
)";

constexpr const char* kOddName = "a;b $(touch x) `touch y` 'q' c.txt";

class OpenCommandTest : public VarCommandTest {
protected:
    void SetUp() override {
        VarCommandTest::SetUp();
        project.Write("bin/xdg-open", kFakeOpener);
        ::chmod(project.Path("bin/xdg-open").c_str(), 0755);
        project.MakeFolder("nobin");
        project.Write("Data/Manual/Guide.pdf", "%PDF");
        project.Write(std::string("Data/Manual/") + kOddName, "odd");
        std::filesystem::create_symlink(project.Path("Config/settings.xml"), project.Path("Data/Manual/out.pdf"));
        _path = std::getenv("PATH") ? std::getenv("PATH") : "";
        UsePath(project.Path("bin") + ":" + _path);
        ::setenv("TDL_OPEN_LOG", project.Path("opened.txt").c_str(), 1);
    }
    void TearDown() override {
        UsePath(_path);
        ::unsetenv("TDL_OPEN_LOG");
        ::unsetenv("TDL_OPEN_EXIT");
        VarCommandTest::TearDown();
    }

    static void UsePath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }
    std::string Real(const std::string& relative) const {
        return std::filesystem::canonical(project.Path(relative)).string();
    }

    // What the opener received so far, waiting up to ten seconds for `lines` lines.
    std::string Opened(std::size_t lines) const {
        std::string text;
        for (int i = 0; i < 1000; ++i) {
            text = project.Read("opened.txt");
            if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return text;
    }

    std::string _path;
};

// Every target reaches the opener as its one argument, untouched by any shell; only an http
// or https address goes as written, anything else must be a file inside Data/.
TEST_F(OpenCommandTest, TargetsReachTheOpenerAsOneArgumentOrAreRefused) {
    struct Case {
        std::wstring line;
        std::string argument;  // empty: refused, nothing started
        std::wstring target = {};
    };
    const Case cases[] = {
        {L"open \"https://example.com/a?b=1&c=2 d\"", "https://example.com/a?b=1&c=2 d"},
        {L"open http://example.com", "http://example.com"},
        {L"open manual/guide.pdf", Real("Data/Manual/Guide.pdf")},
        {L"open \"Manual/" + NHelper::utf8ToWide(kOddName) + L"\"", Real(std::string("Data/Manual/") + kOddName)},
        {L"open HTTPS://example.com", "", L"HTTPS://example.com"},
        {L"open ftp://example.com", "", L"ftp://example.com"},
        {L"open ../Config/settings.xml", "", L"../Config/settings.xml"},
        {L"open manual/../../Config/settings.xml", "", L"manual/../../Config/settings.xml"},
        {L"open manual/out.pdf", "", L"manual/out.pdf"},
        {L"open manual/none.pdf", "", L"manual/none.pdf"},
        {L"open \"\"", "", L""},
    };
    std::size_t lines = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(NHelper::wideToUtf8(c.line));
        Messages();
        if (c.argument.empty()) {
            EXPECT_EQ(Run(c.line), R::failed);
            EXPECT_THAT(Messages(), Contains(L"could not execute: '" + c.target + L"'"));
            continue;
        }
        EXPECT_EQ(Run(c.line), R::success);
        lines += 2;
        EXPECT_THAT(Opened(lines), testing::EndsWith("1\n" + c.argument + "\n"));
    }
    const std::string opened = project.Read("opened.txt");
    EXPECT_EQ(static_cast<std::size_t>(std::count(opened.begin(), opened.end(), '\n')), lines)
        << "nothing started for a refused target";
    for (const char* made : {"x", "y", "Data/x", "Data/Manual/x"}) EXPECT_FALSE(project.Exists(made)) << made;
    EXPECT_FALSE(std::filesystem::exists("x"));
    EXPECT_FALSE(std::filesystem::exists("y"));
}

TEST_F(OpenCommandTest, WithoutAnOpenerNothingOpens) {
    UsePath(project.Path("nobin"));
    Messages();
    EXPECT_EQ(Run(L"open https://example.com"), R::failed);
    EXPECT_THAT(Messages(), Contains(L"could not execute: 'https://example.com'"));
}

// The opener may outlive the command; its failure is logged when a later frame collects it.
TEST_F(OpenCommandTest, AnOpenerThatFailsIsLoggedWhenCollected) {
    ::setenv("TDL_OPEN_EXIT", "1", 1);
    EXPECT_EQ(Run(L"open https://example.com/x"), R::success);
    Opened(2);
    Messages();
    bool logged = false;
    for (int frame = 0; frame < 500 && !logged; ++frame) {
        runner->StepFrames(1);
        for (const std::wstring& line : Messages()) logged |= line == L"could not execute: 'https://example.com/x'";
        if (!logged) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(logged);
}

// "disallowOpen" in the settings: the "disallow_open" event's line runs instead, or an
// error says why nothing opened; neither is a failure of the line.
TEST_F(OpenCommandTest, DisallowedOpenRaisesItsEventOrLogs) {
    std::string settings = project.Read("Config/settings.xml", kWrite);
    ASSERT_NE(settings.find("<Settings "), std::string::npos);
    settings.replace(settings.find("<Settings "), 10, "<Settings disallowOpen=\"true\" ");
    project.Write("Config/settings.xml", settings, kWrite);

    Messages();
    EXPECT_EQ(Run(L"open https://example.com"), R::success);
    EXPECT_THAT(Messages(), Contains(L"open disallowed on this platform"));

    EXPECT_EQ(Run(L"event disallow_open after note refused"), R::success);
    EXPECT_EQ(Run(L"open https://example.com"), R::success);
    runner->RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"refused"));
    EXPECT_THAT(Messages(), Not(Contains(L"open disallowed on this platform")));
    EXPECT_EQ(project.Read("opened.txt"), "");
}

}  // namespace
}  // namespace tdl::test
