#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/LongTextsTest.h"
#include "88.Managers/ColliderMgr/ColliderTest.h"
#include "89.Misc/HelperUtf8.h"
#include "OutOfMemory/FailingAllocations.h"
#include "OutOfMemory/LinesWhenShort.h"
#include "support/AudioTest.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// An object that works out an expression of the script's between commands, a long text in
// it, while memory runs out: the evaluation fails as one that cannot be worked out, the log
// says so and names the object, and the game goes on.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

constexpr const wchar_t* kRanOut = L"memory ran out";

bool Holds(const std::vector<std::wstring>& log, const wchar_t* part) {
    return std::any_of(log.begin(), log.end(),
                       [part](const std::wstring& entry) { return entry.find(part) != std::wstring::npos; });
}

// A game of a long text `s`, waiting at a `wait` until a test lets it read on; frames of
// 5 ms, a fixed step in each frame the test steps.
class ObjectMemoryTest : public ColliderTest {
protected:
    void StartWithALongText() {
        tileLayerScene.reset();
        notes.clear();
        notesRead = 0;
        ScriptRunner::Options options;
        options.frameMs = 5;
        Run(MakeText("s", kDoublings) + "wait\ndatavar after = 1\n", std::move(options));
        ASSERT_EQ(runner->Var(L"s"), Text(kDoublings));
    }
    // The game goes on: the script reads on past its `wait`.
    void ExpectTheScriptReadsOn() {
        RunLine(L"continueRead");
        runner->RunUntilIdle(20);
        EXPECT_EQ(runner->Var(L"after"), L"1") << "the script did not read on";
    }
    // One frame with the large allocation `skip` of it failing; whether it failed.
    bool FrameWhenShort(int skip) {
        const FailingAllocations failing(kValueSized, skip, 1);
        Frame(1);
        return failing.Failed() > 0;
    }
    // The button at the pointer pressed, then let go in a frame with the large allocation
    // `skip` of it failing; whether it failed. The log holds that frame's lines alone.
    bool ClickWhenShort(int skip) {
        runner->Host().Input().Queue(InputReport::PointerPosition({10, 10}));
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false));
        Frame(1);
        runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true));
        Messages();
        return FrameWhenShort(skip);
    }
};

