/*
 * Runs expression texts through the parser and compares the value and the log with literal
 * expectations, pinning how scripts evaluate: strictly left to right, with no operator precedence.
 * The first half is tables of rows fed through one runner, which evaluates a text and then takes
 * the log it caused. The second half checks what outlives a single evaluation: tokens shared with
 * variables, results used again, compiled texts kept between calls, and code that changes
 * variables while an expression is being worked out. Those later tests depend on the order of
 * their statements, since the state left by one evaluation is what the next one is checked
 * against.
 */
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/xchar.h>

#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "ExprFixture.h"

namespace tdl {
namespace {

using Calc::Token;
using Calc::TokenType;
using test::Show;

// Builds a list whose elements are fresh number tokens, so two lists made from the same numbers
// share nothing. An empty initializer gives a list without elements, which is how the empty-list
// rows get their operand.
std::shared_ptr<Calc::ListToken> List(std::initializer_list<double> numbers) {
    auto list = std::make_shared<Calc::ListToken>();
    for (const double n : numbers) list->elements.push_back(std::make_shared<Token>(n));
    return list;
}

// A row leaves out logged when it expects silence: the default is the empty text, and the runner
// compares it like any other. A row without a message therefore also proves that no warning or
// error was written, which is how many rows show that a name was not looked up.
struct Case {
    const char* name;
    const wchar_t* text;
    const wchar_t* shown;
    const wchar_t* logged = L"";
};

// Variables: x = 1, t = true, f0 = false, s = "ab", l = [10, 20, 30], l2 = [1], e = [],
// m = {"k": 5, "2": 6, a"b: 8}, neg = -1; functions: tdArgs answers its arguments as one string, tdBad
// refuses its input.
class EvalTest : public test::ExprTest {
protected:
    // GoogleTest calls this before each test on a new fixture object, so a test may replace or
    // retype these variables without affecting the next one. The expected texts in the tables
    // depend on the exact values: changing l, for instance, changes the ranges quoted in the index
    // errors.
    void SetUp() override {
        ExprTest::SetUp();
        SetUser(L"x", std::make_shared<Token>(1.0));
        SetUser(L"t", Token::MakeTrue());
        SetUser(L"f0", Token::MakeFalse());
        SetUser(L"s", Token::MakeString(L"ab"));
        SetUser(L"l", List({10, 20, 30}));
        SetUser(L"l2", List({1}));
        SetUser(L"e", List({}));
        SetUser(L"neg", std::make_shared<Token>(-1.0));
        auto map = std::make_shared<Calc::HashMapToken>();
        map->entries.emplace(L"k", std::make_shared<Token>(5.0));
        // The key is the text 2, not a number. The row m[2] finds it because an integer index is
        // turned into its text, while m[2.0] looks for 2.000000 and gets undefined.
        map->entries.emplace(L"2", std::make_shared<Token>(6.0));
        // The stored key holds a bare quote and no backslash. A script reaches it by writing the
        // quote escaped, so the row with this key fails if the escape is not resolved before the
        // lookup.
        map->entries.emplace(L"a\"b", std::make_shared<Token>(8.0));
        SetUser(L"m", map);
        RegisterProbeFunctions();
    }
    // Evaluates the rows in order and takes the log straight after each one. Rows that expect a
    // message are followed by rows that expect none, so this relies on Logged handing over just
    // what came in since its last call. The trace adds the row's name to a failure, as the
    // expectations themselves are shared by every row.
    void Run(const Case* cases, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Eval(c.text), c.shown);
            EXPECT_EQ(Logged(), c.logged);
        }
    }
};

// The spelling of a literal decides its kind: 7 / 2 is integer division and gives 3, 7.0 / 2 gives
// 3.5, and a float stays a float even when whole, as 0.5 + 0.5 does. Power is the exception and
// gives an integer whatever its operands: 2.5 ** 2 is 6.25 and becomes 6, 2 ** -1 is 0.5 and
// becomes 0.
TEST_F(EvalTest, ArithmeticKeepsIntegersAndTruncates) {
    // An integer result outside 32 bits becomes -2147483648 and does not wrap: 65536 * 65536 would
    // wrap to 0. The limits themselves are reached exactly, as 65535 * 32768 + 32767 is
    // 2147483647, and 0 - 65536 * 32768 reads as (0 - 65536) * 32768. Shift counts use their low
    // five bits, so 33 shifts by 1 and -1 shifts by 31. Dividing by zero fails for two integers
    // only; with a float operand it yields infinity or NaN.
    const Case cases[] = {
        {"IntegerDivisionTruncates", L"7 / 2", L"INTEGER 3"},
        {"FloatOperandGivesFloat", L"7.0 / 2", L"FLOAT 3.5"},
        {"NegativeDivisionTowardZero", L"-7 / 2", L"INTEGER -3"},
        {"RemainderHasSignOfLeft", L"-7 % 3", L"INTEGER -1"},
        {"FloatRemainder", L"7.5 % 2", L"FLOAT 1.5"},
        {"DivideByZeroHasNoValue", L"1 / 0", L"INVALID invalid",
         L"invalid calc expression: 1 / 0 \nerror info: \noperator '/' got 1 (a number) and 0 (a number): a whole "
         L"number cannot be divided by 0\n"},
        {"RemainderByZeroHasNoValue", L"5 % 0", L"INVALID invalid",
         L"invalid calc expression: 5 % 0 \nerror info: \noperator '%' got 5 (a number) and 0 (a number): a whole "
         L"number cannot be divided by 0\n"},
        {"FloatDivideByZeroIsInfinity", L"1.0 / 0", L"FLOAT inf"},
        {"OverflowIsIntMin", L"2147483647 + 1", L"INTEGER -2147483648"},
        {"PowerIsAlwaysInteger", L"2 ** 0.5", L"INTEGER 1"},
        {"NegativePower", L"2 ** -1", L"INTEGER 0"},
        {"FloatBasePower", L"2.5 ** 2", L"INTEGER 6"},
        {"PowerOverflow", L"2 ** 31", L"INTEGER -2147483648"},
        {"Times", L"3 * 1.5", L"FLOAT 4.5"},
        {"Minus", L"3 - 5", L"INTEGER -2"},
        {"ShiftCountModulo32", L"1 << 33", L"INTEGER 2"},
        {"ArithmeticShiftRight", L"-8 >> 1", L"INTEGER -4"},
        {"ShiftIntoSignBit", L"1 << 31", L"INTEGER -2147483648"},
        {"BitOr", L"6 | 3", L"INTEGER 7"},
        {"BitAnd", L"6 & 3", L"INTEGER 2"},
        {"NoPrecedence", L"2 + 3 * 4", L"INTEGER 20"},
        {"LeftToRight", L"10 - 2 - 3", L"INTEGER 5"},
        {"ParenthesesGroup", L"2 + (3 * 4)", L"INTEGER 14"},
        {"PrefixMinusBindsToItsOperand", L"-x * 3", L"INTEGER -3"},
        {"PrefixAfterOperator", L"3 * -x", L"INTEGER -3"},
        {"DoubleNegation", L"--x", L"INTEGER 1"},
        {"PrefixPlus", L"+2.5", L"FLOAT 2.5"},
        {"NegatedFloatStaysFloat", L"-2.5", L"FLOAT -2.5"},
        {"NegatedIntMinStaysIntMin", L"-(2147483647 + 1)", L"INTEGER -2147483648"},
        {"ProductOverflowIsIntMin", L"65536 * 65536", L"INTEGER -2147483648"},
        {"HighestIntegerStays", L"65535 * 32768 + 32767", L"INTEGER 2147483647"},
        {"LowestIntegerStays", L"0 - 65536 * 32768", L"INTEGER -2147483648"},
        {"IntegerZeroByZeroHasNoValue", L"0 / 0", L"INVALID invalid",
         L"invalid calc expression: 0 / 0 \nerror info: \noperator '/' got 0 (a number) and 0 (a number): a whole "
         L"number cannot be divided by 0\n"},
        {"InfinitePowerIsIntMin", L"(1.0 / 0) ** 1", L"INTEGER -2147483648"},
        {"NaNPowerIsIntMin", L"(0.0 / 0) ** 2", L"INTEGER -2147483648"},
        {"IntegerPlusFloat", L"1 + 0.5", L"FLOAT 1.5"},
        {"WholeFloatSumStaysFloat", L"0.5 + 0.5", L"FLOAT 1"},
        {"FloatTimesIntegerStaysFloat", L"1.5 * 2", L"FLOAT 3"},
        {"FloatMinusInteger", L"2.5 - 3", L"FLOAT -0.5"},
        {"BitOrOfNegative", L"-8 | 3", L"INTEGER -5"},
        {"NegativeShiftCountUsesLowBits", L"1 << -1", L"INTEGER -2147483648"},
    };
    Run(cases, std::size(cases));
}

