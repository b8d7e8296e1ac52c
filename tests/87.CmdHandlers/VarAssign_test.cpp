/*
 * Runs script lines that assign variables and checks what they leave behind: the result code, the
 * value, its type and the messages logged. Many expectations sit in tables that RunCases works
 * through, emptying both variable tables before each case, so no case builds on another. Tests
 * outside those tables keep their variables from one line to the next and rely on that. Two tests
 * hand a ParseInfo straight to the command handler, to control the fields of the source
 * themselves. The last test reads a whole script in editor mode and looks at the history kept for
 * each line.
 */
#include <functional>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr auto LOCAL = VNVarRange::TEMP_LOCAL;
constexpr auto GLOBAL = VNVarRange::GLOBAL;

class VarAssignTest : public VarCommandTest {
protected:
    // One line run on fresh tables, and the state expected afterwards. A variable that must not
    // exist after the line has "missing" as both its value and its type.
    struct Case {
        const char* name;
        // Null when the line needs no variable beforehand; otherwise it runs after the tables are
        // cleared, so whatever it makes survives until the line runs.
        std::function<void()> setup;
        const wchar_t* line;
        CommandResult result;
        const wchar_t* variable;
        const wchar_t* value;  // Dump of the variable afterwards
        const wchar_t* type;
        // Compared whole and in order, so an empty list is itself a claim: the line must log
        // nothing.
        std::vector<std::wstring> messages;
    };

    // The checks are EXPECTs, so a failing case still lets the later ones run, and the trace puts
    // the case's name into each failure.
    void RunCases(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Both tables have to go: a name left in either would put the next case's line under
            // the type and range rules for existing variables.
            Locals().clear();
            Users().clear();
            // Calling an empty std::function throws std::bad_function_call, hence the test first.
            if (c.setup) c.setup();
            // Drops whatever has been logged up to here, so that the comparison below sees the
            // messages of the line alone.
            Messages();
            EXPECT_EQ(Run(c.line), c.result);
            EXPECT_EQ(Value(c.variable), c.value);
            EXPECT_EQ(TypeOf(c.variable), c.type);
            EXPECT_EQ(Messages(), c.messages);
        }
    }
};

