/*
 * Checks that the chosen column and the reading position of a CSV table survive a save slot and a
 * rollback. Each test stores a state in the eng column, moves on in the jpn column, restores, and
 * takes one more sequential read, whose line number and text show position and column together.
 */
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using R = CommandResult;

// The CSV tables' column and reading positions through a save slot and a rollback point.
class SaveTextTablesTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        project.Write("Data/Scripts/t.csv", "eng,jpn\na0,j0\na1,j1\na2,j2\n");
    }

    static CCSVMgr& Csv() { return CCSVMgr::GetInstance(); }
    static const NFilepath& Table() {
        static const NFilepath path(L"Scripts/t.csv");
        return path;
    }
    // The line the next sequential read gives, with its text; "none" when it fails.
    static std::wstring Next() {
        const auto read = Csv().get_next_line(Table());
        return read ? std::to_wstring(read->first) + L":" + read->second : L"none";
    }
};

TEST_F(SaveTextTablesTest, ASlotRestoresColumnAndPositions) {
    ASSERT_EQ(Csv().set_col_to_read(L"eng"), CCSVMgr::kColumnChanged);
    ASSERT_TRUE(Csv().loadcsv(Table(), 0));
    ASSERT_EQ(Next(), L"0:a0");
    ASSERT_EQ(Run(L"save 1"), R::success);
    const std::optional<pugi::xml_document> doc = SlotDocument(1);
    ASSERT_TRUE(doc);
    const pugi::xml_node tables = doc->child("TextTables");
    EXPECT_STREQ(tables.attribute("_col_to_read").value(), "eng");
    EXPECT_STREQ(tables.child("Table").attribute("tdl_filepath_from_top").value(), "/scripts/t.csv");
    EXPECT_EQ(tables.child("Table").attribute("next_line_to_read").as_int(-1), 1);

    // Both values move away from the saved ones: restoring only the column would give 2:a2, only
    // the position 1:j1.
    Csv().set_col_to_read(L"jpn");
    ASSERT_EQ(Next(), L"1:j1");
    ASSERT_EQ(Run(L"load 1"), R::success);
    // The load command only queues the load; the frame carries it out.
    runner->StepFrames(1);
    EXPECT_EQ(Next(), L"1:a1");
}

TEST_F(SaveTextTablesTest, ARollbackRestoresColumnAndPositions) {
    Csv().set_col_to_read(L"eng");
    ASSERT_TRUE(Csv().loadcsv(Table(), 1));
    ASSERT_TRUE(Game().saveSaveData(NFilepath(L"_rollback_a"), {false, 0, 0, true}));
    Csv().set_col_to_read(L"jpn");
    ASSERT_EQ(Next(), L"1:j1");
    ASSERT_EQ(Run(L"rollback_point"), R::success);
    ASSERT_EQ(Run(L"rollback"), R::success);
    runner->StepFrames(1);
    EXPECT_EQ(Next(), L"1:a1");
}

}  // namespace
}  // namespace tdl::test
