#include <cstddef>
#include <string>
#include <vector>

#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "VarCommandTest.h"

// How far a script value may grow: lists and hash maps nest at most kMaxDepth levels (as
// deep as a save holds a value), a string holds at most kMaxStringLength characters. A
// result past either is refused with one line naming the bound, and the variable keeps its
// value.
namespace tdl::test {
namespace {

using R = CommandResult;
using Calc::ValueBounds::kMaxDepth;
using Calc::ValueBounds::kMaxStringLength;
using testing::Contains;

class ValueBoundsTest : public VarCommandTest {
protected:
    // Runs `line` until the variable's value nests `depth` levels.
    void Deepen(const std::wstring& name, const std::wstring& line, std::size_t depth) {
        while (NestingOf(name) < depth) {
            if (Run(line) != R::success) {
                ADD_FAILURE() << "refused at " << NestingOf(name) << " levels";
                return;
            }
        }
        Messages();
    }
    static std::size_t LengthOf(const std::wstring& name) {
        const VNVar* var = Find(name);
        return var && var->value ? var->value->GetText().size() : 0;
    }
};

// The bound counts every level of the value, whichever way the line nests it.
TEST_F(ValueBoundsTest, AValueStopsAtTheDeepestASaveHolds) {
    struct Case {
        const char* name;
        Kind kind;             // of s, a value a few levels below the bound
        const wchar_t* start;  // makes x from s
        const wchar_t* deepen;  // nests the value one level more
        std::wstring refusal;
    };
    const Case cases[] = {
        {"ListMadeAroundIt", Kind::lists, L"var x = s", L"var x = tdCreateVarList(1, x)",
         L"invalid calc expression: tdCreateVarList(1, x) \nerror info: \nvalue nested deeper than 681 levels"},
        {"ItselfAsAnEntry", Kind::maps, L"var x = s", L"var x[\"a\"] = x",
         L"[ExecuteVarSet] x[\"a\"]: value nested deeper than 681 levels; the variable is left as it was"},
        {"ItselfAsAnElement", Kind::lists, L"var x = tdCreateVarList(1, s)", L"var x[0] = x",
         L"[ExecuteVarSet] x[0]: value nested deeper than 681 levels; the variable is left as it was"},
        {"PushedIntoAList", Kind::lists, L"var x = s", L"var x = tdListPushBack(tdCreateVarList(0), x)",
         L"invalid calc expression: tdListPushBack(tdCreateVarList(0), x) \nerror info: \nvalue nested deeper "
         L"than 681 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Locals().clear();
        SetNested(L"s", kMaxDepth - 4, c.kind);
        ASSERT_EQ(Run(c.start), R::success);
        Deepen(L"x", c.deepen, kMaxDepth);
        EXPECT_EQ(Run(c.deepen), R::failed);
        EXPECT_THAT(Messages(), Contains(c.refusal));
        EXPECT_EQ(NestingOf(L"x"), kMaxDepth);
    }
}

// A list held inside a variable's value takes as many levels less as there are above it:
// x is a list holding the list x[0], which holds an empty list.
TEST_F(ValueBoundsTest, AValuePutInsideAnotherCountsTheLevelsAboveIt) {
    const std::vector<std::wstring> lines = {
        L"var r = tdListPushBack(x[0], y)",
        L"var r = tdListPushFront(x[0], y)",
        L"var r = tdListPushAt(x[0], 0, y)",
        L"var r = tdListAppendBack(x[0], tdCreateVarList(1, y))",
        L"var x[0][0] = y",
    };
    const auto reset = [this] {
        ASSERT_EQ(Run(L"var x = tdCreateVarList(1, tdCreateVarList(1, tdCreateVarList(0)))"), R::success);
    };
    SetNested(L"y", kMaxDepth - 3);
    // x[0] holds y: the levels of x, x[0] and y's own.
    Deepen(L"y", L"var y = tdCreateVarList(1, y)", kMaxDepth - 2);
    for (const std::wstring& line : lines) {
        SCOPED_TRACE(line);
        reset();
        EXPECT_EQ(Run(line), R::success);
        EXPECT_EQ(NestingOf(L"x"), kMaxDepth);
    }
    Deepen(L"y", L"var y = tdCreateVarList(1, y)", kMaxDepth - 1);
    for (const std::wstring& line : lines) {
        SCOPED_TRACE(line);
        reset();
        Messages();
        EXPECT_EQ(Run(line), R::failed);
        const std::vector<std::wstring> messages = Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.front().find(L"value nested deeper than 681 levels"), std::wstring::npos)
            << messages.front();
        EXPECT_EQ(Value(L"x"), L"[[[]]]");
    }
}

// A bookmark's variable holds its value as its own, however deep it stood where it came
// from: z takes j["l"], and z[0] stands one level deep in z, not two as in j.
TEST_F(ValueBoundsTest, ABookmarkVariableHoldsItsValueAsItsOwn) {
    project.Write("Data/deep.json", R"({"l": [[]]})");
    runner.reset();
    StartMain("\nbookmark b z\n");
    ASSERT_EQ(Run(L"var j = tdCreateVarHashMapFromJson(\"deep.json\")"), R::success);
    ASSERT_EQ(Run(L"jump b j[\"l\"]"), R::success);
    ASSERT_EQ(NestingOf(L"z"), 2u);
    SetNested(L"w", kMaxDepth - 3);
    Deepen(L"w", L"var w = tdCreateVarList(1, w)", kMaxDepth - 2);
    EXPECT_EQ(Run(L"var r = tdListPushBack(z[0], w)"), R::success);
    EXPECT_EQ(NestingOf(L"z"), kMaxDepth);
    Deepen(L"w", L"var w = tdCreateVarList(1, w)", kMaxDepth - 1);
    EXPECT_EQ(Run(L"var r = tdListPushBack(z[0], w)"), R::failed);
    EXPECT_EQ(NestingOf(L"z"), kMaxDepth);
}

// Joined or put together from {{...}} values, a string stops at its longest length.
TEST_F(ValueBoundsTest, AStringStopsAtItsLongestLength) {
    ASSERT_EQ(Run(L"var s = \"ab\""), R::success);
    while (LengthOf(L"s") < kMaxStringLength) ASSERT_EQ(Run(L"var s = s + s"), R::success);
    ASSERT_EQ(LengthOf(L"s"), kMaxStringLength);
    Messages();
    struct Case {
        const char* name;
        const wchar_t* line;
        std::wstring refusal;
    };
    const Case cases[] = {
        {"Joined", L"var t = s + \"x\"",
         L"invalid calc expression: s + \"x\" \nerror info: \nstring longer than 8388608 characters"},
        {"Appended", L"var s += \"x\"",
         L"[ExecuteVarSet] s: string longer than 8388608 characters; the variable is left as it was"},
        {"LiteralAroundIt", L"var t = tdSize(\"x{{s}}\")",
         L"invalid calc expression: tdSize(\"x{{s}}\") \nerror info: \nstring longer than 8388608 characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.line), R::failed);
        EXPECT_THAT(Messages(), Contains(c.refusal));
        EXPECT_EQ(LengthOf(L"s"), kMaxStringLength);
        EXPECT_EQ(Find(L"t"), nullptr);
    }
}

}  // namespace
}  // namespace tdl::test