// A plain `=` may move a variable between integer and float or between true and false, but not
// from a number to a string. A float stays one: 3 put into f reads back as 3f. A compound operator
// works out its whole right side first, so with x at 1, `x+= 2 * 3` gives 1 + 6 = 7. Every refused
// line leaves the old value, or no variable at all.
TEST_F(VarAssignTest, AssignmentKeepsTypesAndRanges) {
    const auto x1 = [] { SetLocal(L"x", Int(1)); };
    RunCases({
        {"NewNameIsAnInteger", nullptr, L"var x = 1", R::success, L"x", L"1", L"NUMBER (INTEGER)", {}},
        {"TypeChangeRefused",
         x1,
         L"var x = \"a\"",
         R::failed,
         L"x",
         L"1",
         L"NUMBER (INTEGER)",
         {L"[ExecuteVarSet] lhs type:'NUMBER (INTEGER)' != rhs type:'STRING'"}},
        {"FractionMakesAFloat", x1, L"var x = 2.5", R::success, L"x", L"2.5f", L"NUMBER (FLOAT)", {}},
        {"FloatStaysAFloat",
         [] { SetLocal(L"f", Float(1.5)); },
         L"var f = 3",
         R::success,
         L"f",
         L"3f",
         L"NUMBER (FLOAT)",
         {}},
        {"BooleansMix",
         [] { SetLocal(L"b", Calc::Token::MakeTrue()); },
         L"var b = false",
         R::success,
         L"b",
         L"false",
         L"BFALSE",
         {}},
        {"ExpressionRightSide", x1, L"var x = (x + 2) * 3", R::success, L"x", L"9", L"NUMBER (INTEGER)", {}},
        {"StringsConcatenate",
         [] { SetLocal(L"s", Str(L"a")); },
         L"var s += \"b\"",
         R::success,
         L"s",
         L"\"ab\"",
         L"STRING",
         {}},
        {"GluedOperator", x1, L"var x+= 2 * 3", R::success, L"x", L"7", L"NUMBER (INTEGER)", {}},
        {"Subtract", x1, L"var x -= 3", R::success, L"x", L"-2", L"NUMBER (INTEGER)", {}},
        {"IntegerDivisionTruncates",
         [] { SetLocal(L"x", Int(7)); },
         L"var x /= 2",
         R::success,
         L"x",
         L"3",
         L"NUMBER (INTEGER)",
         {}},
        {"Modulo", [] { SetLocal(L"x", Int(7)); }, L"var x %= 4", R::success, L"x", L"3", L"NUMBER (INTEGER)", {}},
        {"CompoundMayChangeTheType", x1, L"var x *= 1.5", R::success, L"x", L"1.5f", L"NUMBER (FLOAT)", {}},
        {"CompoundOnAStringAndANumber",
         [] { SetLocal(L"s", Str(L"a")); },
         L"var s -= 1",
         R::failed,
         L"s",
         L"\"a\"",
         L"STRING",
         {L"[ExecuteVarSet] invalid operation"}},
        {"CompoundOnANewName",
         nullptr,
         L"var n += 1",
         R::failed,
         L"n",
         L"missing",
         L"missing",
         {L"[ExecuteVarSet] invalid operation"}},
        {"UndefinedRightSide",
         x1,
         L"var x = nosuch",
         R::failed,
         L"x",
         L"1",
         L"NUMBER (INTEGER)",
         {L"(warning) [getVariableValue] value:'nosuch' DOES NOT EXIST", L"[ExecuteVarSet] rhs type:'UNDEFINED'"}},
        {"InvalidRightSide",
         x1,
         L"var x = 1 +",
         R::failed,
         L"x",
         L"1",
         L"NUMBER (INTEGER)",
         {L"invalid expression: lack of values",
          L"invalid calc expression: 1 + \nerror info: \noperator '+' lacks a value on one side",
          L"[ExecuteVarSet] rhs type:'INVALID'"}},
        // A side that leaves a "(" open is refused as an if's condition that does, naming the
        // line; the evaluator alone would take the open group's value and drop the rest.
        {"UnclosedGroupOnTheRight",
         x1,
         L"var x = (1 + 2",
         R::invalid_tokens,
         L"x",
         L"1",
         L"NUMBER (INTEGER)",
         {L"Command: var error. invalid tokens: var x = (1 + 2"}},
        {"UnclosedInnerGroup",
         x1,
         L"var x += 5 + ((1 + 2)",
         R::invalid_tokens,
         L"x",
         L"1",
         L"NUMBER (INTEGER)",
         {L"Command: var error. invalid tokens: var x += 5 + ((1 + 2)"}},
        {"UnclosedGroupInAnIndex",
         [] {
             // The parenthesis check covers the left side too. It ends in invalid_tokens, whereas
             // an index that lacks its "]" ends in failed, as the element cases further down show.
             SetLocal(L"a", List({Int(1), Int(2)}));
         },
         L"var a[(1] = 5",
         R::invalid_tokens,
         L"a",
         L"[1, 2]",
         L"LIST",
         {L"Command: var error. invalid tokens: var a[(1] = 5"}},
        {"ParenthesisInAText", nullptr, L"var s = \"(a\" + \":)\"", R::success, L"s", L"\"(a:)\"", L"STRING", {}},
        {"InvalidName",
         nullptr,
         L"var x y z",
         R::failed,
         L"x",
         L"missing",
         L"missing",
         {L"variable name is of invalid format. name:  x y z"}},
        {"NameWithBlankBeforeOperator",
         nullptr,
         L"var a b = 1",
         R::failed,
         L"a",
         L"missing",
         L"missing",
         {L"variable name is of invalid format. name: a b"}},
    });
}

// Both variables exist beforehand with different number types, so the assignment has to convert:
// the integer 4 arrives in f as 4f.
TEST_F(VarAssignTest, ANumberFromAnotherVariableIsCopied) {
    SetLocal(L"i", Int(4));
    SetLocal(L"f", Float(0.5));
    EXPECT_EQ(Run(L"var f = i"), CommandResult::success);
    EXPECT_EQ(Value(L"f"), L"4f");
    // The conversion must not reach back to the source. Had it been done on i's own token, i would
    // now read 4f and report a float.
    EXPECT_EQ(Value(L"i"), L"4");
    EXPECT_EQ(TypeOf(L"i"), L"NUMBER (INTEGER)");
    // A copy, not the same token: changing one leaves the other.
    EXPECT_EQ(Run(L"var i += 1"), CommandResult::success);
    // i is 5 by now, while f keeps the 4 it took earlier.
    EXPECT_EQ(Value(L"f"), L"4f");
}

