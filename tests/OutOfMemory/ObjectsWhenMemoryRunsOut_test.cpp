#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "87.CmdHandlers/LongTextsTest.h"
#include "88.Managers/ColliderMgr/ColliderTest.h"
#include "OutOfMemory/FailingAllocations.h"
#include "OutOfMemory/LinesWhenShort.h"
#include "support/AudioTest.h"

// An object that works out an expression of the script's between commands, a long text in
// it, while memory runs out: the evaluation fails as one that cannot be worked out, the log
// says so and names the object, and the game goes on.

namespace tdl::test {
namespace {

using testing::Contains;
using testing::Not;

// 64 Ki characters: a value of 256 KiB as the wide text a variable holds.
constexpr int kDoublings = 13;
// Larger than what a frame takes for itself, smaller than one long text.
constexpr std::size_t kValueSized = std::size_t{128} << 10;
constexpr int kMostAllocations = 100;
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
};

// Each large allocation of a frame in turn fails, once, while the object works its expression
// out: the frame logs the object's line and the frame after it none; the script then reads on.
TEST_F(ObjectMemoryTest, AnObjectWhoseExpressionRunsOutOfMemoryGoesOn) {
    struct Case {
        const char* name;
        std::vector<std::wstring> lines;
        const wchar_t* said;
        bool faceCheck = false;
    } const cases[] = {
        {"a checker's value",
         {L"varChecker c \"tdSize(s + s)\" note c {}"},
         L"Expression: tdSize(s + s) failed: memory ran out, source: obj: 'c'"},
        {"a button's highlight condition",
         {L"button b hero.png 0 0 0 note b", L"highlight_if b \"tdSize(s + s) > 0\""},
         L"Expression: tdSize(s + s) > 0 failed: memory ran out, source: obj: 'b'"},
        {"a repeating timer's duration",
         {L"timer t \"tdSize(s + s) * 0\" repeat note t"},
         L"Expression: tdSize(s + s) * 0 failed: memory ran out, source: obj: 't'"},
        {"a face collision's condition",
         {L"onFaceCollision ga gb left \"tdSize(s + s) > 0\" \"note face\""},
         L"Expression: tdSize(s + s) > 0 failed: memory ran out",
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
        int skip = 0;
        for (; skip < kMostAllocations; ++skip) {
            SCOPED_TRACE(testing::Message() << "the large allocation " << skip << " fails");
            int failed = 0;
            {
                const FailingAllocations failing(kValueSized, skip, 1);
                Frame(1);
                failed = failing.Failed();
            }
            if (failed == 0) break;
            EXPECT_THAT(Messages(), Contains(c.said));
            Frame(1);
            EXPECT_FALSE(Holds(Messages(), kRanOut)) << "memory enough again";
        }
        ASSERT_LT(skip, kMostAllocations);
        EXPECT_GT(skip, 0) << "memory never ran out";
        RunLine(L"continueRead");
        runner->RunUntilIdle(20);
        EXPECT_EQ(runner->Var(L"after"), L"1") << "the script did not read on";
    }
}

}  // namespace
}  // namespace tdl::test