// Equality accepts operands of different kinds and answers false, as for a string against a
// number, where the ordering operators and arithmetic would fail. An undefined name is likewise no
// error here: it logs its warning, equals undefined and differs from 1.
TEST_F(EvalTest, ComparisonsLogicAndStrings) {
    // The NaN rows make their value with 0.0 / 0, as 0 / 0 would fail before the comparison. The
    // row with a parenthesised right side of && is the working form of a condition that fails
    // without those parentheses, because the && would otherwise take the bare x as its operand.
    const Case cases[] = {
        {"Less", L"3 < 4", L"BTRUE true"},
        {"GreaterEqual", L"3 >= 4", L"BFALSE false"},
        {"LessEqual", L"4 <= 4", L"BTRUE true"},
        {"Greater", L"4.5 > 4", L"BTRUE true"},
        {"IntegerEqualsFloat", L"1 == 1.0", L"BTRUE true"},
        {"StringIsNoNumber", L"\"1\" == 1", L"BFALSE false"},
        {"BoolsEqual", L"true == true", L"BTRUE true"},
        {"NotEqual", L"1 != 2", L"BTRUE true"},
        {"ListsAlwaysEqual", L"l == l2", L"BTRUE true"},
        {"StringsWithQuotes", L"s == \"ab\"", L"BTRUE true"},
        {"Concatenation", L"\"ab\" + \"cd\"", L"STRING \"abcd\""},
        {"ConcatenationKeepsEscapes", L"\"a\\\"\" + \"b\"", L"STRING \"a\\\"b\""},
        {"Or", L"false || true", L"BTRUE true"},
        {"Not", L"!true", L"BFALSE false"},
        {"NotFalse", L"!f0", L"BTRUE true"},
        {"AndTrue", L"true && t", L"BTRUE true"},
        {"AndNeedsParenthesesOnTheRight", L"x == 1 && (x == 1)", L"BTRUE true"},
        {"UndefinedEqualsUndefined", L"nope == undefined", L"BTRUE true",
         L"(warning) [getVariableValue] value:'nope' DOES NOT EXIST\n"},
        {"MissingVariableIsNotOne", L"nope == 1", L"BFALSE false",
         L"(warning) [getVariableValue] value:'nope' DOES NOT EXIST\n"},
        {"LetIsAnOperand", L"let", L"other let"},
        {"IntegerLessFloat", L"1 < 1.5", L"BTRUE true"},
        {"NaNEqualsNothing", L"(0.0 / 0) == (0.0 / 0)", L"BFALSE false"},
        {"NaNDiffersFromEverything", L"(0.0 / 0) != (0.0 / 0)", L"BTRUE true"},
        {"NaNIsNotLess", L"(0.0 / 0) < 1", L"BFALSE false"},
        {"NegativeZeroEqualsZero", L"0.0 * -1 == 0", L"BTRUE true"},
        {"BoolsNotEqual", L"true != false", L"BTRUE true"},
        {"NumberNotEqualString", L"1 != \"1\"", L"BTRUE true"},
        {"OrOfFalses", L"false || f0", L"BFALSE false"},
    };
    Run(cases, std::size(cases));
}

