/*
 * Runs the list, hash map, size and shuffle functions of the expression language through the real
 * evaluator and compares printed answers, error messages and the variables left behind. Most of
 * the checks are rows of one table, which the base fixture evaluates against freshly set
 * variables. Two further tests cover what a printed value cannot show: whether two results are the
 * same token, and whether shuffled orders come out evenly. They bypass the table runner and
 * therefore set their own variables before evaluating.
 */
#include <map>
#include <set>

#include "89.Misc/HelperRandom.h"
#include "BuiltinFixture.h"

namespace tdl {
namespace {

using Calc::Token;
using test::CallCase;
using test::Dump;
using test::Float;
using test::Int;
using test::List;
using test::Map;
using test::Str;

// l = [1, 2, 3], e = [], m = {1: true, a: 1, b: "x"}, q = a"b (written "a\"b"),
// hl = [7, {k: 1f}, {k: 1}], el = [1, [], "", {}, undefined].
class ContainerTest : public test::BuiltinTest {
protected:
    // RunCases clears the user variables and calls this before each row. Building new tokens every
    // time matters because many rows change their list or map in place: after tdClear(l), the next
    // row must again find [1, 2, 3].
    void SetVariables() override {
        SetUser(L"l", List({Int(1), Int(2), Int(3)}));
        SetUser(L"e", List({}));
        // The key "1" is text, which lets tdHashMapHasKey(m, 1) show that a number argument is
        // looked up by its text.
        SetUser(L"m", Map({{L"1", Token::MakeTrue()}, {L"a", Int(1)}, {L"b", Str(L"x")}}));
        // Built directly from the stored literal, quotes and backslash included: six characters,
        // of which tdSize counts three, namely a, the escaped quote and b.
        SetUser(L"q", std::make_shared<Token>(Calc::TokenType::STRING, std::wstring(L"\"a\\\"b\"")));
        // The two maps differ only in the type of k, so the search has to tell them apart: 1 gives
        // index 2 and 1.0 gives index 1. The leading 7 is an element that is not a map and has to
        // be passed over.
        SetUser(L"hl", List({Int(7), Map({{L"k", Float(1)}}), Map({{L"k", Int(1)}})}));
        // Only the map at index 3 should end the search for an empty element. The empty list at 1
        // and the empty string at 2 come earlier to prove that they do not count.
        SetUser(L"el", List({Int(1), List({}), Str(L""), Map({}), Token::MakeUndefined()}));
    }
};

TEST_F(ContainerTest, FunctionsAnswerAndChangeTheirContainers) {
    // A row without an errors field still asserts that no message was left, and a row without a
    // variable checks only the answer. Indexes are truncated towards zero, so 1.7 removes element
    // 1 and -0.5 removes element 0. The valid range ends at size - 1 even for inserting: on three
    // elements, tdListPushAt at 3 is refused and l stays as it was.
    const CallCase cases[] = {
        {"CopyDeepUsesTheFirstArgument", L"tdCopyDeep(l, 5)", L"[1, 2, 3]"},
        {"CopyDeepNeedsAnArgument", L"tdCopyDeep()", L"invalid", L"invalid input"},

        {"CreateListOfUndefined", L"tdCreateVarList(3)", L"[undefined, undefined, undefined]"},
        {"CreateListFilledWithCopies", L"tdCreateVarList(2, l)", L"[[1, 2, 3], [1, 2, 3]]"},
        {"CreateEmptyList", L"tdCreateVarList(0)", L"[]"},
        {"CreateCountTruncated", L"tdCreateVarList(2.9)", L"[undefined, undefined]"},
        {"CreateCountOverTheLimit", L"tdCreateVarList(1000001)", L"invalid",
         L"list size: '1000001' over the limit: 1000000"},
        {"CreateNegativeCount", L"tdCreateVarList(-1)", L"invalid", L"invalid input"},
        {"CreateThreeArgumentsFillsUndefined", L"tdCreateVarList(2, 5, 7)", L"[undefined, undefined]"},
        {"CreateUndefinedFill", L"tdCreateVarList(2, undefined)", L"invalid", L"invalid input"},
        {"CreateCountAsString", L"tdCreateVarList(\"3\")", L"invalid", L"invalid input"},

        {"PushFront", L"tdListPushFront(l, 0)", L"[0, 1, 2, 3]", L"", L"l", L"[0, 1, 2, 3]"},
        {"PushFrontOnNumber", L"tdListPushFront(5, 1)", L"invalid", L"invalid input"},
        {"PushBack", L"tdListPushBack(l, \"x\")", L"[1, 2, 3, \"x\"]", L"", L"l", L"[1, 2, 3, \"x\"]"},
        {"PushBackOneArgument", L"tdListPushBack(l)", L"invalid", L"invalid input", L"l", L"[1, 2, 3]"},
        {"AppendBack", L"tdListAppendBack(e, l)", L"[1, 2, 3]", L"", L"e", L"[1, 2, 3]"},
        {"AppendToItselfDoublesOnce", L"tdListAppendBack(l, l)", L"[1, 2, 3, 1, 2, 3]"},
        {"AppendNumber", L"tdListAppendBack(l, 5)", L"invalid", L"invalid input"},

        {"PopFront", L"tdListPopFront(l)", L"[2, 3]", L"", L"l", L"[2, 3]"},
        {"PopFrontEmpty", L"tdListPopFront(e)", L"invalid", L"list is empty"},
        {"PopBack", L"tdListPopBack(l)", L"[1, 2]", L"", L"l", L"[1, 2]"},
        {"PopBackEmpty", L"tdListPopBack(e)", L"invalid", L"list is empty"},
        {"PopBackOfANumber", L"tdListPopBack(5)", L"invalid",
         L"function 'tdListPopBack' gave an invalid value: see its entry for the arguments it takes"},

        {"PushAtFirst", L"tdListPushAt(l, 0, 9)", L"[9, 1, 2, 3]"},
        {"PushAtMiddle", L"tdListPushAt(l, 2, 9)", L"[1, 2, 9, 3]"},
        {"PushAtSizeIsOutOfRange", L"tdListPushAt(l, 3, 9)", L"invalid", L"index: '3' out of range: [0, 2]", L"l",
         L"[1, 2, 3]"},
        {"PushAtEmptyList", L"tdListPushAt(e, 0, 9)", L"invalid", L"index: '0' out of range. list is empty"},
        {"PushAtNegative", L"tdListPushAt(l, -1, 9)", L"invalid", L"index: '-1' out of range: [0, 2]"},
        {"PushAtStringIndex", L"tdListPushAt(l, \"1\", 9)", L"invalid", L"invalid input"},
        {"PopAtTruncatesIndex", L"tdListPopAt(l, 1.7)", L"[1, 3]"},
        {"PopAtNegativeFractionIsZero", L"tdListPopAt(l, -0.5)", L"[2, 3]"},
        {"PopAtOutOfRange", L"tdListPopAt(l, 5)", L"invalid", L"index: '5' out of range: [0, 2]"},
        {"PopAtIndexBeyond32Bits", L"tdListPopAt(l, 3000000000)", L"invalid",
         L"index: '-2147483648' out of range: [0, 2]"},
        {"PopAtEmptyList", L"tdListPopAt(e, 0)", L"invalid", L"index: '0' out of range. list is empty"},

        {"IndexWithKeyValueSkipsOtherTypes", L"tdListIndexWithHashKeyValue(hl, \"k\", 1)", L"2"},
        {"IndexWithKeyValueFloat", L"tdListIndexWithHashKeyValue(hl, \"k\", 1.0)", L"1"},
        {"IndexWithKeyValueMissing", L"tdListIndexWithHashKeyValue(hl, \"k\", \"1\")", L"-1"},
        {"IndexWithKeyValueEmptyList", L"tdListIndexWithHashKeyValue(e, \"k\", 1)", L"-1"},
        {"IndexWithKeyValueListKey", L"tdListIndexWithHashKeyValue(hl, l, 1)", L"invalid", L"invalid input"},
        {"IndexEmptyFirstFindsEmptyMap", L"tdListIndexEmptyFirst(el)", L"3"},
        {"IndexEmptyFirstFindsUndefined", L"tdListIndexEmptyFirst(tdCreateVarList(2))", L"0"},
        {"IndexEmptyFirstIgnoresEmptyLists", L"tdListIndexEmptyFirst(tdCreateVarList(2, e))", L"-1"},
        {"IndexEmptyFirstOfEmptyList", L"tdListIndexEmptyFirst(e)", L"-1"},

        {"CreateHashMap", L"tdCreateVarHashMap()", L"{}"},
        {"CreateHashMapWithArgument", L"tdCreateVarHashMap(1)", L"invalid", L"invalid input"},
        {"HasKey", L"tdHashMapHasKey(m, \"a\")", L"true"},
        {"KeysAreCaseSensitive", L"tdHashMapHasKey(m, \"A\")", L"false"},
        {"NumberKeyIsItsText", L"tdHashMapHasKey(m, 1)", L"true"},
        {"FloatKeyHasSixDecimals", L"tdHashMapHasKey(m, 1.5)", L"false"},
        {"HasKeyOnList", L"tdHashMapHasKey(l, \"a\")", L"invalid", L"invalid input"},
        {"EraseKey", L"tdHashMapEraseKey(m, \"a\")", L"{1: true, b: \"x\"}", L"", L"m", L"{1: true, b: \"x\"}"},
        {"EraseMissingKey", L"tdHashMapEraseKey(m, \"z\")", L"invalid", L"hashmap does not contain key: 'z'", L"m",
         L"{1: true, a: 1, b: \"x\"}"},

        {"SizeOfList", L"tdSize(l)", L"3"},
        {"SizeOfMap", L"tdSize(m)", L"3"},
        {"SizeCountsAnEscapedQuoteOnce", L"tdSize(q)", L"3"},
        {"SizeCountsCharacters", L"tdSize(\"\u65e5\u672c\")", L"2"},
        {"SizeOfNumber", L"tdSize(5)", L"invalid", L"invalid input"},
        {"IsEmptyList", L"tdIsEmpty(e)", L"true"},
        {"IsEmptyString", L"tdIsEmpty(\"\")", L"true"},
        {"IsEmptyFilledList", L"tdIsEmpty(l)", L"false"},
        {"IsEmptyBool", L"tdIsEmpty(true)", L"invalid", L"invalid input"},
        {"ClearList", L"tdClear(l)", L"[]", L"", L"l", L"[]"},
        {"ClearMap", L"tdClear(m)", L"{}", L"", L"m", L"{}"},
        {"ClearNumber", L"tdClear(5)", L"invalid", L"invalid token type: NUMBER (INTEGER)"},
        {"ClearString", L"tdClear(\"x\")", L"invalid", L"invalid token type: STRING"},
        {"ClearNothing", L"tdClear()", L"invalid", L"invalid input"},
        {"ShuffleEmpty", L"tdShuffle(e)", L"[]"},
        {"ShuffleNumber", L"tdShuffle(5)", L"invalid", L"invalid input"},
    };
    // The array overload takes the row count from the table, so a new row runs without further
    // changes.
    RunCases(cases);
}

// A changing function answers the variable's own value, and what goes into a list is a
// copy that later changes of its source do not reach.
TEST_F(ContainerTest, ChangesBelongToTheVariableAndElementsAreCopies) {
    // RunCases is not used here, so the variables have to be set by hand.
    SetVariables();
    const auto answer = parser().Evaluate(L"tdListPushBack(l, e)", false);
    // Compares the pointers, not the contents: an equal copy would fail.
    EXPECT_EQ(answer, User(L"l").value);
    // SetUser does not write created_at itself; the expected text is the location the fixture
    // hands to the evaluator.
    EXPECT_EQ(User(L"l").created_at, location);

    // Changes e after it was pushed into l. Had l kept e's own token, its last element would now
    // print as [9] instead of [].
    parser().Evaluate(L"tdListPushBack(e, 9)", false);
    EXPECT_EQ(Dump(*User(L"e").value), L"[9]");
    EXPECT_EQ(Dump(*User(L"l").value), L"[1, 2, 3, []]");

    const auto copy = parser().Evaluate(L"tdCopyDeep(l)", false);
    EXPECT_NE(copy, User(L"l").value);
    // Empties l through its variable; a copy sharing that list would print as [] below.
    parser().Evaluate(L"tdClear(l)", false);
    EXPECT_EQ(Dump(*copy), L"[1, 2, 3, []]");
}

// With a fixed seed every order of three elements comes out about equally often, and the
// list keeps its own element tokens.
TEST_F(ContainerTest, ShuffleIsUniformAndKeepsTheElements) {
    // Must come before the loop: the fixed seed makes the counts repeatable, so the tolerance
    // below cannot fail by chance from run to run.
    NHelper::seedRandomGenerators(20240611);
    std::map<std::wstring, int> orders;
    constexpr int kRuns = 6000;
    for (int i = 0; i < kRuns; ++i) {
        // Starts each round from the same order, so every count measures a single shuffle and not
        // the sum of earlier ones.
        SetUser(L"l", List({Int(0), Int(1), Int(2)}));
        ++orders[Dump(*parser().Evaluate(L"tdShuffle(l)", false))];
    }
    // Three elements have 3! = 6 orders. An order that never came up has no entry in the map, so
    // the loop below would not notice it.
    ASSERT_EQ(orders.size(), 6u);
    for (const auto& [order, count] : orders) {
        SCOPED_TRACE(order);
        // 6000 runs over 6 orders give 1000 each, with a tolerance of 100, so counts from 900 to
        // 1100 pass.
        EXPECT_NEAR(count, kRuns / 6, kRuns / 6 / 10);
    }

    SetUser(L"l", List({Int(0), Int(1), Int(2)}));
    // Borrowed from the variable and read again after the shuffle, which relies on the variable
    // still holding this same list token.
    auto* list = dynamic_cast<Calc::ListToken*>(User(L"l").value.get());
    // Sets of addresses ignore the order but reveal a replaced element, even one with an equal
    // value.
    const std::set<Calc::Token*> before = {list->elements[0].get(), list->elements[1].get(), list->elements[2].get()};
    parser().Evaluate(L"tdShuffle(l)", false);
    const std::set<Calc::Token*> after = {list->elements[0].get(), list->elements[1].get(), list->elements[2].get()};
    EXPECT_EQ(before, after);
}

}  // namespace
}  // namespace tdl
