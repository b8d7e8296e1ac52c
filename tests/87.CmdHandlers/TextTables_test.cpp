/*
 * Plays short scripts that read dialogue from a CSV table, then checks the text the boxes show,
 * the command results gathered in `results`, and the log. RunScript starts a fresh engine for each
 * run and ends the script with `~prev`, so a run leaves one result, that of the last command
 * before it. The table is read while the script runs, so a test that wants another table has to
 * write it before starting the run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "87.CmdHandlers/TextCommandTest.h"

namespace tdl::test {

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;

// Dialogue from the table Scripts/t.csv, whose columns are English and French, shown in the
// dialogue box of the fixture without automatic waits.
class TextTablesTest : public TextCommandTest {
protected:
    void SetUp() override {
        TextCommandTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so it has to be asked about
        // again here.
        if (IsSkipped()) return;
        // Rows are counted from 0 below the header line: row 0 is zero/nul, row 1 is one/un and
        // row 2 is two/deux.
        Script("t.csv", "eng,fra\nzero,nul\none,un\ntwo,deux\n");
    }
    // The box lines, the table in the English column from row 1, then `lines` and `prev`
    // (marked a command, as it may follow a dialogue line).
    void RunScript(const std::string& lines) {
        // A test may run several scripts; without the clear, a second run would still hold the
        // result of the first.
        runner.reset();
        results.clear();
        Begin(std::string(kBoxLines) + "textAutoWait 0\ntextTableColumn eng\ntextTableLoad t.csv 1\n" + lines +
              "\n~prev\n");
        runner->RunUntilIdle();
        log = runner->Log();
    }

    // Filled by RunScript; a test that starts its script through Begin leaves it empty.
    std::vector<std::wstring> log;
};

// The load names row 1 as the next to read, so the first line shows `one` and the second `two`.
// The box then records row 2, the row it really shows, although neither line named a row.
TEST_F(TextTablesTest, LinesWithoutARowReadOnFromTheLoadedRow) {
    RunScript("textTableLine t.csv\ntextTableLine t.csv");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Text(), L"two");
    EXPECT_THAT(Box()->GetState().settings.table_text_infos,
                ElementsAre(testing::Field(&TableTextInfo::row_number, 2)));
}

TEST_F(TextTablesTest, ANewColumnShowsTheSameRowsAgainInIt) {
    // The box holds two rows, first shown as `onetwo`; both are read again in `fra` and joined in
    // the same order.
    RunScript("textTableLine t.csv 1\ntextTableLineCont t.csv 2\ntextTableColumn fra");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Text(), L"undeux");
}

TEST_F(TextTablesTest, AColumnTheTableLacksFailsTheBoxesShowingItsRows) {
    // The result is that of the column command itself: the box shows row 1 and cannot get that row
    // in `deu`.
    RunScript("textTableLine t.csv 1\ntextTableColumn deu");
    EXPECT_THAT(results, ElementsAre(12));
    EXPECT_THAT(log, Contains(L"[get_line] csv column doesn't exist: 'deu' (filename: '/scripts/t.csv')"));
}

TEST_F(TextTablesTest, ANameWithoutADotIsTheTargetBox) {
    RunScript("textbox other 0 0 0 400 100 mono.ttf 20\ntextTableLine other t.csv 0");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Text(L"other"), L"zero");
    EXPECT_EQ(Text(), L"");
}

// Only a box showing a script line takes a table continuation; a box showing a table row
// takes none from the script.
TEST_F(TextTablesTest, ContinuationsKeepToTheirKindOfText) {
    RunScript("\"Say:\n~textTableLineCont t.csv 1");
    EXPECT_THAT(results, ElementsAre(0));
    EXPECT_EQ(Text(), L"Say:one");
    RunScript("textTableLine t.csv 1\n-\"more");
    EXPECT_THAT(results, ElementsAre(12));
    EXPECT_THAT(log, Contains(L"cannot continue a regular scenario line from a textbox using a text table line. "
                              L"name: 'box'"));
    // The refused continuation leaves the shown row as it was.
    EXPECT_EQ(Text(), L"one");
}

// A line paged for overflow runs again on the same row and shows the rest of it.
TEST_F(TextTablesTest, AnOverflowingRowIsRetriedOnItself) {
    // The doubled backslashes put a backslash and an n into the file, so 1 to 5 are lines within
    // the single cell of row 0, while the plain line break ends the row and makes `next` row 1.
    Script("t.csv", "eng\n1\\n2\\n3\\n4\\n5\nnext\n");
    runner.reset();
    results.clear();
    Begin(std::string(kBoxLines) + "textTableColumn eng\ntextTableLoad t.csv 0\ntextTableLine t.csv\n~prev\n");
    runner->RunUntilIdle();
    runner->Render();
    EXPECT_EQ(Text(), L"1\n2\n3\n");
    Frames(40);
    Click();
    runner->RunUntilIdle();
    // The line names no row, so a retry that read on in the table would show `next` here instead
    // of the rest of row 0.
    EXPECT_EQ(Text(), L"4\n5");
    EXPECT_THAT(results, ElementsAre(0));
}

// A row that is no number is read as no row: the table reads on, and the author hears which
// line held what.
TEST_F(TextTablesTest, ARowThatIsNoNumberReadsOnWithAWarning) {
    RunScript("textTableLine t.csv one\ntextTableLineCont box t.csv x");
    EXPECT_THAT(results, ElementsAre(0));
    // `one` comes from row 1, where the load set the reading, and not from a match with the bad
    // token; the continuation then takes row 2.
    EXPECT_EQ(Text(), L"onetwo");
    EXPECT_THAT(log, IsSupersetOf({
                         L"(warning) textTableLine: 'one' is no row number ('/scripts/main.txt' line 6): the table's "
                         L"next row is read",
                         L"(warning) textTableLineCont: 'x' is no row number ('/scripts/main.txt' line 7): the "
                         L"table's next row is read",
                     }));
}

TEST_F(TextTablesTest, BadTablesRowsAndTokensAnswerWithTheirMessages) {
    struct Case {
        const char* name;
        const char* table;  // Scripts/t.csv; null keeps the fixture's
        const char* lines;
        int result;
        // These must be among the logged messages; others may be there too, and an empty list asks
        // for nothing.
        std::vector<std::wstring> messages;
    };
    // The result belongs to the last command of `lines`, so a load that failed earlier shows in
    // the messages alone. Reading past the table: the load names row 2, the first line shows
    // `two`, and the second asks for row 3, which does not exist. In the short row, `zero` fills
    // `fra` and leaves nothing for `eng`, which gives a warning and result 0.
    const Case cases[] = {
        {"a row that is no number", nullptr, "textTableLoad t.csv one", 15, {}},
        {"a missing table", nullptr, "textTableLine none.csv 0", 12, {L"could not get stream for: /scripts/none.csv"}},
        {"a row past the table",
         nullptr,
         "textTableLine t.csv 9",
         12,
         {L"could not read line idx: 9 (from: '/scripts/t.csv')"}},
        {"a row before the table",
         nullptr,
         "textTableLine t.csv -1",
         12,
         {L"could not read line idx: -1 (from: '/scripts/t.csv')"}},
        {"a row before the table, continued",
         nullptr,
         "textTableLineCont t.csv -2",
         12,
         {L"could not read line idx: -2 (from: '/scripts/t.csv')"}},
        {"reading on past the table",
         nullptr,
         "textTableLoad t.csv 2\ntextTableLine t.csv\ntextTableLine t.csv",
         12,
         {L"could not read to line idx: 3"}},
        {"a short row reads as empty",
         "fra,eng\nzero\n",
         "textTableLoad t.csv 0\ntextTableLine t.csv",
         0,
         {L"(warning) csv line idx: 0 has no column: 'eng' (filename: '/scripts/t.csv')"}},
        {"a cell that is no UTF-8",
         "eng\n\xff\xfe\n",
         "textTableLine t.csv 0",
         12,
         {L"csv cell is not valid UTF-8. line idx: 0 (filename: '/scripts/t.csv')"}},
        {"a quote left open", "eng\n\"open,\n", "textTableLine t.csv 0", 0, {}},
        {"reading on where the load failed this frame",
         "fra\nun\n",
         "textTableColumn fra\ntextTableLine t.csv",
         12,
         {L"[loadcsv] csv column doesn't exist: 'eng' (filename: '/scripts/t.csv')",
          L"textTableLine: '/scripts/t.csv' has no row to read next ('/scripts/main.txt' line 7): it was not loaded "
          L"with one"}},
        {"reading on where the load failed this frame, continued",
         "fra\nun\n",
         "textTableColumn fra\ntextTableLineCont box t.csv",
         12,
         {L"textTableLineCont: '/scripts/t.csv' has no row to read next ('/scripts/main.txt' line 7): it was not "
          L"loaded with one"}},
        {"reading on in a table never loaded", nullptr, "textTableLine other.csv", 12, {L"file not loaded"}},
        {"reading on in a column the table lacks",
         nullptr,
         "textTableColumn deu\ntextTableLineCont t.csv",
         12,
         {L"[get_next_line] csv column doesn't exist: 'deu' (filename: '/scripts/t.csv')"}},
        {"loading before the first row", nullptr, "textTableLoad t.csv -1", 12, {L"next_line_to_read: -1 < 0"}},
        {"no file token after a box name", nullptr, "textTableLine box", 15, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.table) Script("t.csv", c.table);
        RunScript(c.lines);
        EXPECT_THAT(results, ElementsAre(c.result));
        EXPECT_THAT(log, IsSupersetOf(c.messages));
        // The script's slips are the author's to read, not the engine's broken assumptions.
        EXPECT_THAT(runner->FailedChecks(), IsEmpty());
        // Later cases with a null table count on the fixture's table being back. The checks above
        // are EXPECTs, which do not leave the loop, so this line is reached after a failed check
        // as well.
        if (c.table) Script("t.csv", "eng,fra\nzero,nul\none,un\ntwo,deux\n");
    }
}

}  // namespace
}  // namespace tdl::test