// The four lines use four different names, so they can run one after another without clearing the
// tables and without meeting the range check on an existing variable.
TEST_F(VarAssignTest, EachCommandWritesItsRangeIntoItsTable) {
    struct RangeCase {
        const wchar_t* line;
        const wchar_t* name;
        VNVarRange range;
        // Chooses the table to look in: the main parser's own variables for `var`, the shared user
        // variables for the other three, temp_globalvar included.
        bool local;
    };
    const RangeCase cases[] = {
        {L"var a = 1", L"a", LOCAL, true},
        {L"temp_globalvar b = 1", L"b", VNVarRange::TEMP_GLOBAL, false},
        {L"datavar c = 1", L"c", VNVarRange::DATA, false},
        {L"globalvar d = 1", L"d", GLOBAL, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.line), CommandResult::success);
        const auto& table = c.local ? Mgr().MainParser()->Variables.getCurVal(true) : Sys().userVars.getCurVal(true);
        // Stops the test here if the name is absent, because at() below would throw.
        ASSERT_TRUE(table.contains(c.name));
        EXPECT_EQ(table.at(c.name).range, c.range);
        // With no script file to point to, the origin is the text of the line behind a fixed
        // prefix. A variable made by a script gets path and line number instead, as the last test
        // shows.
        EXPECT_EQ(table.at(c.name).created_at, L"temp. line: " + std::wstring(c.line));
    }
    // Finding a name in the right table does not rule out a second copy in the other one, so one
    // name is checked in each direction.
    EXPECT_FALSE(Sys().userVars.getCurVal(true).contains(L"a"));
    EXPECT_FALSE(Mgr().MainParser()->Variables.getCurVal(true).contains(L"b"));
}

// Each variable made outside a script keeps where it was made; a line grown long by its values
// must not be copied whole into every one of them.
TEST_F(VarAssignTest, WhereAVariableWasMadeOutsideAScriptIsToldByTheLinesStart) {
    // 16 characters before the x's, 5000 of them and a closing quote make 5017, far beyond what is
    // kept.
    const std::wstring line = L"datavar long = \"" + std::wstring(5000, L'x') + L"\"";
    EXPECT_EQ(Run(line), CommandResult::success);
    const auto& table = Sys().userVars.getCurVal(true);
    ASSERT_TRUE(table.contains(L"long"));
    const std::wstring& createdAt = table.at(L"long").created_at;
    // 1024 characters, the 12 of the prefix among them, and then the single character "…" that
    // marks the cut.
    EXPECT_EQ(createdAt.size(), 1025u);
    // Twenty characters cover the prefix and the first eight of the line, "datavar ".
    EXPECT_EQ(createdAt.substr(0, 20), (L"temp. line: " + line).substr(0, 20));
    EXPECT_TRUE(createdAt.ends_with(L"x…")) << createdAt.substr(1000);
}