// A wrong operand makes the whole expression INVALID and produces one report: the text, then the
// operator with each operand's value and kind. Integers appear as written, floats with six
// decimals, so 1.0 reads 1.000000. The bit operators go by kind and not by value, which is why a
// whole float such as 1.0 is refused.
TEST_F(EvalTest, OperandsOfTheWrongKindFail) {
    // The left side of && is checked on its own, so 1 && true names just the left operand, whereas
    // || names both. The advice about parentheses comes with a number among the operands, the
    // usual sign of an unparenthesised comparison. For an undefined operand the lookup warning
    // comes first, and the report then names the identifier before the operator.
    const Case cases[] = {
        {"FloatBitOr", L"1.0 | 2", L"INVALID invalid", L"invalid calc expression: 1.0 | 2 \nerror info: \noperator '|' got 1.000000 (a number) and 2 (a number): it needs integers on both sides\n"},
        {"FloatBitAnd", L"3 & 1.5", L"INVALID invalid", L"invalid calc expression: 3 & 1.5 \nerror info: \noperator '&' got 3 (a number) and 1.500000 (a number): it needs integers on both sides\n"},
        {"FloatShift", L"1 << 1.0", L"INVALID invalid", L"invalid calc expression: 1 << 1.0 \nerror info: \noperator '<<' got 1 (a number) and 1.000000 (a number): it needs integers on both sides\n"},
        {"StringPlusNumber", L"\"a\" + 1", L"INVALID invalid", L"invalid calc expression: \"a\" + 1 \nerror info: \noperator '+' got \"a\" (a string) and 1 (a number): it needs numbers or strings on both sides\n"},
        {"NumberPlusString", L"1 + \"a\"", L"INVALID invalid", L"invalid calc expression: 1 + \"a\" \nerror info: \noperator '+' got 1 (a number) and \"a\" (a string): it needs numbers or strings on both sides\n"},
        {"StringLess", L"\"a\" < \"b\"", L"INVALID invalid",
         L"invalid calc expression: \"a\" < \"b\" \nerror info: \noperator '<' got \"a\" (a string) and \"b\" (a string): it needs numbers on both sides\n"},
        {"OrOfNumber", L"true || 1", L"INVALID invalid", L"invalid calc expression: true || 1 \nerror info: \noperator '||' got true (a boolean) and 1 (a number): it needs booleans on both sides. Operators apply left to right, with no precedence: give each comparison its own parentheses, as in ((hp > 0) && (mp > 0))\n"},
        {"NotOfNumber", L"!1", L"INVALID invalid", L"invalid calc expression: !1 \nerror info: \noperator '!' got 1 (a number) after it: it needs a boolean\n"},
        {"MinusOfString", L"-\"a\"", L"INVALID invalid", L"invalid calc expression: -\"a\" \nerror info: \noperator '-' got \"a\" (a string) after it: it needs a number\n"},
        {"MinusOfList", L"-l", L"INVALID invalid", L"invalid calc expression: -l \nerror info: \noperator '-' got a list after it: it needs a number\n"},
        {"Assignment", L"x = 1", L"INVALID invalid", L"invalid calc expression: x = 1 \nerror info: \n'=' is no operator of an expression: compare two values with '=='\n"},
        {"InfixNot", L"1 ! 2", L"INVALID invalid", L"invalid calc expression: 1 ! 2 \nerror info: \n'!' between 1 (a number) and 2 (a number): it stands before one boolean, as in !done\n"},
        {"AndOfNumber", L"1 && true", L"INVALID invalid", L"invalid calc expression: 1 && true \nerror info: \noperator '&&' got 1 (a number) on its left: it needs booleans on both sides. Operators apply left to right, with no precedence: give each comparison its own parentheses, as in ((hp > 0) && (mp > 0))\n"},
        {"BitOrOfBools", L"true | f0", L"INVALID invalid", L"invalid calc expression: true | f0 \nerror info: \noperator '|' got true (a boolean) and false (a boolean): it needs integers on both sides\n"},
        {"MinusOfStrings", L"s - s", L"INVALID invalid", L"invalid calc expression: s - s \nerror info: \noperator '-' got \"ab\" (a string) and \"ab\" (a string): it needs numbers on both sides\n"},
        {"UndefinedOperand", L"y + 1", L"INVALID invalid",
         L"(warning) [getVariableValue] value:'y' DOES NOT EXIST\n"
         L"invalid calc expression: y + 1 \nerror info: \nidentifier: 'y' is undefined.\noperator '+' got undefined and 1 (a number): it needs numbers or strings on both sides\n"},
    };
    Run(cases, std::size(cases));
}

// Each of these follows from reading strictly left to right; scripts depend on them.
TEST_F(EvalTest, EvaluationOrderQuirks) {
    // An unclosed group yields the innermost open group's value, so 5 + (1 + 2 gives 3 and the 5
    // is lost. In x == 1 && x == 1 the && receives true and the bare x, which is 1, and fails.
    // After an operator one minus is a prefix and a second counts as infix, hence x * --x lacks a
    // value although --x alone works. Outside a call a comma leaves the last operand, and y comes
    // back as an unread identifier without a warning.
    const Case cases[] = {
        {"Empty", L"", L"BLANK"},
        {"AllBlank", L" \t ", L"BLANK"},
        {"EmptyParentheses", L"()", L"BLANK"},
        {"UnclosedGroupAlone", L"(1 + 2", L"INTEGER 3"},
        {"UnclosedGroupDropsTheRest", L"5 + (1 + 2", L"INTEGER 3"},
        {"UnmatchedClose", L"1 + 2)", L"INVALID invalid",
         L"invalid calc expression: 1 + 2) \nerror info: \n')' without its '('\n"},
        {"OrEvaluatesBothSides", L"true || y", L"INVALID invalid",
         L"(warning) [getVariableValue] value:'y' DOES NOT EXIST\n"
         L"invalid calc expression: true || y \nerror info: \nidentifier: 'y' is undefined.\noperator '||' got true (a "
         L"boolean) and undefined: it needs booleans on both sides\n"},
        {"FalseAndLeavesItsRightUnread", L"false && y", L"BFALSE false"},
        {"ComparisonThenAndReadsLeftToRight", L"x == 1 && x == 1", L"INVALID invalid",
         L"invalid calc expression: x == 1 && x == 1 \nerror info: \noperator '&&' got true (a boolean) and 1 (a "
         L"number): it needs booleans on both sides. Operators apply left to right, with no precedence: give each "
         L"comparison its own parentheses, as in ((hp > 0) && (mp > 0))\n"},
        {"TwoValuesNoOperator", L"1 2", L"INVALID invalid",
         L"invalid expression: no ops, but 2+ values\ninvalid calc expression: 1 2 \nerror info: \ntwo values with no "
         L"operator between them\n"},
        {"LoneMinus", L"-", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: - \nerror info: \noperator '-' lacks a value "
         L"on one side\n"},
        {"TrailingPlus", L"1 +", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: 1 + \nerror info: \noperator '+' lacks a value "
         L"on one side\n"},
        {"SecondMinusAfterPrefixIsInfix", L"x * --x", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: x * --x \nerror info: \noperator '-' lacks a "
         L"value on one side\n"},
        {"CommaOutsideACall", L"x, y", L"IDENTIFIER y"},
        {"TrueIsNoFunction", L"true(1)", L"INVALID invalid",
         L"invalid expression: no ops, but 2+ values\ninvalid calc expression: true(1) \nerror info: \ntwo values with "
         L"no operator between them\n"},
    };
    Run(cases, std::size(cases));
}

