/*
 * Exercises a value that keeps one entry per script line: a read gives the entry of the greatest
 * line or else the default, a write goes to the current line, and a trim drops what lies after the
 * main parser's line. Most tests load a history through Tracker, place the parser, act, and
 * compare the whole history, so stray entries show as well as wrong values. The parser line and
 * the play mode flag are global, so a test that sets them by hand also resets them as its last
 * step.
 */
#include "80.Obj/00/LineTrackVar.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/LogCapture.h"
#include "support/MainParserLine.h"

namespace tdl {
namespace {

using History = std::map<std::int32_t, std::string>;

// Places entries at chosen lines without moving the parser. The default has a text of its own, so
// a test can tell a fallback from an entry.
LineTrackVar<std::string> Tracker(const History& history, const std::string& defaultValue = "default") {
    LineTrackVar<std::string> tracker(defaultValue);
    tracker.setHistory(history);
    return tracker;
}

TEST(LineTrackVar, FreshTrackerIsItsDefaultAndHasNoLines) {
    test::MainParserLine line(10);
    LineTrackVar<int> tracker(7);
    EXPECT_EQ(tracker.getCurVal(false), 7);
    EXPECT_EQ(tracker.getCurVal(true), 7);
    EXPECT_FALSE(tracker.trimToCurLine());
    EXPECT_EQ(tracker.getFirstLine(), -1);
    EXPECT_TRUE(tracker.empty());
    EXPECT_EQ(tracker.size(), 0u);
    // A tracker built without a default value-initialises it, which gives 0 and not an undefined
    // float.
    EXPECT_EQ(LineTrackVar<float>().getCurVal(true), 0.0f);
}

// One history and parser line, with the reads before and after a trim. With the parser at 10 and
// entries at 5 and 12, the untrimmed read gives "b"; the trim drops 12, as 12 > 10, and the next
// read gives "a".
struct TrimCase {
    const char* name;
    std::optional<std::int32_t> parserLine;  // empty: no parser, so the line is 0
    History before;
    const char* untrimmed;  // getCurVal(false) before any trim
    const char* trimmed;    // getCurVal(true)
    History after;
};

const TrimCase kTrimCases[] = {
    {"LaterEntryIsSeenUntilTrimmed", 10, {{5, "a"}, {12, "b"}}, "b", "a", {{5, "a"}}},
    {"EntryAtTheLineSurvives", 12, {{5, "a"}, {12, "b"}}, "b", "b", {{5, "a"}, {12, "b"}}},
    {"TrimOfEveryEntryLeavesTheDefault", 3, {{5, "a"}, {12, "b"}}, "b", "default", {}},
    {"WithoutAParserTheLineIsZero", std::nullopt, {{0, "z"}, {1, "a"}, {40, "b"}}, "b", "z", {{0, "z"}}},
};

class LineTrackVarTrim : public testing::TestWithParam<TrimCase> {};

TEST_P(LineTrackVarTrim, ReadsTheGreatestLineAndTrimsWhatLiesAfterTheParser) {
    const TrimCase& c = GetParam();
    // Set by hand and not with MainParserLine, because one case needs to run with no parser line
    // at all.
    CoreHelper::CoreVars(true).gameplaymode = false;
    CoreHelper::SetMainParserLineStandIn(c.parserLine);
    test::LogCapture capture;
    auto tracker = Tracker(c.before);
    EXPECT_EQ(tracker.getCurVal(false), c.untrimmed);
    // This has to come before the trimming read below: it shows that getCurVal(false) left the
    // later entries in place.
    EXPECT_EQ(tracker.history(), c.before);
    EXPECT_EQ(tracker.getCurVal(true), c.trimmed);
    EXPECT_EQ(tracker.history(), c.after);
    EXPECT_FALSE(tracker.trimToCurLine()) << "a second trim finds nothing more to drop";
    // The empty-history report goes to a hook that prints nothing.
    EXPECT_EQ(capture.DebuggerText(), L"");
    // A failed EXPECT does not leave the test, so these resets are still reached and the next test
    // does not inherit this case's line.
    CoreHelper::SetMainParserLineStandIn(std::nullopt);
    CoreHelper::CoreVars(true);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTrackVarTrim, testing::ValuesIn(kTrimCases),
                         [](const testing::TestParamInfo<TrimCase>& test) { return std::string(test.param.name); });

TEST(LineTrackVar, TrimAnswersWhetherItDroppedAnything) {
    test::MainParserLine line(10);
    auto tracker = Tracker({{5, "a"}, {12, "b"}, {13, "c"}});
    EXPECT_TRUE(tracker.trimToCurLine());
    EXPECT_FALSE(tracker.trimToCurLine());
    EXPECT_EQ(tracker.getFirstLine(), 5);
}

// The text tells where a new entry's value came from, since the test appends to it and does not
// assign: "a+w" was copied from "a", "default+w" from the default.
struct PushCase {
    const char* name;
    History before;
    History after;  // after the push and the write "w" through its reference, at line 7
    const char* readAfterTrim;
};

// The parser is at line 7 in every case.
const PushCase kPushCases[] = {
    {"NewLineCopiesTheLatestValue", {{5, "a"}}, {{5, "a"}, {7, "a+w"}}, "a+w"},
    {"NewLineDropsLaterEntriesFirst", {{5, "a"}, {12, "b"}}, {{5, "a"}, {7, "a+w"}}, "a+w"},
    {"EmptyHistoryStartsFromTheDefault", {}, {{7, "default+w"}}, "default+w"},
    {"LatestLineIsWrittenInPlace", {{5, "a"}, {7, "b"}}, {{5, "a"}, {7, "b+w"}}, "b+w"},
    // The write goes to the current line's own entry, never into line 12's entry that
    // the next trim would throw away together with the write.
    {"ExistingLineIsWrittenEvenWithLaterEntries", {{7, "a"}, {12, "b"}}, {{7, "a+w"}}, "a+w"},
};

class LineTrackVarPush : public testing::TestWithParam<PushCase> {};

TEST_P(LineTrackVarPush, GivesTheCurrentLinesEntryForWriting) {
    const PushCase& c = GetParam();
    test::MainParserLine line(7);
    auto tracker = Tracker(c.before);
    tracker.pushCurVal() += "+w";
    EXPECT_EQ(tracker.history(), c.after);
    EXPECT_EQ(tracker.getCurVal(false), c.readAfterTrim) << "the write shows before any trim";
    EXPECT_EQ(tracker.getCurVal(true), c.readAfterTrim);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTrackVarPush, testing::ValuesIn(kPushCases),
                         [](const testing::TestParamInfo<PushCase>& test) { return std::string(test.param.name); });

TEST(LineTrackVar, RepeatedPushesOnOneLineReuseItsEntry) {
    test::MainParserLine line(7);
    auto tracker = Tracker({{5, "a"}});
    std::string& first = tracker.pushCurVal();
    std::string& second = tracker.pushCurVal();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(tracker.size(), 2u);
}

TEST(LineTrackVar, SetOverwritesTheLinesEntryAndKeepsLaterOnes) {
    test::MainParserLine line(7);
    auto tracker = Tracker({{5, "a"}, {7, "b"}, {12, "c"}});
    EXPECT_EQ(tracker.setCurVal("x"), "x");
    EXPECT_EQ(tracker.history(), (History{{5, "a"}, {7, "x"}, {12, "c"}}));
    line.Set(9);
    tracker.setCurVal("y");
    EXPECT_EQ(tracker.history(), (History{{5, "a"}, {7, "x"}, {9, "y"}, {12, "c"}}));
    EXPECT_EQ(tracker.getCurVal(true), "y");
}

TEST(LineTrackVar, PlayModeWritesAfterTheGameplayCounterAndNeverTrims) {
    CoreHelper::CoreVars(true).gameplayLineNo = 41;
    CoreHelper::SetMainParserLineStandIn(3);
    auto tracker = Tracker({{5, "a"}, {100, "b"}});
    EXPECT_FALSE(tracker.trimToCurLine());
    tracker.setCurVal("s");
    EXPECT_EQ(tracker.history(), (History{{5, "a"}, {42, "s"}, {100, "b"}}));
    tracker.pushCurVal() += "+p";
    EXPECT_EQ(tracker.history().at(42), "s+p");
    EXPECT_EQ(tracker.getCurVal(true), "b") << "the greatest line wins and nothing is dropped";
    EXPECT_EQ(tracker.size(), 3u);
    CoreHelper::SetMainParserLineStandIn(std::nullopt);
    CoreHelper::CoreVars(true);
}

TEST(LineTrackVar, CopiesOwnTheirHistory) {
    test::MainParserLine line(5);
    LineTrackVar<std::vector<int>> original;
    original.pushCurVal().push_back(1);
    LineTrackVar<std::vector<int>> copy(original);
    copy.pushCurVal().push_back(2);
    copy._default.push_back(9);
    EXPECT_EQ(original.getCurVal(true), (std::vector<int>{1}));
    EXPECT_TRUE(original._default.empty());

    LineTrackVar<std::vector<int>> assigned;
    // Gives the target an entry that the source lacks: assignment has to replace the history, not
    // merge into it.
    assigned.setHistory({{1, {7}}});
    assigned = copy;
    EXPECT_EQ(assigned.history(), copy.history());
    EXPECT_EQ(assigned._default, (std::vector<int>{9}));
}

// Each way the lines change, then a read without a trim: the read gives the entry of the
// greatest line as the lines now stand, never one dropped or replaced by the change.
struct ChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(LineTrackVar<std::string>&);
    const char* read;
};

const ChangeCase kChangeCases[] = {
    {"TrimDropsTheLatestEntry", [](LineTrackVar<std::string>& t) { t.trimToCurLine(); }, "a"},
    {"PushAfterTheTrim", [](LineTrackVar<std::string>& t) { t.pushCurVal() += "+p"; }, "a+p"},
    {"SetKeepsTheLaterEntry", [](LineTrackVar<std::string>& t) { t.setCurVal("s"); }, "b"},
    {"ClearLeavesTheDefault", [](LineTrackVar<std::string>& t) { t.clearHistory(); }, "default"},
    {"ReplacedHistory",
     [](LineTrackVar<std::string>& t) {
         t.setHistory({{3, "c"}});
     },
     "c"},
    {"EmptiedHistory", [](LineTrackVar<std::string>& t) { t.setHistory({}); }, "default"},
    {"AssignedFromAnother",
     [](LineTrackVar<std::string>& t) {
         // The right-hand side is a temporary that is gone when the test reads, so the target must
         // hold entries of its own.
         t = Tracker({{1, "x"}, {2, "y"}});
     },
     "y"},
    {"AssignedFromAnEmptyOne", [](LineTrackVar<std::string>& t) { t = Tracker({}, "other"); }, "other"},
};

class LineTrackVarChange : public testing::TestWithParam<ChangeCase> {};

TEST_P(LineTrackVarChange, TheNextReadSeesTheLinesAsTheyNowStand) {
    const ChangeCase& c = GetParam();
    test::MainParserLine line(10);
    auto tracker = Tracker({{5, "a"}, {12, "b"}});
    EXPECT_EQ(tracker.getCurVal(false), "b");
    c.change(tracker);
    EXPECT_EQ(tracker.getCurVal(false), c.read);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineTrackVarChange, testing::ValuesIn(kChangeCases),
                         [](const testing::TestParamInfo<ChangeCase>& test) { return std::string(test.param.name); });

TEST(LineTrackVar, CopyReadsItsOwnEntriesOnceTheSourceIsGone) {
    test::MainParserLine line(12);
    // Held by pointer so that the source can be destroyed in the middle of the test, before its
    // copies are used.
    auto source = std::make_unique<LineTrackVar<std::string>>(Tracker({{5, "a"}, {12, "b"}}));
    LineTrackVar<std::string> copy(*source);
    LineTrackVar<std::string> assigned;
    assigned = *source;
    source.reset();
    copy.pushCurVal() += "+c";
    EXPECT_EQ(copy.getCurVal(true), "b+c");
    EXPECT_EQ(assigned.getCurVal(true), "b");
    line.Set(7);
    EXPECT_EQ(assigned.getCurVal(true), "a") << "a rollback of the copy trims its own entries";
}

// The walk a rollback takes: values written at lines 5, 12 and 20, then the main parser goes
// back to 15 and to 5. Each trim brings back what was current at that line.
TEST(LineTrackVarRollback, PlainValue) {
    test::MainParserLine line(5);
    LineTrackVar<int> tracker(-1);
    for (int at : {5, 12, 20}) {
        line.Set(at);
        tracker.pushCurVal() = at * 10;
    }
    line.Set(15);
    EXPECT_EQ(tracker.getCurVal(true), 120);
    EXPECT_EQ(tracker.size(), 2u);
    line.Set(5);
    EXPECT_EQ(tracker.getCurVal(true), 50);
    EXPECT_EQ(tracker.getFirstLine(), 5);
    line.Set(4);
    EXPECT_EQ(tracker.getCurVal(true), -1);
}

TEST(LineTrackVarRollback, Container) {
    test::MainParserLine line(5);
    LineTrackVar<std::unordered_set<tstring>> tracker;
    line.Set(5);
    tracker.pushCurVal().insert(L"a");
    line.Set(12);
    tracker.pushCurVal().insert(L"b");
    line.Set(20);
    tracker.pushCurVal().erase(L"a");
    EXPECT_EQ(tracker.getCurVal(true), (std::unordered_set<tstring>{L"b"}));

    line.Set(15);
    EXPECT_EQ(tracker.getCurVal(true), (std::unordered_set<tstring>{L"a", L"b"}));
    line.Set(5);
    EXPECT_EQ(tracker.getCurVal(true), (std::unordered_set<tstring>{L"a"}));
    // Reading on from line 5: a new write starts again from the restored value.
    line.Set(6);
    tracker.pushCurVal().insert(L"c");
    EXPECT_EQ(tracker.getCurVal(true), (std::unordered_set<tstring>{L"a", L"c"}));
}

}  // namespace
}  // namespace tdl