// Each large allocation of a frame in turn fails, once, while the object works its expression
// out: the frame logs the object's line and the frame after it none; the script then reads on.
TEST_F(ObjectMemoryTest, AnObjectWhoseExpressionRunsOutOfMemoryGoesOn) {
    EXPECT_THAT(
        OneLine(CommandReference()),
        HasSubstr("gives what an expression that cannot be worked out gives: the checker sees `invalid` (and "
                  "runs its command with it), the condition does not hold, the timer's duration is 0 (\"… "
                  "does not evaluate to duration for timer: …\"), the line runs as written (and works its groups out "
                  "itself as any line does). The log says "
                  "\"Expression: {} failed: memory ran out, source: obj: '{}'\""));
    struct Case {
        const char* name;
        std::vector<std::wstring> lines;
        // What the frame memory runs out in logs.
        std::vector<std::wstring> said;
        // What the object's lines note in the frame memory runs out and the frame after it.
        std::vector<std::wstring> noted;
        bool faceCheck = false;
    } const cases[] = {
        {"a checker's value",
         {L"varChecker c \"tdSize(s + s)\" note c {}"},
         {L"Expression: tdSize(s + s) failed: memory ran out, source: obj: 'c'"},
         {L"c invalid", L"c 131072.000000"}},
        {"a button's highlight condition",
         {L"button b hero.png 0 0 0 note b", L"highlight_if b \"tdSize(s + s) > 0\""},
         {L"Expression: tdSize(s + s) > 0 failed: memory ran out, source: obj: 'b'"},
         {}},
        {"a repeating timer's duration",
         {L"timer t \"tdSize(s + s) * 0\" repeat note t"},
         {L"Expression: tdSize(s + s) * 0 failed: memory ran out, source: obj: 't'",
          L"\"tdSize(s + s) * 0\" does not evaluate to duration for timer: t"},
         {L"t", L"t"}},
        {"a face collision's condition",
         {L"onFaceCollision ga gb left \"tdSize(s + s) > 0\" \"note face\""},
         {L"Expression: tdSize(s + s) > 0 failed: memory ran out"},
         // Two passes a frame look at it, and their lines run once: the pass that memory
         // suffices for fires.
         {L"face", L"face"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWithALongText();
        if (c.faceCheck) {
            WalkArea({16, 16});
            TileObject(L"a", L"ga", {5, 5}, kTileDirectionDown);
            TileObject(L"b", L"gb", {4, 5}, kTileDirectionRight);
        }
        for (const std::wstring& line : c.lines) ASSERT_EQ(Line(line), CommandResult::success) << line;
        Frame(1);
        EXPECT_FALSE(Holds(Messages(), kRanOut));
        NewNotes();
        int skip = 0;
        for (; skip < kMostAllocations; ++skip) {
            SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
            if (!FrameWhenShort(skip)) {
                NewNotes();
                break;
            }
            EXPECT_EQ(Messages(), c.said);
            Frame(1);
            EXPECT_FALSE(Holds(Messages(), kRanOut)) << "memory enough again";
            EXPECT_EQ(NewNotes(), c.noted);
        }
        ASSERT_LT(skip, kMostAllocations);
        EXPECT_GT(skip, 0) << "memory never ran out";
        ExpectTheScriptReadsOn();
    }
}

// A checker whose value is a long text that changes at every step, memory running out at
// each large allocation of a step in turn: where it runs out as the value is worked out the
// value is "invalid", where it runs out as the line is made of it the line is refused and the
// next step makes it again; the script reads on.
TEST_F(ObjectMemoryTest, ACheckerWhoseLongValueRunsOutOfMemoryGoesOn) {
    EXPECT_THAT(OneLine(CommandReference()),
                HasSubstr("A checker whose new value is too long for memory to make its command of logs \"Command: {} "
                          "failed: memory ran out, source: obj: '{}'\" (the command's first word, the checker's name) "
                          "and runs nothing; its next step tries again."));
    StartWithALongText();
    for (const wchar_t* line : {L"datavar n = 0", L"varChecker c \"s + tdNumberToString(n, 0)\" note c",
                                L"timer t 0 repeat \"datavar n += 1\""}) {
        ASSERT_EQ(Line(line), CommandResult::success) << line;
    }
    Frame(1);
    Messages();
    int refused = 0;
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        NewNotes();
        const bool failed = FrameWhenShort(skip);
        const std::vector<std::wstring> log = Messages();
        if (!failed) break;
        const bool lineRefused =
            log == std::vector<std::wstring>{L"Command: note failed: memory ran out, source: obj: 'c'"};
        refused += lineRefused ? 1 : 0;
        if (lineRefused) {
            EXPECT_TRUE(NewNotes().empty());
        } else {
            EXPECT_EQ(log, std::vector<std::wstring>{
                               L"Expression: s + tdNumberToString(n, 0) failed: memory ran out, source: obj: 'c'"});
            EXPECT_EQ(NewNotes(), std::vector<std::wstring>{L"c"});
        }
        Frame(1);
        EXPECT_EQ(NewNotes(), std::vector<std::wstring>{L"c"}) << "memory enough again";
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(refused, 0) << "memory never ran out as the line was made";
    ExpectTheScriptReadsOn();
}

// A button whose line's (...) group runs out of memory as the button is clicked, at each large
// allocation of the frame in turn: the line runs as written, working its group out itself
// (refused when memory runs out there), and the script reads on.
TEST_F(ObjectMemoryTest, AButtonWhoseLineRunsOutOfMemoryRunsItAsWritten) {
    int asWritten = 0;
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        StartWithALongText();
        ASSERT_EQ(Line(L"button b hero.png 0 0 0 \"note (tdSize(s + s))\""), CommandResult::success);
        const bool failed = ClickWhenShort(skip);
        const std::vector<std::wstring> log = Messages();
        ExpectTheScriptReadsOn();
        if (!failed) {
            EXPECT_EQ(notes, std::vector<std::wstring>{L"131072"});
            break;
        }
        const bool asItWas =
            std::find(log.begin(), log.end(),
                      L"Expression: note (tdSize(s + s)) failed: memory ran out, source: obj: 'b'") != log.end();
        asWritten += asItWas ? 1 : 0;
        if (asItWas) {
            EXPECT_EQ(notes, std::vector<std::wstring>{L"131072"}) << "the line did not run as written";
        } else {
            EXPECT_THAT(log, Contains(L"Command: note failed: memory ran out"));
        }
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(asWritten, 0) << "memory never ran out as the button worked its line out";
}

// A button whose line works out to a long text, at each large allocation of the click in
// turn: wherever memory runs out, as the group is worked out, as the line is handed to the
// script or as its command runs, the log says so and the script reads on; when none fails
// the line runs whole.
TEST_F(ObjectMemoryTest, AButtonWhoseLineWorksOutLongGoesOn) {
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        StartWithALongText();
        ASSERT_EQ(Line(L"button b hero.png 0 0 0 \"note ((s + s))\""), CommandResult::success);
        const bool failed = ClickWhenShort(skip);
        const std::vector<std::wstring> log = Messages();
        ExpectTheScriptReadsOn();
        if (!failed) {
            // The group's text is pasted quoted; compared whole, not printed: it is long.
            const std::wstring joined = L"\"" + Text(kDoublings) + Text(kDoublings) + L"\"";
            EXPECT_TRUE(notes.size() == 1 && notes.front() == joined) << "the line did not run whole";
            break;
        }
        EXPECT_TRUE(Holds(log, kRanOut)) << "memory ran out without a word";
    }
    ASSERT_LT(skip, kMostAllocations);
}

// A sound checker whose line's (...) group runs out of memory as the checker fires, at each
// large allocation in turn: the line runs as written, working its group out itself, and the
// script reads on.
class SoundCheckerMemoryTest : public AudioTest {};

TEST_F(SoundCheckerMemoryTest, ASoundCheckerWhoseLineRunsOutOfMemoryRunsItAsWritten) {
    project.Write("Data/BGM/theme.wav", Constant(kRate, .5f, .5f));
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        runner.reset();
        StartMain(MakeText("s", kDoublings) +
                  "bgm m theme.wav repeat\nsoundChecker c m 100 datavar fired = (tdSize(s + s))\nwait\n"
                  "datavar after = 1\n");
        runner->RunUntilIdle();
        ASSERT_TRUE(Exists(L"c"));
        runner->Log();
        int failed = 0;
        {
            const FailingAllocations failing(kValueSized, skip, 1);
            EXPECT_TRUE(StepUntil([] { return !Exists(L"c"); }));
            failed = failing.Failed();
        }
        runner->StepFrames(1);
        const std::vector<std::wstring> log = runner->Log();
        EXPECT_EQ(runner->Var(L"fired"), L"131072");
        RunLine(L"continueRead");
        runner->RunUntilIdle();
        EXPECT_EQ(runner->Var(L"after"), L"1") << "the script did not read on";
        if (!failed) {
            EXPECT_FALSE(Holds(log, kRanOut));
            break;
        }
        EXPECT_THAT(log,
                    Contains(L"Expression: datavar fired = (tdSize(s + s)) failed: memory ran out, source: obj: 'c'"));
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(skip, 0) << "memory never ran out";
}

// A td* function that memory runs out in, at each large allocation of the Lua line in turn:
// the chunk ends with the Lua error "<function> failed: memory ran out" (or the command is
// refused, when memory ran out outside the functions), `kept` keeps its value and the script
// reads on.
class LuaMemoryTest : public LongTextsTest {};

TEST_F(LuaMemoryTest, ATdFunctionThatRunsOutOfMemoryRaisesALuaErrorSayingSo) {
    EXPECT_THAT(OneLine(CommandReference()),
                HasSubstr("or one that memory runs out in (Lua's error \"tdGetVar failed: memory "
                          "ran out\", naming the function), logs the code and Lua's message"));
    StartMain(MakeText("s", kDoublings) + "datavar kept = 0\nwait\ndatavar after = 1\n");
    runner->RunUntilIdle();
    runner->Log();
    int reported = 0;
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        if (!RunLineWhenShort(*runner, L"lua tdSetDataVar(\"kept\", #tdGetVar(\"s\"))", kValueSized, skip)) {
            break;
        }
        // The report of a Lua error holds a long text: it is looked for, not printed.
        bool refused = false;
        for (const std::wstring& entry : runner->Log()) {
            refused = refused || entry == L"Command: lua failed: memory ran out";
            const std::size_t at = entry.find(L"is not valid.\nerror: '");
            if (at == std::wstring::npos) continue;
            ++reported;
            const std::wstring error = entry.substr(at, entry.find(L'\n', at + 15) - at);
            EXPECT_TRUE(error.ends_with(L": tdGetVar failed: memory ran out'"))
                << NHelper::wideToUtf8(error.substr(0, 120));
            refused = true;
        }
        EXPECT_TRUE(refused) << "nothing said memory ran out";
        EXPECT_EQ(TextOf(L"kept"), L"0");
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(reported, 0) << "memory never ran out in a td* function";
    EXPECT_EQ(TextOf(L"kept"), std::to_wstring(8 << kDoublings));
    RunLine(L"continueRead");
    runner->RunUntilIdle();
    EXPECT_EQ(TextOf(L"after"), L"1") << "the script did not read on";
}

}  // namespace
}  // namespace tdl::test