// A false left side of "&&" makes the "&&" false without reading its right operand:
// nothing there is looked up, called or indexed. The group reads on with that false, left
// to right as always.
TEST_F(EvalTest, AFalseAndSkipsOnlyItsRightOperand) {
    // Most rows put something on the right that would fail or warn if it were read: nope is
    // undefined, tdBad refuses its input and l[9] is out of range. Their empty log is the proof
    // that it was skipped. Skipping ends with that one operand, so f0 && nope == false goes on as
    // false == false and gives true, and f0 && nope || t gives true through the ||.
    const Case cases[] = {
        {"ThenOr", L"f0 && t || t", L"BTRUE true"},
        {"UnreadNameThenOr", L"f0 && nope || t", L"BTRUE true"},
        {"TrueAndFalseThenOr", L"t && f0 || t", L"BTRUE true"},
        {"ThenOrFalse", L"f0 && nope || f0", L"BFALSE false"},
        {"ThenAnotherAnd", L"f0 && nope && t", L"BFALSE false"},
        {"ThenComparison", L"f0 && nope == false", L"BTRUE true"},
        {"PrefixedOperandUnread", L"f0 && !nope || t", L"BTRUE true"},
        {"GroupUnread", L"f0 && (nope + 1) || t", L"BTRUE true"},
        {"CallUnread", L"f0 && tdBad(nope) || t", L"BTRUE true"},
        {"IndexesUnread", L"f0 && l[9][0] || t", L"BTRUE true"},
        {"CallAndIndexUnread", L"f0 && tdBad()[0] || t", L"BTRUE true"},
        {"InsideAGroup", L"(x == 2 && nope || t) && t", L"BTRUE true"},
        {"GroupThenOr", L"(false && nope) || true", L"BTRUE true"},
        {"OrThenGroup", L"t || (f0 && nope)", L"BTRUE true"},
        {"NotOfTheGroup", L"!(false && nope)", L"BTRUE true"},
        {"AfterATrueLink", L"(t && f0 && nope) || t", L"BTRUE true"},
        {"GroupsCallsAndIndexesLeftUnread", L"(f0 && (nope + 1) && tdBad() && l[9]) || t", L"BTRUE true"},
        {"InnerGroupInsideAnOuterOne", L"((f0 && nope) || t) && t", L"BTRUE true"},
        {"FalseGroupThenAFalseAnd", L"((f0 && nope) || f0) && nope", L"BFALSE false"},
        {"AsACallsArgument", L"tdArgs((f0 && nope), 1)", L"STRING \"[BFALSE false][INTEGER 1]\""},
        {"ComparedAfterwards", L"(f0 && nope) == false", L"BTRUE true"},
        // An unclosed group gives the value of the innermost open one, here the false.
        {"InAnUnclosedGroup", L"t || (f0 && nope", L"BFALSE false"},
        // Unread, the right operand must be there, as for "||" and a true left side.
        {"NothingRightOfTheAnd", L"(f0 &&)", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: (f0 &&) \nerror info: \noperator '&&' lacks a "
         L"value on one side\n"},
        {"NothingRightOfTheAndAtTheEnd", L"f0 &&", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: f0 && \nerror info: \noperator '&&' lacks a "
         L"value on one side\n"},
        {"OnlyAPrefixRightOfTheAnd", L"(f0 && !) || t", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: (f0 && !) || t \nerror info: \noperator '&&' "
         L"lacks a value on one side\n"},
        {"NothingRightOfTheAndInAnArgument", L"tdArgs(f0 &&, 1)", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: tdArgs(f0 &&, 1) \nerror info: \noperator '&&' "
         L"lacks a value on one side\n"},
        {"NothingRightOfATrueAnd", L"(t &&)", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: (t &&) \nerror info: \noperator '&&' lacks a "
         L"value on one side\n"},
        {"NothingRightOfAnOr", L"(f0 ||)", L"INVALID invalid",
         L"invalid expression: lack of values\ninvalid calc expression: (f0 ||) \nerror info: \noperator '||' lacks a "
         L"value on one side\n"},
        {"ReadsTheRestOfItsGroupWhenTrue", L"(t && nope) || t", L"INVALID invalid",
         L"(warning) [getVariableValue] value:'nope' DOES NOT EXIST\n"
         L"invalid calc expression: (t && nope) || t \nerror info: \nidentifier: 'nope' is undefined.\noperator '&&' "
         L"got true (a boolean) and undefined: it needs booleans on both sides\n"},
    };
    Run(cases, std::size(cases));
}

