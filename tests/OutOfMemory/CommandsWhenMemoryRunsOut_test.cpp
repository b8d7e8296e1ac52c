#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/LongTextsTest.h"
#include "OutOfMemory/FailingAllocations.h"
#include "OutOfMemory/LinesWhenShort.h"
#include "support/FontFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// A command whose own expression, or the report of its Lua error, runs out of memory: the
// command is refused with its reason, what it would have changed stays as it was, and the
// game reads on. The command's neighbours on its line still run.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;

class CommandMemoryTest : public LongTextsTest {
protected:
    // The game of a long text `s`, waiting at its end; `after` is set once it reads on.
    void StartWithALongText() {
        StartMain(MakeText("s", kDoublings) + "datavar kept = \"before\"\nwait\ndatavar after = 1\n");
        runner->RunUntilIdle();
        ASSERT_EQ(TextOf(L"s"), Text(kDoublings));
        runner->Log();
    }

    // `memoryShort`, from which on the large allocation `skip` fails, and `memoryBack`, which
    // notes whether it did.
    void AddMemoryProbes(int skip) {
        failed = 0;
        runner->AddCommand(L"memoryShort", [this, skip](const ParseInfo&) {
            failing.emplace(kValueSized, skip, 1);
            return CommandResult::success;
        });
        runner->AddCommand(L"memoryBack", [this](const ParseInfo&) {
            failed = failing->Failed();
            failing.reset();
            return CommandResult::success;
        });
    }

    std::optional<FailingAllocations> failing;
    int failed = 0;
};

// Memory running out at each large allocation of the command in turn, once: the command is
// refused, `kept` keeps its value, nothing is noted and the command after it on the line runs,
// until the first run memory suffices for.
TEST_F(CommandMemoryTest, ACommandThatRunsOutOfMemoryAnywhereIsRefusedAndTheLineGoesOn) {
    EXPECT_THAT(OneLine(CommandReference()),
                HasSubstr("answers failed with \"Command: {} failed: memory ran out\" (error; `{}` is the command's "
                          "first word as written): an assignment leaves its variable as it was, a wait the command "
                          "started does not hold its script, and the commands after it on the line and the script "
                          "go on"));
    const std::wstring size = std::to_wstring(16 << kDoublings);
    struct Case {
        const char* name;
        std::wstring command;
        const wchar_t* refusal;
        std::wstring kept;  // what `kept` holds once memory suffices
        std::vector<std::wstring> noted = {};
        // The line goes on after the command: an `if` takes the rest of its line.
        bool followed = true;
    } const cases[] = {
        {"a join of long texts", L"datavar kept = s + \"i\"", L"Command: datavar failed: memory ran out",
         Text(kDoublings) + L"i"},
        {"the size of a long text", L"datavar kept = \"{{tdSize(s)}}\"", L"Command: datavar failed: memory ran out",
         std::to_wstring(8 << kDoublings)},
        {"braces", L"datavar kept = \"{{tdSize(s + s)}}\"", L"Command: datavar failed: memory ran out", size},
        {"a command's group", L"note (tdSize(s + s))", L"Command: note failed: memory ran out", L"before", {size}},
        {"a condition",
         L"if (tdSize(s + s) > 0) datavar kept = \"long\"",
         L"Command: if failed: memory ran out",
         L"long",
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        StartWithALongText();
        const std::wstring line = c.followed ? c.command + L" | datavar next = kept" : c.command;
        int skip = 0;
        for (; skip < kMostAllocations; ++skip) {
            SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
            if (!RunLineWhenShort(*runner, line, kValueSized, skip)) break;
            EXPECT_THAT(runner->Log(), Contains(c.refusal));
            EXPECT_EQ(TextOf(L"kept"), L"before");
            EXPECT_TRUE(notes.empty());
            if (c.followed) EXPECT_EQ(TextOf(L"next"), L"before") << "the command after it did not run";
        }
        ASSERT_LT(skip, kMostAllocations);
        EXPECT_GT(skip, 0) << "memory never ran out";
        EXPECT_EQ(TextOf(L"kept"), c.kept);
        EXPECT_EQ(notes, c.noted);
        RunLine(L"continueRead");
        runner->RunUntilIdle();
        EXPECT_EQ(TextOf(L"after"), L"1") << "the script did not read on";
    }
}

// A line of text that continues a dialogue line, its {{...}} group running out of memory at
// each large allocation in turn: the line is refused and the script reads on after its text.
TEST_F(CommandMemoryTest, ALineOfTextThatRunsOutOfMemoryIsRefused) {
    if (const std::string why = MissingTestFont(TestFont::dejaVuSans); !why.empty()) GTEST_SKIP() << why;
    project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    const std::string text =
        "textbox box 0 0 10 60 40 DejaVuSans.ttf 12\nuseTextbox box\ntextAutoWait 0\nmemoryShort\n\"The text\n"
        "{{tdSize(s + s)}}\n~memoryBack\ndatavar after = 1\n";
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        runner.reset();
        StartMain(MakeText("s", kDoublings) + text);
        AddMemoryProbes(skip);
        runner->RunUntilIdle();
        const std::vector<std::wstring> log = runner->Log();
        EXPECT_EQ(TextOf(L"after"), L"1") << "the script did not read on";
        if (failed == 0) break;
        EXPECT_THAT(log, Contains(L"Command: -\" failed: memory ran out"));
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(skip, 0) << "memory never ran out";
}

// A Lua error whose message memory runs out for as it is formatted: the command is refused,
// the Lua state is built anew before the next code runs, and a script that waited for the
// code reads on.
TEST_F(CommandMemoryTest, ALuaErrorThatRunsOutOfMemoryAsItIsFormattedIsRefused) {
    int skip = 0;
    for (; skip < kMostAllocations; ++skip) {
        SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
        runner.reset();
        StartMain(
            "lua kept = 5\nmemoryShort\n.lua error(string.rep('x', 1 << 20))\nmemoryBack\n"
            "lua tdSetVar(\"left\", kept == nil and 0 or 1)\n");
        AddMemoryProbes(skip);
        runner->RunUntilIdle();
        // The error's report holds a long text: it is looked for, not printed.
        const std::vector<std::wstring> log = runner->Log();
        const bool reported = std::any_of(log.begin(), log.end(), [](const std::wstring& entry) {
            return entry.find(L"is not valid.\nerror: '[string") != std::wstring::npos;
        });
        EXPECT_EQ(TextOf(L"left"), L"0") << "the script did not read on, or the state was not built anew";
        if (failed == 0) {
            EXPECT_TRUE(reported);
            break;
        }
        EXPECT_THAT(log, Contains(L"Command: lua failed: memory ran out"));
        EXPECT_FALSE(reported);
    }
    ASSERT_LT(skip, kMostAllocations);
    EXPECT_GT(skip, 0) << "memory never ran out";
}

}  // namespace
}  // namespace tdl::test
