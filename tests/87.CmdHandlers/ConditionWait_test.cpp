#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/ReferenceEntries.h"

// A wait among the commands an if line runs: they run as a line of their own from the first
// command to the last, so the wait holds none of the commands after it but the line after
// the if line; the engine warns where it sees it, and the reference shows the loop that waits.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::IsEmpty;
using testing::Not;

class ConditionWaitTest : public ParserTestBase {
protected:
    // Frames of 10 ms.
    ScriptRunner::Options Frames() {
        ScriptRunner::Options options;
        options.frameMs = 10.0;
        return options;
    }

    std::vector<std::wstring> Warnings() {
        std::vector<std::wstring> found;
        for (std::wstring& entry : Messages()) {
            if (entry.starts_with(L"(warning) wait inside")) found.push_back(std::move(entry));
        }
        return found;
    }
};

TEST_F(ConditionWaitTest, AWaitFollowedByMoreCommandsOfAnIfLineIsWarnedOf) {
    const std::wstring warning =
        L"(warning) wait inside an if line ('/scripts/main.txt' line 2): the commands after 'delay 300' run at once, "
        L"and the wait holds the next line";
    struct Case {
        const char* name;
        std::string line;
        std::vector<std::wstring> warnings;
        std::vector<std::wstring> notesAtOnce;  // what ran in the frame of the if line
    } const cases[] = {
        {"TheTruePart", "if (true) delay 300 | note after", {warning}, {L"after"}},
        {"TheElsePart", "if (false) note no else delay 300 | note after", {warning}, {L"after"}},
        {"ALinkOfAChain", "if (false) note no else if (true) delay 300 | note after", {warning}, {L"after"}},
        {"TheWaitLast", "if (true) note before | delay 300", {}, {L"before"}},
        {"TheWaitAlone", "if (true) delay 300", {}, {}},
        {"APartNotRun", "if (false) delay 300 | note after", {}, {L"next"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        StartMain("note start\n" + c.line + "\nnote next\n", Frames());
        runner->StepFrames(1);
        std::vector<std::wstring> atOnce(notes.begin() + 1, notes.end());
        EXPECT_EQ(atOnce, c.notesAtOnce);
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

// A wait that started before the line is none of its doing: a button's command runs while its
// script waits for the click.
TEST_F(ConditionWaitTest, AParserAlreadyWaitingIsNoWaitOfTheLine) {
    StartMain("delay 1000\n", Frames());
    runner->StepFrames(1);
    Messages();
    ParseHandler handler(L"if (true) note a | note b", ParseType::other_source);
    handler.ParseLine_Actual(runner->MainParser().run_info.unique_id, true, CommandResult::success);
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_THAT(Warnings(), IsEmpty());
}

// The loop the entry shows waits on each turn; written with the wait on the if line, every
// turn runs in the first frame and the line is warned of.
TEST_F(ConditionWaitTest, TheReferencesLoopWaitsOnEachTurn) {
    const std::optional<std::string> shown =
        EntryTextAfter(ReferenceEntry("if"),
                       "So a loop that waits on each turn puts the `wait` on a line of its own:\n\n```\n", "```");
    ASSERT_TRUE(shown.has_value()) << "the entry shows no loop";
    const std::string& loop = *shown;
    ASSERT_NE(loop.find("\nwait 100\nif (n < 10) jump again\n"), std::string::npos) << loop;

    StartMain(loop, Frames());
    runner->StepFrames(1);
    EXPECT_EQ(runner->Var(L"n"), L"1");
    // A turn a wait of 100 ms: five turns in 50 frames of 10 ms, give or take the frame
    // in which a wait ends.
    runner->StepFrames(50);
    const int turns = std::stoi(runner->Var(L"n").value_or(L"0"));
    EXPECT_GE(turns, 5);
    EXPECT_LE(turns, 6);
    runner->StepFrames(100);
    EXPECT_EQ(runner->Var(L"n"), L"10");
    EXPECT_THAT(Warnings(), IsEmpty());

    std::string broken = loop;
    broken.replace(broken.find("wait 100\nif (n < 10) jump again"), 31, "if (n < 10) wait 100 | jump again");
    runner.reset();
    StartMain(broken, Frames());
    runner->StepFrames(1);
    EXPECT_EQ(runner->Var(L"n"), L"10");
    EXPECT_THAT(Warnings(), Not(IsEmpty()));
}

}  // namespace
}  // namespace tdl::test