// Arguments are reduced one by one, each as an expression of its own, so a && inside the
// parentheses does not reach past its comma. Blanks separate arguments too: tdArgs(1 2) passes
// two. Because tdArgs prints the kind and value of what it received, these rows also show that
// variables arrive as values and not as names.
TEST_F(EvalTest, Calls) {
    // tdDevTestFunction hands back its first argument, or 3 without any, which makes it a handy
    // way to index the result of a call. An unknown function is reported twice: once when the name
    // is not found and again because the call gave undefined, which counts as a failure even with
    // no operator around it.
    const Case cases[] = {
        {"ArgumentsReducedBetweenCommas", L"tdArgs(1 + 2, 3)", L"STRING \"[INTEGER 3][INTEGER 3]\""},
        // An operator inside the parentheses belongs to its argument, "&&" too.
        {"AndInAnArgument", L"tdArgs(1, t && f0, 2)", L"STRING \"[INTEGER 1][BFALSE false][INTEGER 2]\""},
        {"AndInTheFirstArgument", L"tdArgs(t && t)", L"STRING \"[BTRUE true]\""},
        {"FalseAndInArguments", L"tdArgs(f0 && nope, f0 && nope || t)", L"STRING \"[BFALSE false][BTRUE true]\""},
        {"AndAfterAnOperatorInAnArgument", L"tdArgs(x + 1, x == 1 && t, s)",
         L"STRING \"[INTEGER 2][BTRUE true][STRING \"ab\"]\""},
        {"AndInAnArgumentThenIndexed", L"tdDevTestFunction(l, t && t)[1]", L"INTEGER 20"},
        {"NoArguments", L"tdArgs()", L"STRING \"\""},
        {"BlankBeforeParenthesis", L"tdArgs (2)", L"STRING \"[INTEGER 2]\""},
        {"BlanksSeparateArguments", L"tdArgs(1 2)", L"STRING \"[INTEGER 1][INTEGER 2]\""},
        {"PrefixFirstArgument", L"tdArgs(-1, -x)", L"STRING \"[INTEGER -1][INTEGER -1]\""},
        {"VariablesArePassedAsValues", L"tdArgs(s, l)", L"STRING \"[STRING \"ab\"][LIST LIST]\""},
        {"NestedCalls", L"tdArgs(tdArgs(1), 2)", L"STRING \"[STRING \"[INTEGER 1]\"][INTEGER 2]\""},
        {"CallResultIndexed", L"tdDevTestFunction(l)[1]", L"INTEGER 20"},
        {"DevFunctionWithoutArguments", L"tdDevTestFunction()", L"INTEGER 3"},
        {"DevFunctionCopiesItsArgument", L"tdDevTestFunction(\"a\")", L"STRING \"a\""},
        {"FailingFunction", L"tdBad(1)", L"INVALID invalid",
         L"invalid calc expression: tdBad(1) \nerror info: \ninvalid input\n"},
        {"UnknownFunction", L"tdNope(1)", L"INVALID invalid",
         L"function does not exist: 'tdNope'\ninvalid calc expression: tdNope(1) \nerror info: \nfunction 'tdNope' "
         L"gave no value (undefined): see its entry for the arguments it takes\n"},
        {"NamesAreCaseSensitive", L"tdargs(1)", L"INVALID invalid",
         L"function does not exist: 'tdargs'\ninvalid calc expression: tdargs(1) \nerror info: \nfunction 'tdargs' "
         L"gave no value (undefined): see its entry for the arguments it takes\n"},
    };
    Run(cases, std::size(cases));
}

// An index takes a single value with an optional prefix, unlike a call's argument, so l[1 + 1]
// fails and l[(1 + 1)] works. List indexes are truncated, 1.9 to 1, and must lie in the range
// quoted by the message. A missing map key is no failure: it gives undefined and the expression
// goes on.
TEST_F(EvalTest, Indexing) {
    // The index 4294967297 is 2 to the 32nd plus 1; cut down to 32 bits it would be 1 and wrongly
    // find the element 20. It becomes -2147483648 instead and falls outside the range. In the row
    // with l2[-1] the range reads [0, 0], which belongs to l2 with its one element: the inner
    // index is worked out, and fails, before the outer one is applied.
    const Case cases[] = {
        {"ListElement", L"l[1]", L"INTEGER 20"},
        {"IndexTruncates", L"l[1.9]", L"INTEGER 20"},
        {"IndexFromVariable", L"l[x]", L"INTEGER 20"},
        {"GroupedIndex", L"l[(1 + 1)]", L"INTEGER 30"},
        {"UngroupedIndexHasThreeValues", L"l[1 + 1]", L"INVALID invalid",
         L"invalid calc expression: l[1 + 1] \nerror info: \nan index holds one value between '[' and ']': write an "
         L"expression there in parentheses, as in hand[(i + 1)]\n"},
        // A "&&" there belongs to the index as any operator does, false left side or not.
        {"AndInsideAnIndex", L"l[t && t] || t", L"INVALID invalid",
         L"invalid calc expression: l[t && t] || t \nerror info: \nan index holds one value between '[' and ']': write "
         L"an expression there in parentheses, as in hand[(i + 1)]\n"},
        {"FalseAndInsideAnIndex", L"l[f0 && nope]", L"INVALID invalid",
         L"invalid calc expression: l[f0 && nope] \nerror info: \nan index holds one value between '[' and ']': write "
         L"an expression there in parentheses, as in hand[(i + 1)]\n"},
        {"PastTheEnd", L"l[3]", L"INVALID invalid",
         L"invalid calc expression: l[3] \nerror info: \nindex: '3' out of range: [0, 2]\n"},
        {"Negative", L"l[neg]", L"INVALID invalid",
         L"invalid calc expression: l[neg] \nerror info: \nindex: '-1' out of range: [0, 2]\n"},
        {"NegativeGrouped", L"l[(-1)]", L"INVALID invalid",
         L"invalid calc expression: l[(-1)] \nerror info: \nindex: '-1' out of range: [0, 2]\n"},
        // A prefix belongs to the index, as it does to a call's first argument.
        {"NegativeWritten", L"l[-1]", L"INVALID invalid",
         L"invalid calc expression: l[-1] \nerror info: \nindex: '-1' out of range: [0, 2]\n"},
        {"NegativeWrittenOfAnIndex", L"tdDevTestFunction(l)[l2[-1]]", L"INVALID invalid",
         L"invalid calc expression: tdDevTestFunction(l)[l2[-1]] \nerror info: \nindex: '-1' out of range: [0, 0]\n"},
        {"MinusOfANegativeName", L"l[-neg]", L"INTEGER 20"},
        {"PlusWritten", L"l[+1]", L"INTEGER 20"},
        {"NotOfANumber", L"l[!x]", L"INVALID invalid",
         L"invalid calc expression: l[!x] \nerror info: \noperator '!' got 1 (a number) after it: it needs a "
         L"boolean\n"},
        {"EmptyList", L"e[0]", L"INVALID invalid",
         L"invalid calc expression: e[0] \nerror info: \nindex: '0' out of range. list empty\n"},
        {"HugeIndexDoesNotWrap", L"l[4294967297]", L"INVALID invalid",
         L"invalid calc expression: l[4294967297] \nerror info: \nindex: '-2147483648' out of range: [0, 2]\n"},
        {"StringIndexOfList", L"l[\"1\"]", L"INVALID invalid",
         L"invalid calc expression: l[\"1\"] \nerror info: \nindex \"1\" (a string) of a list: it needs a number\n"},
        {"MapKey", L"m[\"k\"]", L"INTEGER 5"},
        {"MissingKeyIsUndefinedAndGoesOn", L"m[\"zz\"] == undefined", L"BTRUE true"},
        {"NumberKeyUsesItsText", L"m[2]", L"INTEGER 6"},
        {"FloatKeyUsesItsSixDecimals", L"m[2.0] == undefined", L"BTRUE true"},
        {"EscapedQuoteInKey", L"m[\"a\\\"b\"]", L"INTEGER 8"},
        {"BoolKeyFails", L"m[true]", L"INVALID invalid",
         L"invalid calc expression: m[true] \nerror info: \nkey true (a boolean) of a hash map: it needs a string or a "
         L"number\n"},
        {"IndexOfNoContainer", L"x[0]", L"INVALID invalid",
         L"invalid calc expression: x[0] \nerror info: \n'[' after 1 (a number): only a list or a hash map takes an "
         L"index\n"},
        {"BracketWithoutValue", L"[0]", L"INVALID invalid",
         L"invalid calc expression: [0] \nerror info: \n'[' after no value: only a list or a hash map takes an "
         L"index\n"},
        {"UnmatchedBracket", L"1]", L"INVALID invalid",
         L"invalid calc expression: 1] \nerror info: \n']' without its '['\n"},
        {"Nested", L"tdDevTestFunction(l)[l2[0]]", L"INTEGER 20"},
    };
    Run(cases, std::size(cases));
}

