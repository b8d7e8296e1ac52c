#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "87.CmdHandlers/LongTextsTest.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "89.Misc/HelperUtf8.h"
#include "OutOfMemory/FailingAllocations.h"
#include "OutOfMemory/LinesWhenShort.h"

// A save slot or the global file written out, a slot or the global file read back, a
// rollback point made or gone back to, when memory runs out on the way: the write, the load
// or the rollback is refused with its reason, the file and the game stay as they were, and
// the game reads on.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr auto kWrite = TempProject::Where::write;
constexpr const char* kSlotFile = "SaveData/saveslot1.mcdat";
constexpr const char* kGlobalFile = "SaveData/global0.mcdat";

// The lines that put one text into sixteen variables of the command's kind: a file of over
// 1 MiB, whose text takes a block that large when it is written out or read.
std::string SixteenCopies(const std::string& command) {
    return MakeText("a", kDoublings) + CopyLines(command, "v", 16);
}

class MemoryRunsOutTest : public LongTextsTest {
protected:
    // main.txt, with `memoryShort`, from which on the allocations of `bytes` or more fail
    // (the slot and the global file as they stand then are kept), and `memoryBack`.
    void Start(const std::string& lines, std::size_t bytes) {
        ScriptRunner& run = StartMain("globalvar vn_save_time_format = \"saved\"\n" + lines);
        run.AddCommand(L"memoryShort", [this, bytes](const ParseInfo&) {
            slotBefore = project.Read(kSlotFile, kWrite);
            globalBefore = project.Read(kGlobalFile, kWrite);
            failing.emplace(bytes);
            return CommandResult::success;
        });
        run.AddCommand(L"memoryBack", [this](const ParseInfo&) {
            failed = failing->Failed();
            failing.reset();
            return CommandResult::success;
        });
    }
    std::string Before(const char* file) const { return file == kSlotFile ? slotBefore : globalBefore; }

    std::optional<FailingAllocations> failing;
    int failed = 0;
    std::string slotBefore;
    std::string globalBefore;
};

// Larger than any one value's block, smaller than a whole file's text.
constexpr std::size_t kFileSized = std::size_t{512} << 10;

