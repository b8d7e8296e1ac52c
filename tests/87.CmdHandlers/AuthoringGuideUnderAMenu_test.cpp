#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"

// The guide's paragraph "What stops under a menu" played from the guide's own scripts: the
// story's timer and checker stand still while a menu is on top, its parallel script goes on,
// and the timer counts on from where it stood once the menu is closed.

namespace tdl::test {
namespace {

constexpr const char* kSection = "## Menus and settings";
constexpr const char* kLabel = "**What stops under a menu";
constexpr double kFrameMs = 10;

// The script under the label `**`Data/Scripts/<name>`**` after `from` in the section.
std::string ScriptAfter(const std::string& section, std::size_t from, const std::string& name) {
    const std::size_t at = section.find("**`Data/Scripts/" + name + "`**", from);
    if (at == std::string::npos) return {};
    const std::vector<CodeBlock> blocks = CodeBlocks(section.substr(at));
    return blocks.empty() ? std::string() : blocks.front().text;
}

class UnderAMenuGuideTest : public ParserTestBase {
protected:
    // Steps frames until `ms` milliseconds of the game have passed since the start.
    void PlayUntil(double ms) {
        while (played + kFrameMs <= ms) {
            runner->StepFrames(1);
            played += kFrameMs;
        }
    }
    std::wstring Var(const wchar_t* name) { return runner->Var(name).value_or(L"(none)"); }

    double played = 0;
};

TEST_F(UnderAMenuGuideTest, TheTimerAndTheCheckerStandStillWhileTheParallelScriptGoesOn) {
    const std::string section = GuideSection(kSection);
    const std::size_t from = section.find(kLabel);
    ASSERT_NE(from, std::string::npos) << "no \"" << kLabel << "\" in " << kGuidePath;
    for (const char* name : {"heartbeat.txt", "look_menu.txt"}) {
        const std::string text = ScriptAfter(section, from, name);
        ASSERT_FALSE(text.empty()) << name;
        Script(name, text);
    }
    const std::string story = ScriptAfter(section, from, "clock.txt");
    ASSERT_FALSE(story.empty());
    ScriptRunner::Options options;
    options.frameMs = kFrameMs;
    StartMain(story, options);

    // The menu opens at 2.5 s and closes at 5.5 s.
    PlayUntil(2400);
    EXPECT_EQ(Var(L"ticks"), L"2");
    EXPECT_EQ(Var(L"beats"), L"2");
    EXPECT_EQ(Var(L"seen"), L"2");
    PlayUntil(5400);
    EXPECT_EQ(Var(L"ticks"), L"2") << "the timer stands still under the menu";
    EXPECT_EQ(Var(L"seen"), L"2") << "so does the checker";
    EXPECT_EQ(Var(L"beats"), L"5") << "the parallel script goes on";
    // Closed: the checker looks again, the timer counts on from its half second.
    PlayUntil(5900);
    EXPECT_EQ(Var(L"seen"), Var(L"beats"));
    EXPECT_EQ(Var(L"ticks"), L"2");
    PlayUntil(6300);
    EXPECT_EQ(Var(L"ticks"), L"3");
    EXPECT_THAT(runner->FailedChecks(), testing::IsEmpty());
}

}  // namespace
}  // namespace tdl::test