// Evaluating a plain name or an element returns the very token the variable holds, not a copy, so
// a caller that changes such a result changes the variable. Hence the comparisons of pointers and
// not of shown values.
TEST_F(EvalTest, ReadingAVariableSharesItsToken) {
    const auto value = parser().Evaluate(L"l", false);
    EXPECT_EQ(value.get(), User(L"l").value.get());
    const auto element = parser().Evaluate(L"l[2]", false);
    EXPECT_EQ(element.get(), dynamic_cast<Calc::ListToken&>(*User(L"l").value).elements[2].get());
    // Still empty after two reads: a read must not stamp the variable. This has to be checked
    // before the call below, which does stamp it.
    EXPECT_TRUE(User(L"l").created_at.empty());
    // A function argument naming a variable is fetched for writing and stamped with the
    // calling location.
    EXPECT_EQ(Eval(L"tdArgs(l)"), L"STRING \"[LIST LIST]\"");
    EXPECT_EQ(User(L"l").created_at, L"test.txt:7");
    // From here a script local hides the user variable of the same name, so the next call takes
    // its argument from the locals.
    locals[L"l"].value = List({});
    EXPECT_EQ(Eval(L"tdArgs(l)"), L"STRING \"[LIST LIST]\"");
    // Exactly one fetch for writing reached the local. The first tdArgs call ran while no local of
    // that name existed and is not counted.
    EXPECT_EQ(writes[L"l"], 1);
}

// A value read stays as it was read while code that replaces it runs before its operator
// applies: the script-locals source at a later read, or a call worked out after a group.
TEST_F(EvalTest, AValueReadStaysWhileLaterCodeReplacesIt) {
    // Puts new tokens in place of the old ones and does not modify them, so an evaluation that
    // still holds the old token keeps the old value. The new list has one element, which makes
    // index 1 fail if the replaced list were used.
    const auto replace = [] {
        SetUser(L"s", Token::MakeString(L"new"));
        SetUser(L"l", List({7}));
    };
    // Returning null says there is no such local, so the lookup goes on to the user variables. The
    // source serves here as a hook: it runs in the middle of an evaluation, at the moment s2 or k
    // is looked up, and by then s or l to its left has already been read.
    mgr().SetScriptLocalsSource([replace](const std::wstring& name, bool) -> VNVar* {
        if (name == L"s2" || name == L"k") replace();
        return nullptr;
    });
    mgr().RegisterFunction(L"tdReplace", [replace](const CVarParserMgr::Args&, Calc::VarParser&) {
        replace();
        return Token::MakeString(L"cd");
    });
    SetUser(L"s2", Token::MakeString(L"cd"));
    SetUser(L"k", std::make_shared<Token>(1.0));
    // A variable whose value is itself a name. Reading (w) leads on to s2, so the replacement is
    // triggered by this second lookup and not by that of w.
    SetUser(L"w", std::make_shared<Token>(TokenType::IDENTIFIER, L"s2"));
    // The two rows with a call differ on purpose. A group is reduced as soon as it closes, so (s)
    // has become ab before tdReplace runs and gives abcd. A bare s is still just a name when the
    // call runs and is read afterwards, so it gives newcd.
    const Case cases[] = {
        {"LaterRead", L"s + s2", L"STRING \"abcd\""},
        {"LaterReadOfAName", L"s + (w)", L"STRING \"abcd\""},
        {"GroupBeforeACall", L"(s) + tdReplace()", L"STRING \"abcd\""},
        {"CallBeforeTheRead", L"s + tdReplace()", L"STRING \"newcd\""},
        {"IndexRead", L"l[k]", L"INTEGER 20"},
        {"IndexGroup", L"l[(k)]", L"INTEGER 20"},
    };
    // The second round runs the compiled forms, whose names read through their slots.
    for (int round = 0; round < 2; ++round) {
        // Each row replaces s and l while it runs, so both are set back before the next one. That
        // is why the rows go through the runner one at a time and not as a whole table.
        for (const Case& c : cases) {
            SetUser(L"s", Token::MakeString(L"ab"));
            SetUser(L"l", List({10, 20, 30}));
            Run(&c, 1);
        }
    }
}

TEST_F(EvalTest, FailureWithoutLoggingStaysQuietAndErrorsAreKept) {
    // With false as its second argument the evaluation writes nothing to the log, and the caller
    // learns the reason from Errors instead.
    EXPECT_EQ(Show(*parser().Evaluate(L"l[5]", false)), L"INVALID invalid");
    EXPECT_EQ(Logged(), L"");
    // An assertion and not an expectation, since the next line reads the first entry and must not
    // run on an empty list.
    ASSERT_EQ(parser().Errors().size(), 1u);
    EXPECT_EQ(parser().Errors()[0], L"index: '5' out of range: [0, 2]");
    EXPECT_EQ(Eval(L"1"), L"INTEGER 1");
    // The errors belong to the latest evaluation: a successful one empties them, so a caller has
    // to read them before evaluating anything else.
    EXPECT_TRUE(parser().Errors().empty());
}