// A slot and the global file written out by `save`, the global file by the end of the game,
// and a slot read by `load`, each when the text of the whole file cannot be held: refused with
// its reason, the file there kept byte for byte, and the game goes on.
TEST_F(MemoryRunsOutTest, AFileWrittenOrReadWhenMemoryRunsOutIsRefusedAndKept) {
    struct Case {
        const char* name;
        std::string lines;  // the first save, then the one memory runs out for
        const char* file;
        const wchar_t* refusal;
        bool gameEnds;  // the global file is written as the engine closes
    };
    const Case cases[] = {
        {"SlotWrittenBySave", SixteenCopies("datavar") + "save 1\ndatavar story = 1\nmemoryShort\nsave 1\nmemoryBack\n",
         kSlotFile, L"'/savedata/saveslot1.xml' cannot be written: memory ran out while it was written out", false},
        {"GlobalFileWrittenBySave",
         SixteenCopies("globalvar") + "save 1\nglobalvar story = 1\nmemoryShort\nsave 1\nmemoryBack\n", kGlobalFile,
         L"'/savedata/global0.xml' cannot be written: memory ran out while it was written out", false},
        {"GlobalFileWrittenAsTheGameEnds", SixteenCopies("globalvar") + "save 1\nglobalvar story = 1\nmemoryShort\n",
         kGlobalFile, L"'/savedata/global0.xml' cannot be written: memory ran out while it was written out", true},
        {"SlotReadByLoad", SixteenCopies("datavar") + "save 1\ndatavar story = 1\nmemoryShort\nload 1\nmemoryBack\n",
         kSlotFile, L"'/savedata/saveslot1.xml' cannot be read: memory ran out while it was read", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project.Remove(kSlotFile, kWrite);
        project.Remove(kGlobalFile, kWrite);
        failed = 0;
        Start(c.lines + "datavar after = 1\n", kFileSized);
        runner->RunUntilIdle();
        // The game that goes on writes the global file anew as it ends.
        const auto expectKept = [&] {
            ASSERT_FALSE(Before(c.file).empty());
            EXPECT_TRUE(project.Read(c.file, kWrite) == Before(c.file)) << "the file was replaced";
        };
        if (!c.gameEnds) {
            expectKept();
            EXPECT_EQ(TextOf(L"story"), L"1");
            EXPECT_EQ(TextOf(L"after"), L"1") << "the script did not read on";
        }
        runner.reset();
        if (c.gameEnds) failed = failing->Failed();
        failing.reset();
        if (c.gameEnds) expectKept();
        EXPECT_GT(failed, 0) << "memory never ran out";
        EXPECT_THAT(project.Read("debug.txt", kWrite), HasSubstr(NHelper::wideToUtf8(c.refusal)));
    }
}

// Memory running out at each of a load's large allocations in turn, once: the bytes read and
// their copy, the slot's variables, the game rebuilt from them. Each load is refused or undone,
// and the game is as it was, until the first load that memory suffices for, which loads the
// slot; the script then reads on from where the slot was saved.
TEST_F(MemoryRunsOutTest, ALoadThatRunsOutOfMemoryAnywhereLeavesTheGameAsItWas) {
    Start(SixteenCopies("datavar") + "save 1\nwait\ndatavar after = 1\n", kFileSized);
    runner->RunUntilIdle();
    const std::string slot = project.Read(kSlotFile, kWrite);
    ASSERT_FALSE(slot.empty());
    runner->SetVar(L"story", VNVar(1.0f, VNVarRange::DATA));
    runner->Log();
    int skip = 0;
    bool rebuildRanOut = false;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        bool ranOut = false;
        {
            const FailingAllocations failingOnce(kValueSized, skip, 1);
            RunLine(L"load 1");
            runner->StepFrames(1);
            ranOut = failingOnce.Failed() > 0;
        }
        if (!ranOut) break;
        const std::vector<std::wstring> log = runner->Log();
        EXPECT_THAT(log, Contains(HasSubstr(L"memory ran out")));
        EXPECT_THAT(log, Contains(L"load failed. slot: '/savedata/saveslot1'"));
        EXPECT_THAT(log, Not(Contains(L"the game could not be put back as it was before the load")));
        rebuildRanOut = rebuildRanOut || std::ranges::count(log, L"load step failed: memory ran out") > 0;
        EXPECT_EQ(CoreHelper::CoreVars().engineState, EngineState::normal);
        EXPECT_EQ(TextOf(L"story"), L"1");
        EXPECT_EQ(TextOf(L"v15"), TextOf(L"a"));
        EXPECT_TRUE(project.Read(kSlotFile, kWrite) == slot);
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_TRUE(rebuildRanOut) << "memory never ran out while the game was rebuilt";
    EXPECT_EQ(TextOf(L"story"), L"missing") << "the slot was not loaded";
    // A load locks the input until the story's load event lets it go.
    RunLine(L"inputLock false");
    runner->RunUntilIdle();
    RunLine(L"continueRead");
    runner->RunUntilIdle();
    EXPECT_EQ(TextOf(L"after"), L"1");
}

// The global file read as the engine starts, when memory runs out for its text or for one of
// its variables (a character of the file takes four bytes of a variable, so a long text takes a
// block far larger than the file's whole text): it stays where it is (it is no unreadable
// file), and no write of the run, whose global variables never got what it holds, replaces it:
// neither a save's nor the one as the game ends. The next start with memory enough reads it
// whole.
TEST_F(MemoryRunsOutTest, AGlobalFileReadWhenMemoryRunsOutIsLeftAndNotWrittenOver) {
    constexpr int kLargeDoublings = 15;  // 256 Ki characters: 256 KiB of the file, 1 MiB of a variable
    const struct {
        const char* name;
        std::string lines;        // the game that writes the file
        const wchar_t* variable;  // one of the file's variables
        std::wstring text;        // its text
        const char* reason;
    } cases[] = {
        {"ItsText", SixteenCopies("globalvar"), L"v15", Text(kDoublings),
         "'/savedata/global0.xml' cannot be read: memory ran out while it was read"},
        {"ItsVariables", MakeText("a", kLargeDoublings) + "globalvar g = a\n", L"g", Text(kLargeDoublings),
         "'/savedata/global0.xml' cannot be read: memory ran out while its variables were made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        project.Remove(kGlobalFile, kWrite);
        Start(c.lines, kFileSized);
        runner->RunUntilIdle();
        runner.reset();
        const std::string global = project.Read(kGlobalFile, kWrite);
        ASSERT_FALSE(global.empty());
        {
            const FailingAllocations failingAtStart(kFileSized);
            Runner();
            EXPECT_GT(failingAtStart.Failed(), 0) << "memory never ran out";
        }
        Script("main.txt", "globalvar seen = 1\nsave 1\ndatavar after = 1\n");
        ASSERT_TRUE(runner->Start(L"main.txt"));
        runner->RunUntilIdle();
        EXPECT_EQ(TextOf(L"after"), L"1") << "the script did not read on";
        EXPECT_EQ(TextOf(c.variable), L"missing");
        runner.reset();
        EXPECT_TRUE(project.Read(kGlobalFile, kWrite) == global) << "the global file was replaced";
        EXPECT_FALSE(project.Exists("SaveData/global0.mcdat.unreadable", kWrite));
        const std::string log = project.Read("debug.txt", kWrite);
        EXPECT_THAT(log, HasSubstr(c.reason));
        const std::string refusal =
            "'/savedata/global0.xml' is kept as it was: memory ran out while it was read, and the global variables "
            "lack what it holds";
        std::size_t refusals = 0;
        for (std::size_t at = log.find(refusal); at != std::string::npos; at = log.find(refusal, at + 1)) ++refusals;
        EXPECT_EQ(refusals, 2u) << "the save and the end of the game";

        StartMain("");
        EXPECT_EQ(TextOf(c.variable), c.text);
    }
}

// A game of 20,000 data variables and as many global ones: a rollback point of over a MiB of
// text, which is read back whole, and a table of variables that takes a block of 128 KiB or
// more each time it is made, the global ones joined to it as the game is rebuilt.
constexpr int kVariables = 20000;
constexpr std::size_t kTableSized = std::size_t{128} << 10;

class RollbackMemoryTest : public MemoryRunsOutTest {
protected:
    // The game of a point, at its wait: `story` is 0 at the point, 1 after it.
    void StartAtTheWait() {
        Start("datavar story = 0\nrollback_point\ndatavar story = 1\nwait\ndatavar after = 1\n", kFileSized);
        for (int i = 0; i < kVariables; ++i) {
            runner->SetVar(L"v" + std::to_wstring(i), VNVar(static_cast<float>(i), VNVarRange::DATA));
            runner->SetVar(L"g" + std::to_wstring(i), VNVar(static_cast<float>(i), VNVarRange::GLOBAL));
        }
        runner->RunUntilIdle();
        ASSERT_EQ(TextOf(L"story"), L"1");
        ASSERT_EQ(Game().RollbackPoints().size(), 1u);
        points = Game().RollbackPoints();
        runner->Log();
    }
    // `line`, run as a key runs it with the large allocation `skip` failing, and the frame
    // that runs what it queued; whether that allocation failed.
    bool RunWhenShort(const wchar_t* line, int skip) { return RunLineWhenShort(*runner, line, kTableSized, skip); }
    // The game of before, its points the very ones it had.
    void ExpectAsItWas() {
        EXPECT_EQ(CoreHelper::CoreVars().engineState, EngineState::normal);
        EXPECT_EQ(TextOf(L"story"), L"1");
        EXPECT_EQ(TextOf(L"v19999"), L"19999");
        EXPECT_EQ(TextOf(L"g19999"), L"19999");
        ASSERT_EQ(Game().RollbackPoints().size(), points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(Game().RollbackPoints()[i].first, points[i].first);
            EXPECT_EQ(Game().RollbackPoints()[i].second, points[i].second);
        }
    }

    std::deque<CGameStateMgr::RollbackPoint> points;
};

// Memory running out at each large allocation of a rollback in turn, once: the point's text
// read back, its variables, the game kept to return to and rebuilt. Each rollback is refused
// or undone, the game and its points as they were, until the first one memory suffices for,
// which goes back to the point; the script then reads on from there.
TEST_F(RollbackMemoryTest, ARollbackThatRunsOutOfMemoryAnywhereLeavesTheGameAsItWas) {
    StartAtTheWait();
    const std::wstring failedLoad = L"load failed. slot: '" + points.front().first + L"'";
    int skip = 0;
    bool readBackRanOut = false;
    bool rebuildRanOut = false;
    bool landingRanOut = false;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        const bool ranOut = RunWhenShort(L"rollback", skip);
        const std::vector<std::wstring> log = runner->Log();
        if (TextOf(L"story") == L"0") {
            // Gone back: memory ran out, if at all, for the point where the rollback lands,
            // which is refused as any point is.
            landingRanOut = ranOut;
            if (ranOut) EXPECT_THAT(log, Contains(HasSubstr(L"cannot be kept: memory ran out while it was made")));
            break;
        }
        ASSERT_TRUE(ranOut) << "the rollback did not go back, yet memory sufficed";
        EXPECT_THAT(log, Contains(HasSubstr(L"memory ran out")));
        EXPECT_THAT(log, Contains(failedLoad));
        EXPECT_THAT(log, Not(Contains(L"the game could not be put back as it was before the load")));
        readBackRanOut = readBackRanOut || std::ranges::count(log, L"rollback point '" + points.front().first +
                                                                       L"' cannot be read back: memory ran out "
                                                                       L"while it was read") > 0;
        rebuildRanOut = rebuildRanOut || std::ranges::count(log, L"load step failed: memory ran out") > 0;
        ExpectAsItWas();
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_TRUE(readBackRanOut) << "memory never ran out while the point was read back";
    EXPECT_TRUE(rebuildRanOut) << "memory never ran out while the game was rebuilt";
    EXPECT_EQ(Game().RollbackPoints().size(), landingRanOut ? 0u : 1u);
    // A rollback locks the input until the story's event lets it go.
    RunLine(L"inputLock false");
    runner->RunUntilIdle();
    EXPECT_EQ(TextOf(L"story"), L"1");
    RunLine(L"continueRead");
    runner->RunUntilIdle();
    EXPECT_EQ(TextOf(L"after"), L"1");
}

// Memory running out at each large allocation of a new point in turn: the point is refused,
// the game and its points as they were, until the first one memory suffices for.
TEST_F(RollbackMemoryTest, ARollbackPointThatRunsOutOfMemoryIsRefused) {
    StartAtTheWait();
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        if (!RunWhenShort(L"rollback_point", skip)) break;
        EXPECT_THAT(runner->Log(), Contains(HasSubstr(L"cannot be kept: memory ran out while it was made")));
        ExpectAsItWas();
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(skip, 0) << "memory never ran out";
    EXPECT_EQ(Game().RollbackPoints().size(), 2u);
}

}  // namespace
}  // namespace tdl::test
