/*
 * Feeds byte strings to CSVDocument and checks the rows, header lookup, cell pointers and heap use
 * that come out. Rows() holds the header as row 0, while LineCount() and GetCell() start at the
 * line after it, so both numberings appear here. Parse() runs before the queries, and no document
 * is parsed into twice.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "88.Managers/CSVMgr/CSVDocument.h"

#include "support/BytesInUse.h"

namespace tdl {
namespace {

using Rows = std::vector<CSVDocument::Row>;

TEST(CSVDocument, ParsesEachByteRule) {
    struct Case {
        const char* name;
        std::string bytes;
        Rows rows;
    };
    // A cell loses its outer quotes only when they enclose the whole cell.
    // ReplacedQuoteNotPairedAgain has six quotes: the outer two go, the inner four shrink to two,
    // and those two stay as text. A line end closes a row instead of opening one, so "h\nx\n"
    // gives two rows and one more "\n" adds a row with a single empty cell.
    const Case cases[] = {
        {"Empty", "", {}},
        {"PlainCells", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
        {"LastLineWithoutEnd", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"ByteOrderMarkSkipped",
         "\xEF\xBB\xBF"
         "a\nb",
         {{"a"}, {"b"}}},
        {"OnlyByteOrderMark", "\xEF\xBB\xBF", {}},
        {"ShortFileNoMarkTest", "\xEF\xBB", {{"\xEF\xBB"}}},
        {"OneByte", "x", {{"x"}}},
        {"QuotedComma", "\"a,b\",c\n", {{"a,b", "c"}}},
        {"DoubledQuoteInQuoted", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"TwoQuotesEmptyCell", "\"\",x\n", {{"", "x"}}},
        {"OneQuoteStays", "\"\n", {{"\""}}},
        {"ReplacedQuoteNotPairedAgain", "\"\"\"\"\"\"\n", {{"\"\""}}},
        {"QuoteInsideCellIsByte", "a\"b,c\n", {{"a\"b", "c"}}},
        {"TextAfterClosingQuoteKeepsQuotes", "\"a\"b,c\n", {{"\"a\"b", "c"}}},
        {"SpacesAroundQuotedStay", " \"a\" ,b\n", {{" \"a\" ", "b"}}},
        {"CellsNotTrimmed", " a\t, b \n", {{" a\t", " b "}}},
        {"LineBreakInsideQuotesEndsRow", "\"a\nb\",c\n", {{"\"a"}, {"b\"", "c"}}},
        {"CrLfLikeLf", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"LoneCrDropped", "a\rb,c\n", {{"ab", "c"}}},
        {"CrInsideQuotesDropped", "\"a\rb\"\n", {{"ab"}}},
        {"EmptyLineInMiddle", "h\n\nx\n", {{"h"}, {""}, {"x"}}},
        {"TwoLineEndsAtEndAddOne", "h\nx\n\n", {{"h"}, {"x"}, {""}}},
        {"EmptyCells", ",,\n", {{"", "", ""}}},
        {"RaggedRows", "a,b,c\nd\ne,f\n", {{"a", "b", "c"}, {"d"}, {"e", "f"}}},
        {"NulAndHighBytesKept", std::string("a\0\xFF,b", 5), {{std::string("a\0\xFF", 3), "b"}}},
    };
    for (const Case& c : cases) {
        CSVDocument doc;
        doc.Parse(c.bytes);
        EXPECT_EQ(doc.Rows(), c.rows) << c.name;
    }
}

TEST(CSVDocument, HeaderNamesColumnsExactly) {
    CSVDocument doc;
    doc.Parse("id,eng, jpn,eng\n1,a,b,c\n");
    EXPECT_EQ(doc.ColumnIndex("id"), 0);
    EXPECT_EQ(doc.ColumnIndex("eng"), 3);  // the later of two equal names
    EXPECT_EQ(doc.ColumnIndex("jpn"), -1);
    EXPECT_EQ(doc.ColumnIndex(" jpn"), 2);
    EXPECT_EQ(doc.LineCount(), 1u);
    ASSERT_NE(doc.GetCell(0, 3), nullptr);
    EXPECT_EQ(*doc.GetCell(0, 3), "c");
    EXPECT_EQ(doc.GetCell(0, 4), nullptr);
    EXPECT_EQ(doc.GetCell(1, 0), nullptr);

    CSVDocument empty;
    empty.Parse("");
    EXPECT_EQ(empty.LineCount(), 0u);
    EXPECT_EQ(empty.ColumnIndex(""), -1);
}

TEST(CSVDocument, QuotedFieldAcrossChunkBoundary) {
    // The quoted cell opens on the first chunk's last byte; its comma and doubled quote
    // are in the second chunk.
    const std::string text = "h\n" + std::string(CSVDocument::kChunkBytes - 4, 'x') + ",\"a,b\"\"c\",z\n";
    CSVDocument doc;
    doc.Parse(text);
    ASSERT_EQ(doc.Rows().size(), 2u);
    EXPECT_EQ(doc.Rows()[1], (CSVDocument::Row{std::string(CSVDocument::kChunkBytes - 4, 'x'), "a,b\"c", "z"}));
}

// A table of dialogue lines holds less than its text again besides the text itself (a
// string a cell held about three and a half times as much).
TEST(CSVDocument, ATableHoldsLessThanItsTextAgain) {
    if (!test::BytesInUse()) GTEST_SKIP() << "the bytes in use are counted by the address sanitizer's allocator";
    std::string text = "id,eng,deu\n";
    for (int i = 0; i < 20000; ++i) {
        text += std::to_string(i) +
                ",\"Mara looks out over the harbour as the lamps come on, one by one.\",\"Ja, die "
                "Lampen.\"\n";
    }
    // Taken once the text is complete, so the text's own buffer is part of the baseline and the
    // document object is not.
    const std::size_t before = *test::BytesInUse();
    auto doc = std::make_unique<CSVDocument>();
    doc->Parse(text);
    EXPECT_LT(*test::BytesInUse() - before, text.size());
    // Reads the last row's last cell after the measurement; the assertion stops the test before a
    // null pointer would be dereferenced.
    ASSERT_NE(doc->GetCell(19999, 2), nullptr);
    EXPECT_EQ(*doc->GetCell(19999, 2), "Ja, die Lampen.");
}

}  // namespace
}  // namespace tdl