TEST_F(EvalTest, RepeatedTextsGiveTheSameResults) {
    // The second evaluation of each text reuses its cached token list.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The value changes between the rounds while the texts stay the same. A cache that kept
        // values along with the parsed text would still answer with 1 in the second round.
        SetUser(L"x", std::make_shared<Token>(round == 0 ? 1.0 : 2.0));
        EXPECT_EQ(Eval(L"tdArgs(-1, 2)"), L"STRING \"[INTEGER -1][INTEGER 2]\"");
        // With x = 2 the second round computes 2 * -2 = -4. The prefix has to be recognised from
        // the kept list just as on the first reading.
        EXPECT_EQ(Eval(L"x * -x"), round == 0 ? L"INTEGER -1" : L"INTEGER -4");
        // The group inside the string literal is filled in at each evaluation; had the filled-in
        // text been kept, the second round would still show 1.
        EXPECT_EQ(Eval(L"\"{{x}}\""), round == 0 ? L"STRING \"1\"" : L"STRING \"2\"");
    }
}

TEST_F(EvalTest, ATextInAPlaceUsedAgainIsReadAfresh) {
    // One buffer holds one text after another at the same address, each text twice so that
    // the next one meets it as found before there; a view may end before the text it looks
    // into does.
    std::wstring buffer;
    // Room for the longest text, nine characters, so that the assignments below reuse the same
    // storage. Without it a reallocation could move the text and the test would no longer put
    // different texts at one address.
    buffer.reserve(32);
    const wchar_t* const place = buffer.data();
    // Neighbouring steps share address and length but not content, as x + 1 and x + 2 do, so
    // recognising a text by its place and size alone would return the previous result. The step
    // holding x + 1 + 5 with length 5 must give 2: reading past the end of the view would give 7.
    const struct {
        const wchar_t* held;
        std::size_t length;
        const wchar_t* shown;
    } steps[] = {
        {L"x + 1", 5, L"INTEGER 2"},          {L"x + 1", 5, L"INTEGER 2"},
        {L"x + 2", 5, L"INTEGER 3"},          {L"x + 2", 5, L"INTEGER 3"},
        {L"x + 1", 5, L"INTEGER 2"},          {L"x + 1 + 5", 5, L"INTEGER 2"},
        {L"x + 1 + 5", 9, L"INTEGER 7"},      {L"s + \"c\"", 7, L"STRING \"abc\""},
        {L"s + \"c\"", 7, L"STRING \"abc\""}, {L"s + \"d\"", 7, L"STRING \"abd\""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(step.held, step.length)));
        buffer = step.held;
        // Guards the premise of the test: if the buffer had moved, the step would pass without
        // checking anything.
        ASSERT_EQ(buffer.data(), place);
        EXPECT_EQ(Show(*parser().Evaluate(std::wstring_view(buffer.data(), step.length), true)), step.shown);
        EXPECT_EQ(Logged(), L"");
    }
}

// A value as every field of its token shows it.
std::wstring Whole(const Token& t) { return fmt::format(L"{}|{}|{}", Show(t), t.literal, t.number); }

// Results nobody holds any more are used again for later results.
TEST_F(EvalTest, AResultTokenUsedAgainCarriesNothingOfItsLastValue) {
    // The texts are chosen so that neighbours leave different things behind in a token: integers,
    // both booleans, strings with and without an operator, a function's answer, a list element and
    // a blank.
    const wchar_t* const texts[] = {
        L"x + 1", L"x / 4", L"x < 2", L"x > 2", L"s + \"cd\"", L"\"q\"", L"7", L"-x", L"tdArgs(x)", L"l[1]", L"",
    };
    std::vector<std::wstring> alone;
    // The reference for each text, taken with all the token's fields, since a leftover literal or
    // number may not show in the printed value.
    for (const wchar_t* text : texts) alone.push_back(Whole(*parser().Evaluate(text, true)));
    for (const wchar_t* before : texts) {
        for (std::size_t k = 0; k < std::size(texts); ++k) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(before) + L" then " + texts[k]));
            // The result is dropped at the end of this statement, which frees its token for the
            // next evaluation. Keeping it in a variable would defeat the test. The loops cover all
            // 121 ordered pairs of the 11 texts, a text after itself included.
            parser().Evaluate(before, true);
            EXPECT_EQ(Whole(*parser().Evaluate(texts[k], true)), alone[k]);
        }
    }
    EXPECT_EQ(Logged(), L"");
}

// A caller may change a result it was handed and then drop it: the next result is whole.
TEST_F(EvalTest, AResultChangedByItsCallerLeavesNoTraceInLaterResults) {
    // Each change aims at a shortcut that reuse might take. A text of the same length, abcd for
    // true or abcde for false, would get past a check of the size alone; an empty or a
    // 300-character text alters the length and possibly the storage; the last one alters the type
    // and the number but leaves the text.
    const struct {
        const char* name;
        std::function<void(Token&)> change;
    } changes[] = {
        {"TextOfTheSameSize", [](Token& t) { t.literal = t.literal.size() == 4 ? L"abcd" : L"abcde"; }},
        {"EmptyText", [](Token& t) { t.literal.clear(); }},
        {"LongText", [](Token& t) { t.literal.assign(300, L'z'); }},
        {"TypeAndNumber",
         [](Token& t) {
             t.type = TokenType::STRING;
             t.number = 7;
         }},
    };
    // Not a variable read or a list's element: those are the variable's own token.
    const wchar_t* const texts[] = {L"x < 2", L"x > 2", L"x == 1 && (t)", L"x + 1", L"x / 4", L"s + \"cd\""};
    for (const wchar_t* text : texts) {
        // Recorded before any change is made, as a copy in text form, so the later changes cannot
        // reach it.
        const std::wstring whole = Whole(*parser().Evaluate(text, true));
        for (const auto& change : changes) {
            SCOPED_TRACE(testing::PrintToString(std::wstring(text)) + " after " + change.name);
            // The temporary pointer lives until the end of the full expression: the token is
            // changed while held and released right after, which makes it a candidate for the
            // evaluation on the next line.
            change.change(*parser().Evaluate(text, true));
            EXPECT_EQ(Whole(*parser().Evaluate(text, true)), whole);
        }
    }
    EXPECT_EQ(Logged(), L"");
}

