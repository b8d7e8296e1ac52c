#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "80.Obj/00/NObj.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/ImageFiles.h"
#include "support/ReferenceQuotes.h"

// The guide's paragraph "What stops under a menu" played from the guide's own scripts: the
// story's timer and checker stand still while a menu is on top, its parallel script and its
// tween go on, and the timer counts on from where it stood once the menu is closed; the
// guide's second menu holds the tween too, by name.

namespace tdl::test {
namespace {

constexpr const char* kSection = "## Menus and settings";
constexpr const char* kLabel = "**What stops under a menu";
constexpr const char* kHoldingLabel = "**`Data/Scripts/look_menu.txt`**, holding the cloud";
constexpr double kFrameMs = 10;
constexpr float kCloudSlack = 5.f;  // a frame or two of the menu's start, at 100 pixels a second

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
    static float CloudX() {
        const std::shared_ptr<NObj> cloud = getObjWithName(L"cloud");
        return cloud ? cloud->GetAbstractState().GetComponent<CTransform>().GetXY().x : -1.f;
    }

    double played = 0;
};

TEST_F(UnderAMenuGuideTest, TheTimerAndTheCheckerStandStillWhileTheParallelScriptAndTheTweensGoOn) {
    const std::string section = GuideSection(kSection);
    const std::size_t from = section.find(kLabel);
    ASSERT_NE(from, std::string::npos) << "no \"" << kLabel << "\" in " << kGuidePath;
    const std::string heartbeat = ScriptAfter(section, from, "heartbeat.txt");
    const std::string menu = ScriptAfter(section, from, "look_menu.txt");
    const std::size_t holding = section.find(kHoldingLabel, from);
    ASSERT_NE(holding, std::string::npos) << "no \"" << kHoldingLabel << "\" in " << kGuidePath;
    const std::string holdingMenu = ScriptAfter(section, holding, "look_menu.txt");
    const std::string story = ScriptAfter(section, from, "clock.txt");
    for (const std::string* text : {&heartbeat, &menu, &holdingMenu, &story}) ASSERT_FALSE(text->empty());
    EXPECT_NE(holdingMenu, menu);
    EXPECT_NE(OneLine(section).find("the cloud stands still from 2.5 s to 5.5 s and reaches the right at 9 s instead "
                                    "of 6 s"),
              std::string::npos);
    EXPECT_NE(OneLine(section).find("(in the menu, `pause all` would name the menu's own objects alone)"),
              std::string::npos);
    const std::string pausingAll = "screenSpaceStart look_menu\npause all\nwait 3000\nscreenSpaceFin look_menu\n";
    project.Write("Data/Images/cloud.png", Png8(8, 8, 4, std::vector<std::uint8_t>(8 * 8 * 4, 255)));

    // The cloud's x at each time of the checks below: 100 pixels a second, held from 2.5 s to
    // 5.5 s by the second menu.
    struct Case {
        const char* name;
        const std::string& menu;
        float cloud[4];                               // at 2.4 s, 5.4 s, 5.9 s and 6.3 s
        std::vector<std::pair<double, float>> later;  // ms, x
    } const cases[] = {
        {"the guide's menu", menu, {240, 540, 590, 600}, {}},
        {"the menu that holds the cloud", holdingMenu, {240, 250, 290, 330}, {{8900, 590}, {9100, 600}}},
        {"a menu that pauses all", pausingAll, {240, 540, 590, 600}, {}},
    };
    ScriptRunner::Options options;
    options.frameMs = kFrameMs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        played = 0;
        Script("heartbeat.txt", heartbeat);
        Script("look_menu.txt", c.menu);
        StartMain(story, options);

        // The menu opens at 2.5 s and closes at 5.5 s.
        PlayUntil(2400);
        EXPECT_EQ(Var(L"ticks"), L"2");
        EXPECT_EQ(Var(L"beats"), L"2");
        EXPECT_EQ(Var(L"seen"), L"2");
        EXPECT_NEAR(CloudX(), c.cloud[0], kCloudSlack);
        PlayUntil(5400);
        EXPECT_EQ(Var(L"ticks"), L"2") << "the timer stands still under the menu";
        EXPECT_EQ(Var(L"seen"), L"2") << "so does the checker";
        EXPECT_EQ(Var(L"beats"), L"5") << "the parallel script goes on";
        EXPECT_NEAR(CloudX(), c.cloud[1], kCloudSlack);
        // Closed: the checker looks again, the timer counts on from its half second.
        PlayUntil(5900);
        EXPECT_EQ(Var(L"seen"), Var(L"beats"));
        EXPECT_EQ(Var(L"ticks"), L"2");
        EXPECT_NEAR(CloudX(), c.cloud[2], kCloudSlack);
        PlayUntil(6300);
        EXPECT_EQ(Var(L"ticks"), L"3");
        EXPECT_NEAR(CloudX(), c.cloud[3], kCloudSlack);
        for (const auto& [ms, x] : c.later) {
            PlayUntil(ms);
            EXPECT_NEAR(CloudX(), x, kCloudSlack) << "at " << ms << " ms";
        }
        EXPECT_THAT(runner->FailedChecks(), testing::IsEmpty());
    }
}

}  // namespace
}  // namespace tdl::test
