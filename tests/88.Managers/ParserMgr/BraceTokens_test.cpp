// The tokens a command's brace shape splits an expanded text into must be the tokenizer's
// own, or the split must refuse: values of every kind are set into the groups, the ones the
// tokenizer would split otherwise among them.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "88.Managers/ParserMgr/Parser/BraceTokens.h"
#include "88.Managers/VarParserMgr/BraceGroups.h"
#include "89.Misc/HelperLineTokens.h"

namespace tdl {
namespace {

// `text` with its groups replaced by `values`, in order, as the expansion writes it.
std::wstring Expand(std::wstring_view text, const BraceGroups& groups, const std::vector<std::wstring>& values) {
    std::wstring expanded;
    std::size_t next = 0;
    for (const BraceGroups::Piece& piece : groups.Pieces()) {
        if (piece.kind == BraceGroups::Kind::group) {
            expanded += values.at(next++);
        } else {
            expanded += text.substr(piece.start, piece.length);
        }
    }
    return expanded;
}

TEST(BraceTokens, SplitsAsTheTokenizerDoesOrRefuses) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> values;
        bool splits;  // whether the shape takes the values
    };
    const Case cases[] = {
        {L"{ {{n + 1}} {{n * 2 - 3}}", {L"13", L"21"}, true},
        {L"add   {{a}}  x  {{b}} ", {L"-1.5", L"true"}, true},
        {L"{{a}} tail", {L"1"}, true},
        {L"\"q r\" {{a}} }}} x}}", {L"7"}, true},
        {L"say {{a}} \"{{b}}\" {{c}}", {L"1", L"2"}, true},
        {L"{ {{a}} {{b}}", {L"x y", L"2"}, false},
        {L"{ {{a}} {{b}}", {L"1", L"x\ty"}, false},
        {L"{ {{a}} {{b}}", {L"", L"2"}, false},
        {L"{ {{a}} {{b}}", {L"1", L"\"q\""}, false},
        {L"{ {{a}} {{b}}", {L"1", L"a\"b c\""}, false},
        {L"{ {{a}} {{b}}", {L"//c", L"2"}, false},
        {L"{ {{a}} {{b}}", {L"1", L"x\\"}, true},
        {L"{ {{a}} {{b}}", {L"1/2", L"/"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        const BraceGroups groups(c.text);
        const std::optional<BraceTokens> shape = BraceTokens::Of(c.text, groups);
        ASSERT_TRUE(shape);
        const std::wstring expanded = Expand(c.text, groups, c.values);
        std::vector<tstring> expected;
        const bool rejoins = NHelper::tokenizeLine(expanded, {}, expected);
        std::vector<tstring> tokens{L"left over", L"from", L"before", L"!", L"!"};
        ASSERT_EQ(shape->Split(expanded, tokens), c.splits);
        if (!c.splits) continue;
        EXPECT_EQ(tokens, expected);
        EXPECT_EQ(shape->Rejoins(), rejoins);
    }
}

TEST(BraceTokens, NoShapeWhereAGroupSharesItsToken) {
    for (const wchar_t* text : {L"rec x{{a}}", L"rec {{a}}x", L"rec {{a}}{{b}}", L"rec \"{{a}}", L"rec {{a {{b}} }}",
                                L"rec a // {{b}}", L"rec plain", L"rec {unclosed}"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        EXPECT_FALSE(BraceTokens::Of(text, BraceGroups(text)));
    }
}

}  // namespace
}  // namespace tdl