// The range of an existing variable must equal the one the command writes; there is no widening or
// narrowing, and no local may hide a user variable of the same name. `systemvar` follows a rule of
// its own: it changes a variable that already has the SYSTEM range and never creates one, so a new
// name is refused as well.
TEST_F(VarAssignTest, RangeChangesAreRefused) {
    const auto localX = [] { SetLocal(L"x", Int(1)); };
    const auto globalG = [] { SetUser(L"g", Int(1), GLOBAL); };
    // Neither `systemvar` nor `datavar` can write this range, but they refuse it with different
    // messages: the first by its own test, the second by the comparison of ranges.
    const auto locked = [] { SetUser(L"k", Int(1), VNVarRange::SYSTEM_NON_MODIFIABLE); };
    RunCases({
        {"GlobalOverLocal",
         localX,
         L"globalvar x = 2",
         R::failed,
         L"x",
         L"1",
         L"NUMBER (INTEGER)",
         {L"[ExecuteVarSet] existing var range: TEMP_LOCAL != wanted range: GLOBAL"}},
        {"LocalOverGlobal",
         globalG,
         L"var g = 2",
         R::failed,
         L"g",
         L"1",
         L"NUMBER (INTEGER)",
         {L"[ExecuteVarSet] existing var range: GLOBAL != wanted range: TEMP_LOCAL"}},
        {"DataOverGlobal",
         globalG,
         L"datavar g = 2",
         R::failed,
         L"g",
         L"1",
         L"NUMBER (INTEGER)",
         {L"[ExecuteVarSet] existing var range: GLOBAL != wanted range: DATA"}},
        {"SameRangeChanges", globalG, L"globalvar g = 2", R::success, L"g", L"2", L"NUMBER (INTEGER)", {}},
        {"SystemvarOnNonModifiable",
         locked,
         L"systemvar k = 2",
         R::failed,
         L"k",
         L"1",
         L"NUMBER (INTEGER)",
         {L"k is not a system variable"}},
        {"DatavarOnNonModifiable",
         locked,
         L"datavar k = 2",
         R::failed,
         L"k",
         L"1",
         L"NUMBER (INTEGER)",
         {L"[ExecuteVarSet] existing var range: SYSTEM_NON_MODIFIABLE != wanted range: DATA"}},
        {"SystemvarOnSystem",
         [] { SetUser(L"s", Int(1), VNVarRange::SYSTEM); },
         L"systemvar s = 5",
         R::success,
         L"s",
         L"5",
         L"NUMBER (INTEGER)",
         {}},
        {"SystemvarOnNewName",
         nullptr,
         L"systemvar n = 5",
         R::failed,
         L"n",
         L"missing",
         L"missing",
         {L"n is not a system variable"}},
        {"SystemvarNameWithGluedOperator",
         [] { SetUser(L"s", Int(1), VNVarRange::SYSTEM); },
         L"systemvar s+= 1 + 1",
         R::failed,
         L"s",
         L"1",
         L"NUMBER (INTEGER)",
         {L"s+= is not a system variable"}},
    });
}

// A hash map takes a key it does not have yet, while a list only has its existing elements
// replaced. An existing element is held to the same type rule as a variable. List indices are cut
// toward zero, so -0.5 becomes 0 and hits the first element instead of falling out of bounds.
TEST_F(VarAssignTest, ElementsOfListsAndHashMaps) {
    const auto list = [] { SetLocal(L"a", List({Int(1), Int(2), Int(3)})); };
    const auto map = [] { SetLocal(L"m", Map({{L"x", Int(0)}})); };
    RunCases({
        {"ReplaceAListElement", list, L"var a[1] = 5", R::success, L"a", L"[1, 5, 3]", L"LIST", {}},
        {"IndexTruncatesTowardZero", list, L"var a[-0.5] = 5", R::success, L"a", L"[5, 2, 3]", L"LIST", {}},
        {"CompoundOnAnElement", list, L"var a[2] += 10", R::success, L"a", L"[1, 2, 13]", L"LIST", {}},
        {"ElementTypeChecked",
         list,
         L"var a[1] = \"s\"",
         R::failed,
         L"a",
         L"[1, 2, 3]",
         L"LIST",
         {L"[ExecuteVarSet] lhs type:'NUMBER (INTEGER)' != rhs type:'STRING'"}},
        {"AddAHashMapKey", map, L"var m[\"k\"] = 1", R::success, L"m", L"{k: 1, x: 0}", L"HASH_MAP", {}},
        {"FloatKeyHasSixDecimals", map, L"var m[1.5] = 1", R::success, L"m", L"{1.500000: 1, x: 0}", L"HASH_MAP", {}},
        // The element is the current value, so a key the index cannot take fails its type test.
        {"BooleanKey",
         map,
         L"var m[true] = 1",
         R::failed,
         L"m",
         L"{x: 0}",
         L"HASH_MAP",
         {L"invalid child_key: 'true', value: 'true'"}},
        {"StringIndexIntoAList",
         list,
         L"var a[\"k\"] = 1",
         R::failed,
         L"a",
         L"[1, 2, 3]",
         L"LIST",
         {L"invalid child_key: '\"k\"', value: 'k'"}},
        {"UnclosedKey",
         list,
         L"var a[0 = 1",
         R::failed,
         L"a",
         L"[1, 2, 3]",
         L"LIST",
         {L"invalid token. lhs_token:a[0"}},
        {"UnclosedSecondKey",
         [] { SetLocal(L"a", List({List({Int(1)})})); },
         L"var a[0][0 = 1",
         R::failed,
         L"a",
         L"[[1]]",
         L"LIST",
         {L"invalid token. lhs_token:a[0][0"}},
        // An element never creates its variable.
        {"ParentIsNoVariable",
         nullptr,
         L"var n[0] = 1",
         R::failed,
         L"n",
         L"missing",
         L"missing",
         {L"(warning) [getVariableValue] value:'n' DOES NOT EXIST", L"invalid calc: var n[0] = 1"}},
        {"NestedList",
         [] {
             // Only the innermost element is replaced: index 0 picks the inner list, index 1 its
             // second entry, and the 1 beside it stays.
             SetLocal(L"a", List({List({Int(1), Int(2)})}));
         },
         L"var a[0][1] = 7",
         R::success,
         L"a",
         L"[[1, 7]]",
         L"LIST",
         {}},
    });
}

