/*
 * Drives CCSVMgr in a started engine, both directly and through a `csv` script command. The tests
 * cover column selection, reads by index, sequential reads, refused loads, and what happens to the
 * manager's state when the script position moves back. Column and positions are tied to the script
 * line at which they were set, and Update() brings them into line with the parser's current line
 * outside play mode. Tests that compare messages first discard those logged at startup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

NFilepath Table(const std::wstring& name) { return NFilepath(L"Scripts/" + name); }

// The tables' manager in a started engine; `csv ...` lines let a script call it:
// `csv col <name>`, `csv load <file> <n>`, `csv next <file>`, each noting what it answered.
class CSVMgrTest : public ParserTestBase {
protected:
    // Starts main.txt and reads it: in one pass outside play mode (the default), else
    // frame by frame.
    ScriptRunner& Run(const std::string& main, ScriptRunner::Options options = Mode(false, RunMode::application)) {
        // Copied out here because `options` is moved into the runner below and is still needed for
        // the choice after the start.
        const bool gameplay = options.gameplay;
        Script("main.txt", main);
        ScriptRunner& run = Runner(std::move(options));
        AddProbes(run);
        run.AddCommand(L"csv", [this](const ParseInfo& info) {
            const std::wstring& op = info.tokens.at(1);
            const std::wstring& arg = info.tokens.at(2);
            if (op == L"col") notes.push_back(std::to_wstring(Csv().set_col_to_read(arg)));
            if (op == L"load") notes.push_back(Csv().loadcsv(Table(arg), std::stoi(info.tokens.at(3))) ? L"ok" : L"no");
            if (op == L"next") {
                const auto read = Csv().get_next_line(Table(arg));
                notes.push_back(read ? std::to_wstring(read->first) + L":" + read->second : L"none");
            }
            return CommandResult::success;
        });
        EXPECT_TRUE(run.Start(L"main.txt"));
        if (gameplay) {
            run.RunUntilIdle();
        } else {
            // Outside play mode the test reads the script itself: it selects the first parser and
            // lets it run through in one call, without stepping frames.
            Mgr().SetParserIndex(0);
            Mgr().MainParser()->ReadScript(-1);
        }
        return run;
    }

    static CCSVMgr& Csv() { return CCSVMgr::GetInstance(); }
    // The table's position, or -2 for no table.
    static int Position(const std::wstring& name) { return Csv().get_next_line_to_read(Table(name)).value_or(-2); }
    // Moves the main parser onto `line` as reading back would, and lets the frame update run.
    void Back(int line) {
        ASSERT_TRUE(Mgr().MainParser()->jump_to_line(line));
        Csv().Update();
    }
};

// Three lines after the header, indices 0 to 2: a plain one, one with a comma inside quotes, and
// one that is too short to have the columns eng and jpn.
constexpr const char* kDialogue =
    "id,eng,jpn\n"
    "1,Hello,Konnichiwa\n"
    "2,\"a, b\",Sayonara\n"
    "3\n";

TEST_F(CSVMgrTest, ReadsLinesInTheSelectedColumn) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    project.Write("Data/Scripts/expr.csv", "jpn\nx is {{x}}\n");
    Run("var x = 5\n");
    Messages();

    EXPECT_EQ(Csv().set_col_to_read(L""), CCSVMgr::kColumnRefused);
    EXPECT_EQ(Csv().set_col_to_read(L"eng"), CCSVMgr::kColumnChanged);
    EXPECT_EQ(Csv().set_col_to_read(L"eng"), CCSVMgr::kColumnUnchanged);
    // No loadcsv() came before this: get_line() loads a missing table by itself. Sequential reads
    // do not, and answer none for a table that was not loaded.
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 0), L"Hello");
    EXPECT_EQ(Position(L"t.csv"), 0);  // get_line loaded it at 0
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 1), L"a, b");
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 2), L"");  // a short row
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 3), std::nullopt);
    EXPECT_EQ(Csv().set_col_to_read(L"missing"), CCSVMgr::kColumnChanged);  // no table consulted
    // Selecting an unknown column succeeds, and the mistake shows up at the first read, even
    // though the table is already held.
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 0), std::nullopt);
    EXPECT_EQ(Csv().set_col_to_read(L"jpn"), CCSVMgr::kColumnChanged);
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 1), L"Sayonara");
    // Text in double braces is evaluated when the cell is read, here with the script's variable x
    // = 5.
    EXPECT_EQ(Csv().get_line(Table(L"expr.csv"), 0), L"x is 5");
    EXPECT_THAT(Messages(),
                ElementsAre(L"cannot have empty column name",
                            L"(warning) csv line idx: 2 has no column: 'eng' (filename: '/scripts/t.csv')",
                            L"could not read line idx: 3 (from: '/scripts/t.csv')",
                            L"[get_line] csv column doesn't exist: 'missing' (filename: '/scripts/t.csv')"));
    // A negative index is a failed check, unlike an index past the end, which is a logged error;
    // both return no line.
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), -1), std::nullopt);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: line_to_read >= 0")));
}

TEST_F(CSVMgrTest, SequentialReadsStopAtTheEnd) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    Run("csv col eng\ncsv next t.csv\ncsv load t.csv 1\ncsv next t.csv\ncsv next t.csv\n"
        "csv next t.csv\ncsv next t.csv\n");
    EXPECT_THAT(notes, ElementsAre(L"2", L"none", L"ok", L"1:a, b", L"2:", L"none", L"none"));
    // A failed read does not advance, so the position stays at 3, one past the last line, and both
    // failures log the same index.
    EXPECT_EQ(Position(L"t.csv"), 3);
    const std::vector<std::wstring> messages = Messages();
    EXPECT_THAT(messages, Contains(L"file not loaded"));
    EXPECT_EQ(std::count(messages.begin(), messages.end(), L"could not read to line idx: 3"), 2);
}

// A table's cells are the bytes of its file's stream: the table keeps the stream, whatever
// the loader lets go of.
TEST_F(CSVMgrTest, ATableReadsOnWhenTheLoaderReleasesItsStreams) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    Run("");
    Csv().set_col_to_read(L"eng");
    ASSERT_TRUE(Csv().loadcsv(Table(L"t.csv"), 0));
    // Makes the loader let go of its streams between load and reads, so the reads below succeed
    // only if the table itself keeps the bytes alive.
    CStreamLoadMgr::GetInstance().ReleaseUnusedStreams(true);
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 0), L"Hello");
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 1), L"a, b");
}

TEST_F(CSVMgrTest, RefusesBadTablesAndPositions) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    project.Write("Data/Scripts/header.csv", "eng\n");
    // Nothing but a byte order mark: the table has no rows, hence no header, and any column is
    // missing from it.
    project.Write("Data/Scripts/empty.csv", "\xEF\xBB\xBF");
    project.Write("Data/Scripts/bad.csv", "eng\n\xFF\xFE\n");
    Run("");
    Messages();

    EXPECT_FALSE(Csv().loadcsv(Table(L"t.csv"), 0));  // no column selected yet
    Csv().set_col_to_read(L"eng");
    EXPECT_FALSE(Csv().loadcsv(Table(L"t.csv"), -1));
    EXPECT_FALSE(Csv().loadcsv(Table(L"missing.csv"), 0));
    EXPECT_FALSE(Csv().loadcsv(Table(L"empty.csv"), 0));
    // A table with just a header loads at position 0, since the load does not ask whether there is
    // a line to read; the reads that follow fail instead.
    EXPECT_TRUE(Csv().loadcsv(Table(L"header.csv"), 0));
    EXPECT_EQ(Csv().get_line(Table(L"header.csv"), 0), std::nullopt);
    EXPECT_EQ(Csv().get_next_line(Table(L"header.csv")), std::nullopt);
    // The table loads although its cell holds bytes that are not UTF-8. The conversion happens
    // when the cell is read, and that read fails.
    EXPECT_EQ(Csv().get_line(Table(L"bad.csv"), 0), std::nullopt);
    const std::vector<std::wstring> messages = Messages();
    for (const wchar_t* expected :
         {L"[loadcsv] csv column doesn't exist: '' (filename: '/scripts/t.csv')", L"next_line_to_read: -1 < 0",
          L"could not get stream for: /scripts/missing.csv",
          L"[loadcsv] csv column doesn't exist: 'eng' (filename: '/scripts/empty.csv')",
          L"could not read line idx: 0 (from: '/scripts/header.csv')", L"could not read to line idx: 0",
          L"csv cell is not valid UTF-8. line idx: 0 (filename: '/scripts/bad.csv')"}) {
        EXPECT_THAT(messages, Contains(expected));
    }
    // Tables whose load failed the column check have no position: the frame drops them.
    EXPECT_EQ(Position(L"empty.csv"), -1);
    Csv().Update();
    EXPECT_EQ(Position(L"empty.csv"), -2);
    EXPECT_EQ(Position(L"t.csv"), -2);
    // Failed reads do not cost a table its position, so this one survives the frame that drops the
    // others.
    EXPECT_EQ(Position(L"header.csv"), 0);
}

TEST_F(CSVMgrTest, LoadedTableIsNotReadAgain) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    Run("csv col eng\ncsv load t.csv 0\n");
    // The file changes behind the loaded table. The second load only moves the position to 1, and
    // the old text is still read.
    project.Write("Data/Scripts/t.csv", "id,eng\n1,Changed\n");
    EXPECT_TRUE(Csv().loadcsv(Table(L"t.csv"), 1));
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 0), L"Hello");
    EXPECT_EQ(Position(L"t.csv"), 1);
}

TEST_F(CSVMgrTest, ReadingBackRestoresColumnAndPositions) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    project.Write("Data/Scripts/u.csv", "eng,jpn\nu0,v0\n");
    // The trailing numbers are the script lines that Back() refers to. An entry made at a line
    // later than the current one is trimmed, and the latest remaining entry counts.
    Run("csv col eng\n"         // 1
        "csv load t.csv 0\n"    // 2
        "csv next t.csv\n"      // 3
        "csv col jpn\n"         // 4
        "csv next t.csv\n"      // 5
        "csv load u.csv 0\n");  // 6
    EXPECT_THAT(notes, ElementsAre(L"2", L"ok", L"0:Hello", L"2", L"1:Sayonara", L"ok"));
    notes.clear();

    Back(5);
    EXPECT_EQ(Position(L"t.csv"), 2);
    EXPECT_EQ(Position(L"u.csv"), -2);
    Back(3);
    EXPECT_EQ(Position(L"t.csv"), 1);
    EXPECT_EQ(Csv().get_line(Table(L"t.csv"), 0), L"Hello");  // column eng again
    EXPECT_EQ(Csv().set_col_to_read(L"eng"), CCSVMgr::kColumnUnchanged);
    Back(1);
    EXPECT_EQ(Position(L"t.csv"), -2);
    Back(2);  // forward again: what was trimmed stays gone
    EXPECT_EQ(Position(L"t.csv"), -2);
    Back(0);
    EXPECT_EQ(Csv().set_col_to_read(L"eng"), CCSVMgr::kColumnChanged);
}

TEST_F(CSVMgrTest, NoColumnDropsEveryTableOutsidePlayMode) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    Run("csv col eng\ncsv load t.csv 0\n");
    Back(0);
    EXPECT_EQ(Position(L"t.csv"), -2);
}

TEST_F(CSVMgrTest, InPlayModeHistoriesOnlyGrow) {
    project.Write("Data/Scripts/t.csv", kDialogue);
    project.Write("Data/Scripts/u.csv", "jpn\nx\n");
    // Default options mean play mode, so the script runs frame by frame until idle.
    Run("csv col eng\ncsv load t.csv 0\ncsv next t.csv\ncsv col jpn\ncsv load u.csv 0\ncsv next t.csv\n", {});
    EXPECT_THAT(notes, ElementsAre(L"2", L"ok", L"0:Hello", L"2", L"ok", L"1:Sayonara"));
    ASSERT_TRUE(Mgr().MainParser()->jump_to_line(1));
    Csv().Update();
    EXPECT_EQ(Position(L"t.csv"), 2);
    EXPECT_EQ(Position(L"u.csv"), 0);
    EXPECT_EQ(Csv().set_col_to_read(L"jpn"), CCSVMgr::kColumnUnchanged);
}

}  // namespace
}  // namespace tdl::test
