#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "89.Misc/HelperUtf8.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// The section "Saves, loads and rollback" of docs/authoring.md on what a load gives back of
// the timers and in which order the loaded script and the `load` event's script read on,
// played from the guide's own lines with the keys and events of its first block.

namespace tdl::test {
namespace {

constexpr double kFrameMs = 100.0;

class AuthoringGuideLoadsTest : public ParserTestBase {
protected:
    void SetUp() override {
        ASSERT_FALSE(section.empty()) << "no section \"Saves, loads and rollback\" in " << kGuidePath;
    }

    // The section's code block that starts with `start`.
    std::string Block(const std::string& start) const {
        for (const CodeBlock& block : CodeBlocks(section)) {
            if (block.text.starts_with(start)) return block.text;
        }
        ADD_FAILURE() << "the guide shows no block starting with: " << start;
        return {};
    }

    // Plays `story` after the section's keys and events, with `eventScript` as the script the
    // load event starts, until it waits for the reader. `starts` replaces the command the
    // guide's load event starts its script with.
    void Play(const std::string& story, const std::string& eventScript, const std::string& starts = kGuideStarts) {
        runner.reset();
        project.Write("Data/Plugins/after_load.txt", eventScript);
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        std::string keys = Block("keyDown s quickSave");
        const std::size_t at = keys.find("event load after " + kGuideStarts);
        if (at == std::string::npos) {
            ADD_FAILURE() << "the guide's load event starts no parallel script";
            return;
        }
        keys.replace(at + std::string("event load after ").size(), kGuideStarts.size(), starts);
        StartMain(keys + "globalvar vn_save_time_format = \"saved\"\n" + story + "wait\n", options);
    }

    static inline const std::string kGuideStarts = "parallel_script";

    // Loads slot 1 as a key's line does; the load runs at the end of the frame.
    void Load() {
        ParseHandler handler(L"load 1", ParseType::other_source);
        ASSERT_EQ(handler.ParseLine_Actual(0, true, CommandResult::success), CommandResult::success);
        runner->StepFrames(1);
    }

    std::optional<std::string> Var(const wchar_t* name) {
        const std::optional<std::wstring> value = runner->Var(name);
        if (!value) return std::nullopt;
        return NHelper::wideToUtf8(*value);
    }

    const std::string section = GuideSection("## Saves, loads and rollback");
    const std::string afterLoad = Block("allowRender true\n");
};

// The clock starts, and so moves an hour, about every tenth frame; it is saved at 2.5 s, runs
// on to 3.5 s and is loaded: it moves on half a second after the load, not a whole one.
TEST_F(AuthoringGuideLoadsTest, ATimerCountsOnAfterALoadFromTheTimeItHadCounted) {
    EXPECT_NE(OneLine(section).find("A clock that moves an hour a second, saved half a second into its hour, moves "
                                    "on half a second after the load"),
              std::string::npos);
    EXPECT_NE(OneLine(ReferenceEntry("timer")).find("A save keeps the timer"), std::string::npos);
    Play(Block("datavar hour = 6\n") + "wait 1500\n", afterLoad);
    runner->StepFrames(28);
    ASSERT_EQ(Var(L"hour"), "8") << "at the save";
    runner->StepFrames(7);
    ASSERT_EQ(Var(L"hour"), "9");
    Load();
    EXPECT_EQ(Var(L"hour"), "8");
    runner->StepFrames(2);
    EXPECT_EQ(Var(L"hour"), "8");
    runner->StepFrames(6);
    EXPECT_EQ(Var(L"hour"), "9") << "half a second after the load";
    runner->StepFrames(10);
    EXPECT_EQ(Var(L"hour"), "10");
}

TEST_F(AuthoringGuideLoadsTest, TheLoadedScriptReadsOnBeforeTheLoadEventsParallelScript) {
    const std::string story = Block("temp_globalvar lang = \"ja\"\n");
    const std::string gone = "(warning) [getVariableValue] value:'lang' DOES NOT EXIST";
    EXPECT_NE(OneLine(section).find("here `in_japanese` is false after a load, with the warning \"[getVariableValue] "
                                    "value:'lang' DOES NOT EXIST\", where `in_japanese2` is true"),
              std::string::npos);
    const std::string entry = OneLine(ReferenceEntry("load"));
    EXPECT_NE(entry.find("the loaded scripts read on first"), std::string::npos);
    EXPECT_NE(entry.find("A script the event starts with `script` reads first instead"), std::string::npos);
    const std::string setsItAgain = "allowRender true\ninputLock false\ntemp_globalvar lang = \"ja\"\nscript_fin\n";
    struct Case {
        const char* name;
        std::string starts;
        const char* inJapanese;
    } const cases[] = {
        {"the guide's parallel script reads after the loaded script", kGuideStarts, "false"},
        {"a script the loaded script waits for reads first", "script", "true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(story, setsItAgain, c.starts);
        runner->RunUntilIdle();
        ASSERT_EQ(Var(L"in_japanese"), "true");
        ASSERT_EQ(Var(L"in_japanese2"), "true");
        runner->Log();
        Load();
        runner->StepFrames(3);
        EXPECT_EQ(Var(L"in_japanese"), c.inJapanese);
        EXPECT_EQ(Var(L"in_japanese2"), "true");
        EXPECT_EQ(Var(L"lang"), "ja") << "set again by the after-load script";
        std::vector<std::string> log;
        for (const std::wstring& logged : runner->Log()) log.push_back(NHelper::wideToUtf8(logged));
        const bool warned = std::any_of(log.begin(), log.end(),
                                        [&](const std::string& line) { return line.find(gone) != std::string::npos; });
        EXPECT_EQ(warned, std::string(c.inJapanese) == "false");
    }
}

}  // namespace
}  // namespace tdl::test