TEST_F(VarAssignTest, ElementOutsideTheListLeavesItUnchanged) {
    SetLocal(L"a", List({Int(1), Int(2), Int(3)}));
    Messages();
    EXPECT_EQ(Run(L"var a[3] = 5"), CommandResult::failed);
    EXPECT_EQ(Value(L"a"), L"[1, 2, 3]");
    // Read once into a copy, because reading the messages also empties them and the two checks
    // below need the same list.
    const std::vector<std::wstring> log = Messages();
    // One mistake, one message, and the one the reference quotes.
    ASSERT_EQ(log.size(), 1u);
    // The bounds in the message are inclusive: three elements allow 0 to 2, so 3 is the first
    // index refused.
    EXPECT_EQ(log[0], L"child_key_value: 3 out of list bounds: [0, 2]");
}

// The ParseInfo is filled by hand so that line and command word are both three characters long.
// The check wants the line to be strictly longer, and 3 > 3 fails. A source parser is set so that
// its absence cannot be the reason for the refusal.
TEST_F(VarAssignTest, LineNoLongerThanItsCommandWord) {
    ParseInfo info;
    info.tokens = {L"var"};
    info.line_non_parsed = L"var";
    info.SetSourceParser(Mgr().MainParser());
    EXPECT_EQ(NCommands::Execute_var(info), CommandResult::invalid_tokens);
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("source.line_non_parsed.length() > source.tokens[0].length()")));
}

// `var` needs the parser whose table it writes to. A negative id fails a check and is reported;
// the id 42 gets past that check, yet the command still ends without writing x, under a separate
// result code.
TEST_F(VarAssignTest, SourceParserRules) {
    ParseInfo info(L"var x = 1");
    WithoutSource(info, -1);
    EXPECT_EQ(NCommands::Execute_var(info), CommandResult::failed);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("source.source_parser_unique_id >= 0")));

    WithoutSource(info, 42);
    EXPECT_EQ(NCommands::Execute_var(info), CommandResult::failed_assumed_handled);
    EXPECT_EQ(Value(L"x"), L"missing");

    // Without a source parser every other range goes to the user variables.
    ParseInfo global(L"globalvar y = 2");
    // The same -1 that stops `var` does no harm here, since the user variables do not belong to a
    // parser.
    WithoutSource(global, -1);
    EXPECT_EQ(NCommands::Execute_globalvar(global), CommandResult::success);
    EXPECT_EQ(Value(L"y"), L"2");
    // Reading the failed checks empties them, so this also shows that the call with id 42 tripped
    // none.
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

// Assignments through a script read in the editor: each line has its own entry, so an
// element replaced at a later line leaves the list of the earlier line as it was.
TEST_F(VarAssignTest, ElementChangesStayOnTheirLine) {
    runner.reset();
    StartMain("var a = tdCreateVarList(2)\nvar a[0] = 1\nvar a[0] += 1\nglobalvar g = 1\nglobalvar g += 1\n", Editor());
    Mgr().SetParserIndex(0);
    Mgr().MainParser()->ReadScript(-1);
    const auto& history = Mgr().MainParser()->Variables.history();
    // History is keyed by line number counted from 1. The guard comes first because at() throws on
    // a line without an entry.
    ASSERT_TRUE(history.contains(2) && history.contains(3));
    EXPECT_EQ(Dump(*history.at(2).at(L"a").value), L"[1, undefined]");
    EXPECT_EQ(Dump(*history.at(3).at(L"a").value), L"[2, undefined]");
    EXPECT_EQ(Dump(*Sys().userVars.history().at(4).at(L"g").value), L"1");
    EXPECT_EQ(Dump(*Sys().userVars.history().at(5).at(L"g").value), L"2");
    EXPECT_EQ(Sys().userVars.history().at(5).at(L"g").created_at, L"/scripts/main.txt:5");
}

}  // namespace
}  // namespace tdl::test