// -0 is an INTEGER's 0, while a FLOAT keeps its sign.
TEST_F(EvalTest, NegativeZeroKeepsItsSignInFloatsOnly) {
    // The expected texts are the shown value, the literal and the number, parted by bars; the
    // literal is empty here. The product 0 * -1 is -0 in floating point, so the sign has to be
    // removed for an integer, in the number field as well as in the shown text.
    const struct {
        const wchar_t* text;
        const wchar_t* whole;
    } cases[] = {
        {L"0 * -1", L"INTEGER 0||0"},
        {L"-0", L"INTEGER 0||0"},
        {L"0.0 * -1", L"FLOAT -0||-0"},
        {L"-0.0", L"FLOAT -0||-0"},
    };
    for (const auto& c : cases) EXPECT_EQ(Whole(*parser().Evaluate(c.text, true)), c.whole) << c.text;
}

// The counterpart to reuse: a token may be used again only once nobody holds it. The results of
// four rounds are kept, 20 in all, and each is rendered at once so that a later overwrite can be
// noticed.
TEST_F(EvalTest, AResultKeptByItsCallerIsNeverChangedByLaterEvaluations) {
    const wchar_t* const texts[] = {L"x + 1", L"x < 2", L"s + \"cd\"", L"\"q\"", L"2.5 * 2"};
    std::vector<std::shared_ptr<Token>> kept;
    std::vector<std::wstring> shown;
    for (int round = 0; round < 4; ++round) {
        for (const wchar_t* text : texts) {
            kept.push_back(parser().Evaluate(text, true));
            shown.push_back(Whole(*kept.back()));
        }
    }
    // More dropped results than there are tokens to use again.
    for (int round = 0; round < 10; ++round) {
        // These 50 results are dropped one after the other. If a token were taken for reuse while
        // a caller still held it, this is where it would be overwritten.
        for (const wchar_t* text : texts) parser().Evaluate(text, true);
    }
    // Checked after all evaluations and not in between, so a change made at any point before shows
    // up.
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(Whole(*kept[i]), shown[i]) << i;
}

TEST_F(EvalTest, ATextSeenBeforeReadsTheVariablesOfTheMoment) {
    // Each step changes the tables between two evaluations of the same texts, whose
    // compiled forms are kept from the first one.
    const auto undefinedV = [](const std::wstring& text, const std::wstring& refusal) {
        // Builds the log of one failed text: the warning from the lookup, the report with the text
        // and the undefined identifier, and finally the refusal, which differs between the
        // operator and the index.
        return L"(warning) [getVariableValue] value:'v' DOES NOT EXIST\ninvalid calc expression: " + text +
               L" \nerror info: \nidentifier: 'v' is undefined.\n" + refusal + L"\n";
    };
    const std::wstring plusRefused =
        L"operator '+' got undefined and 1 (a number): it needs numbers or strings on both sides";
    const std::wstring indexRefused = L"'[' after undefined: only a list or a hash map takes an index";
    struct Step {
        const char* name;
        std::function<void()> change;
        const wchar_t* sum;
        const wchar_t* index;
        std::wstring logged;
    } const steps[] = {
        {"Missing", [] {}, L"INVALID invalid", L"INVALID invalid", undefinedV(L"v + 1", plusRefused) + undefinedV(L"v[0]", indexRefused)},
        {"Created", [] { SetUser(L"v", std::make_shared<Token>(2.0)); }, L"INTEGER 3", L"INVALID invalid",
         L"invalid calc expression: v[0] \nerror info: \n'[' after 2 (a number): only a list or a hash map takes an index\n"},
        {"RetypedToAList", [] { SetUser(L"v", List({7})); }, L"INVALID invalid", L"INTEGER 7",
         L"invalid calc expression: v + 1 \nerror info: \noperator '+' got a list and 1 (a number): it needs numbers or strings on both sides\n"},
        {"ShadowedByALocal", [this] { locals[L"v"].value = std::make_shared<Token>(1.5); }, L"FLOAT 2.5",
         L"INVALID invalid", L"invalid calc expression: v[0] \nerror info: \n'[' after 1.500000 (a number): only a list or a hash map takes an index\n"},
        {"LocalRemoved", [this] { locals.erase(L"v"); }, L"INVALID invalid", L"INTEGER 7",
         L"invalid calc expression: v + 1 \nerror info: \noperator '+' got a list and 1 (a number): it needs numbers or strings on both sides\n"},
        {"Removed", [] { CoreHelper::SysVars().userVars.getCurVal(false).erase(L"v"); }, L"INVALID invalid",
         L"INVALID invalid", undefinedV(L"v + 1", plusRefused) + undefinedV(L"v[0]", indexRefused)},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The sum goes before the index, as the expected log holds both texts' messages in this
        // order and is compared once for the pair.
        EXPECT_EQ(Eval(L"v + 1"), step.sum);
        EXPECT_EQ(Eval(L"v[0]"), step.index);
        EXPECT_EQ(Logged(), step.logged);
    }
}

TEST_F(EvalTest, AFullCacheKeepsTheListsOfEvaluationsUnderWay) {
    // A function that evaluates more new texts than the cache holds, in the middle of an
    // evaluation whose own list is cached and read on after the call.
    mgr().RegisterFunction(L"tdManyTexts", [](const CVarParserMgr::Args&, Calc::VarParser& p) {
        double sum = 0;
        // Each text differs by its number and so takes a place of its own in the cache. The count
        // has to stay above what the cache holds, or nothing is pushed out and the test proves
        // nothing. The nested evaluations run on the same parser that is in the middle of the
        // outer one.
        for (int i = 0; i < 5000; ++i) sum += p.Evaluate(fmt::format(L"x + {}", i), true)->number;
        return std::make_shared<Token>(sum);
    });
    // The second round meets a cache that the first one has overfilled, so the outer text is
    // evaluated both as a new text and after that pressure.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // With x = 1 the function adds 1 + i for i from 0 to 4999: 5000 + 12497500 = 12502500. The
        // outer text then gives (1 + 12502500) * 2 = 25005002. The second factor is read after the
        // call, so a list lost in between would spoil this number.
        EXPECT_EQ(Eval(L"(x + tdManyTexts()) * (x + 1)"), L"INTEGER 25005002");
        EXPECT_EQ(Logged(), L"");
    }
}

}  // namespace
}  // namespace tdl
