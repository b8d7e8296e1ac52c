// Which texts get a compiled form. A text compiles only where every token has its plain
// meaning; the others keep the evaluator's own reading of them, whose odd answers (a comma
// in a group drops the value before it) scripts may rely on. Compiling one of those would
// change its answer, so the boundary is pinned here; that compiled texts give the same
// answers is the caching test's part.
#include <memory>
#include <vector>

#include "88.Managers/VarParserMgr/VarParser/CompiledExpression.h"
#include "89.Misc/HelperText.h"
#include "ExprFixture.h"

namespace tdl {
namespace {

class CompiledExpressionTest : public test::ExprTest {
protected:
    bool Compiles(const std::wstring& text) {
        std::vector<std::shared_ptr<Calc::Token>> tokens;
        int pos = 0;
        while (pos < static_cast<int>(text.size())) {
            if (NHelper::isSpaceChar(text[static_cast<std::size_t>(pos)])) {
                ++pos;
                continue;
            }
            tokens.push_back(parser().NextToken(text, pos));
        }
        return Calc::CompiledExpression::Compile(tokens).has_value();
    }
};

TEST_F(CompiledExpressionTest, OnlyTextsWithPlainMeaningsCompile) {
    struct Case {
        const char* name;
        const wchar_t* text;
        bool compiles;
    } const cases[] = {
        {"Arithmetic", L"(a + b) * 2 - c / 4", true},
        {"ConditionWithAnd", L"a < b && (c >= 10) && !d", true},
        {"AndInsideGroup", L"(t && (x > 1)) || y", true},
        {"Index", L"l[i]", true},
        {"IndexOfIndexAndOfGroup", L"m[s][0] + (l)[(i)]", true},
        {"CallWithPrefixedGroupAndIndexArguments", L"f(a, -b, (c), l[0], \"s\")", true},
        {"CallWithoutArguments", L"f() + g()[0]", true},
        {"PrefixesAtOperandStarts", L"-x + !y * +z", true},
        {"KeywordsAsOperands", L"x == undefined || true != false", true},
        {"InfixNotKeptAsOperator", L"x ! y", true},
        {"PrefixInIndex", L"l[-1]", false},
        {"OperatorInIndex", L"l[i + 1]", false},
        {"EmptyIndex", L"l[]", false},
        {"IndexWithoutOperand", L"[0]", false},
        {"DoubledPrefix", L"--x", false},
        {"CommaInGroup", L"(1, 2)", false},
        {"AndInCallArguments", L"f(a && b, c || d && !e, (g && h))", true},
        {"AndInIndex", L"l[a && b]", false},
        {"EmptyArgument", L"f(1,,2)", false},
        {"UnclosedGroup", L"(x + 1", false},
        {"StrayClosingParenthesis", L"x) + 1", false},
        {"EmptyGroup", L"()", false},
        {"TwoOperands", L"x y", false},
        {"TrailingOperator", L"x +", false},
        {"GroupCalledAsFunction", L"(x)(1)", false},
        {"Let", L"let x = 1", false},
        {"UnclosedString", L"\"abc", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Compiles(c.text), c.compiles) << c.name;
}

}  // namespace
}  // namespace tdl
