#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "87.CmdHandlers/GoingBack.h"
#include "support/AudioTest.h"
#include "support/ReferenceEntries.h"

// The section "Saves, loads and rollback" of docs/authoring.md on what a load or a rollback
// does to the music and to the player's settings, played as a player goes back: the key
// bound to `rollback` or to `load`, with the guide's after-load script.

namespace tdl::test {
namespace {

constexpr double kFrameMs = 40.0;

class AuthoringGuideSavesTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(section.empty()) << "no section \"Saves, loads and rollback\" in " << kGuidePath;
        // Eight seconds whose left channel rises from 0 to 1: the mixed sound tells where the
        // music stands.
        project.Write("Data/BGM/ramp.wav", Ramp(kRate * 8));
    }

    // The section's code block that starts with `start` and holds `holding`.
    std::string Block(const std::string& start, const std::string& holding = {}) const {
        for (const CodeBlock& block : CodeBlocks(section)) {
            if (block.text.starts_with(start) && block.text.find(holding) != std::string::npos) return block.text;
        }
        ADD_FAILURE() << "the guide shows no block starting with: " << start << " holding: " << holding;
        return {};
    }

    // Plays `story` with the keys and events of the section's first block and `afterLoad` as
    // Data/Plugins/after_load.txt, makes the point or the slot, lets two seconds pass, then
    // goes back with the player's key and lets the after-load script run.
    void Play(Back back, const std::string& story, const std::string& afterLoad) {
        Restart();
        project.Write("Data/Plugins/after_load.txt", afterLoad);
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        // The slot the guide's quickLoad on L loads.
        const std::string point = back == Back::rollback ? "rollback_point\n" : "save 0\n";
        StartMain("keyDown r rollback\n" + Block("keyDown s quickSave") +
                      "globalvar vn_save_time_format = \"saved\"\ndatavar story = 0\n" + story + point + "datavar story = 1\nwait 2000\nwait\n",
                  options);
        ASSERT_TRUE(StepUntil([this] { return runner->Var(L"story") == L"1"; }));
        runner->StepFrames(static_cast<int>(2000 / kFrameMs));
        beforeBack = LastLeft();
        GoBack(*runner, back);
        ASSERT_EQ(runner->Var(L"story"), L"0");
        runner->StepFrames(3);
    }

    const std::string section = GuideSection("## Saves, loads and rollback");
    float beforeBack = 0.f;
};

TEST_F(AuthoringGuideSavesTest, TheMusicStartsAgainFromItsBeginningAfterALoadOrARollback) {
    const std::string bgm = ReferenceEntry("bgm");
    EXPECT_NE(bgm.find("the music starts again from its beginning"), std::string::npos);
    EXPECT_NE(section.find("the music\n  plays from its beginning"), std::string::npos);
    const std::string afterLoad = Block("allowRender true\n");
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        // A second in at the point, three when the player goes back.
        Play(way.back, "bgm ramp.wav\nwait 1000\n", afterLoad);
        EXPECT_GT(beforeBack, 2.5f / 8) << "the music played on after the point";
        EXPECT_LT(LastLeft(), 0.5f / 8) << "it starts again, not a second in";
        EXPECT_GT(LastLeft(), 0.f) << "and plays";
    }
}

TEST_F(AuthoringGuideSavesTest, ALoadOrARollbackPutsTheSettingsBackAsTheSettingsFileHasThem) {
    const std::string chat = Block("datavar chat_wait = 1500\n");
    const std::string plain = Block("allowRender true\n");
    const std::string again = Block("allowRender true\n", "systemvar vn_sysAutoWait = chat_wait");
    ASSERT_NE(plain, again);
    const std::string settings = "voicePlayType 2\ntextReadVersion 1\ntextAutoWait 1\n";
    struct Case {
        const char* name;
        std::string story;
        std::string afterLoad;
        const wchar_t* autoWait;
    } const cases[] = {
        {"a systemvar line is undone", chat, plain, L"4500"},
        {"the guide's after-load script sets it again", chat, again, L"1500"},
        {"a change kept with saveSystemVars comes back", chat + "saveSystemVars\n", plain, L"1500"},
    };
    // The last case writes the settings file that the others read.
    for (const Case& c : cases) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            Play(way.back, c.story + settings, c.afterLoad);
            EXPECT_EQ(runner->Var(L"vn_sysAutoWait"), c.autoWait);
            EXPECT_EQ(runner->Var(L"vn_sysVoicePlayType"), L"1") << "the settings file's";
            EXPECT_EQ(runner->Var(L"vn_sysTextReadVersion"), L"0");
            EXPECT_EQ(CoreHelper::SysVars().textAutoWait.getCurVal(true), TextAutoWaitMethod::every_line)
                << "the slot keeps how lines wait";
        }
    }
}

}  // namespace
}  // namespace tdl::test
