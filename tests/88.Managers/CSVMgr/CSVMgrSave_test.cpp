/*
 * Checks how CCSVMgr writes its selected column and table positions to XML and restores them. The
 * fixture puts two small tables into the project and starts the engine. Tests then save the live
 * manager, or replace it through Recreate() and load an element into the new one. Since the
 * manager is a singleton that gets replaced, it is fetched again through Csv() for each use.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

NFilepath Table(const std::wstring& name) { return NFilepath(L"Scripts/" + name); }

// The "TextTables" element written from and read into the running engine's tables.
class CSVMgrSaveTest : public ParserTestBase {
protected:
    void SetUp() override {
        // The tables differ on purpose: both have the column eng, but only a.csv has jpn, so
        // selecting jpn makes b.csv fail its column check.
        project.Write("Data/Scripts/a.csv", "eng,jpn\na0,j0\na1,j1\n");
        project.Write("Data/Scripts/b.csv", "eng\nb0\nb1\nb2\n");
        StartMain("");
        runner->RunUntilIdle();
        // Takes the messages logged during startup, so that a later call returns just what the
        // test itself caused.
        Messages();
    }

    static CCSVMgr& Csv() { return CCSVMgr::GetInstance(); }

    // The returned node points into `doc`, so the document has to outlive it.
    static pugi::xml_node Save(pugi::xml_document& doc) {
        EXPECT_TRUE(Csv().SaveToData(doc));
        return doc.child("TextTables");
    }

    // Loads `xml` into a new, empty manager, as a slot load does.
    static bool Load(const char* xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml));
        return CCSVMgr::Recreate().InitFromData(doc);
    }
};

TEST_F(CSVMgrSaveTest, RoundTripKeepsColumnTablesAndPositions) {
    Csv().set_col_to_read(L"eng");
    // b.csv is loaded before a.csv, yet the saved elements are expected with a.csv first: the
    // output order does not follow the loading order.
    ASSERT_TRUE(Csv().loadcsv(Table(L"b.csv"), 2));
    ASSERT_TRUE(Csv().loadcsv(Table(L"a.csv"), 1));
    pugi::xml_document doc;
    const pugi::xml_node node = Save(doc);
    EXPECT_THAT(AttributeTexts(node), ElementsAre("_col_to_read=eng"));
    std::vector<std::vector<std::string>> tables;
    for (const pugi::xml_node& table : node.children()) {
        EXPECT_STREQ(table.name(), "Table");
        tables.push_back(AttributeTexts(table));
    }
    // The saved path is the lower-case one from the top, "/scripts/a.csv", although the table was
    // asked for as "Scripts/a.csv".
    EXPECT_THAT(tables, ElementsAre(ElementsAre("tdl_filepath_from_top=/scripts/a.csv", "next_line_to_read=1"),
                                    ElementsAre("tdl_filepath_from_top=/scripts/b.csv", "next_line_to_read=2")));

    // Drops the column and the tables, so what the next checks find can only come from the saved
    // document.
    CCSVMgr::Recreate();
    ASSERT_TRUE(Csv().InitFromData(doc));
    EXPECT_EQ(Csv().get_next_line_to_read(Table(L"a.csv")), 1);
    const auto next = Csv().get_next_line(Table(L"b.csv"));
    ASSERT_TRUE(next);
    // Position 2 is the third line after the header, b2, which is also the last one in b.csv.
    EXPECT_EQ(next->second, L"b2");
    pugi::xml_document again;
    // The read above moved b.csv past its end. Loading it again at 2 sets the position of the
    // table already held, so the second save still has two children.
    Csv().loadcsv(Table(L"b.csv"), 2);
    Save(again);
    EXPECT_EQ(std::string(again.first_child().attribute("_col_to_read").value()), "eng");
    EXPECT_EQ(std::distance(again.first_child().begin(), again.first_child().end()), 2);
}

TEST_F(CSVMgrSaveTest, NoColumnWritesAnEmptyElement) {
    // Without a column the load fails, which leaves nothing with a position to write.
    ASSERT_FALSE(Csv().loadcsv(Table(L"a.csv"), 0));
    pugi::xml_document doc;
    const pugi::xml_node node = Save(doc);
    ASSERT_TRUE(node);
    EXPECT_THAT(AttributeTexts(node), IsEmpty());
    EXPECT_TRUE(node.children().begin() == node.children().end());

    EXPECT_TRUE(Load("<TextTables/>"));
    // kColumnChanged shows that the empty element restored no column; a restored eng would have
    // answered kColumnUnchanged.
    EXPECT_EQ(Csv().set_col_to_read(L"eng"), CCSVMgr::kColumnChanged);
    EXPECT_EQ(Csv().get_next_line_to_read(Table(L"a.csv")), std::nullopt);
}

TEST_F(CSVMgrSaveTest, TableWithoutPositionIsNotWritten) {
    Csv().set_col_to_read(L"jpn");
    ASSERT_TRUE(Csv().loadcsv(Table(L"a.csv"), 0));
    ASSERT_FALSE(Csv().loadcsv(Table(L"b.csv"), 0));  // no column jpn: loaded without position
    pugi::xml_document doc;
    const pugi::xml_node node = Save(doc);
    ASSERT_EQ(std::distance(node.begin(), node.end()), 1);
    EXPECT_STREQ(node.first_child().attribute("tdl_filepath_from_top").value(), "/scripts/a.csv");
    EXPECT_TRUE(
        Load("<TextTables _col_to_read=\"jpn\"><Table tdl_filepath_from_top=\"/scripts/a.csv\" "
             "next_line_to_read=\"0\"/></TextTables>"));
}

TEST_F(CSVMgrSaveTest, RefusesBrokenElements) {
    struct Case {
        const char* name;
        const char* xml;
        // A case fills either `check` or `message`. The loop looks at `check` first and compares
        // the log only when `check` is empty, in which case no check may have failed.
        const char* check;       // failed check text, or empty
        const wchar_t* message;  // logged error, or empty
    };
    const Case cases[] = {
        {"NoElement", "<Other/>", "FAILED CHECK: node", L""},
        {"EmptyColumn", "<TextTables _col_to_read=\"\"/>", "FAILED CHECK: !col.empty()", L""},
        {"ForeignChild", "<TextTables _col_to_read=\"eng\"><Row/></TextTables>",
         "FAILED CHECK: tstring(table_node.name()) == L\"Table\"", L""},
        {"MissingFile",
         "<TextTables _col_to_read=\"eng\"><Table tdl_filepath_from_top=\"/scripts/gone.csv\" "
         "next_line_to_read=\"0\"/></TextTables>",
         "", L"could not get stream for: /scripts/gone.csv"},
        {"ColumnGone",
         "<TextTables _col_to_read=\"fra\"><Table tdl_filepath_from_top=\"/scripts/a.csv\" "
         "next_line_to_read=\"0\"/></TextTables>",
         "", L"[loadcsv] csv column doesn't exist: 'fra' (filename: '/scripts/a.csv')"},
        {"NegativePosition",
         "<TextTables _col_to_read=\"eng\"><Table tdl_filepath_from_top=\"/scripts/a.csv\" "
         "next_line_to_read=\"-1\"/></TextTables>",
         "", L"next_line_to_read: -1 < 0"},
        {"ClimbingOut",
         "<TextTables _col_to_read=\"eng\"><Table tdl_filepath_from_top=\"/../../etc/passwd\" "
         "next_line_to_read=\"0\"/></TextTables>",
         "", L"could not get stream for: /../../etc/passwd"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Load(c.xml)) << c.name;
        const std::vector<std::string> checks = runner->FailedChecks();
        // Fetched in every round, even when the case expects a failed check, so that one case's
        // messages do not reach the next.
        const std::vector<std::wstring> messages = Messages();
        if (*c.check) {
            EXPECT_THAT(checks, ElementsAre(HasSubstr(c.check))) << c.name;
        } else {
            EXPECT_THAT(checks, IsEmpty()) << c.name;
            EXPECT_THAT(messages, Contains(c.message)) << c.name;
        }
    }
}

TEST_F(CSVMgrSaveTest, LaterTablesStopAtTheFirstFailure) {
    EXPECT_FALSE(
        Load("<TextTables _col_to_read=\"eng\">"
             "<Table tdl_filepath_from_top=\"/scripts/a.csv\" next_line_to_read=\"1\"/>"
             "<Table tdl_filepath_from_top=\"/scripts/gone.csv\" next_line_to_read=\"0\"/>"
             "<Table tdl_filepath_from_top=\"/scripts/b.csv\" next_line_to_read=\"0\"/>"
             "</TextTables>"));
    EXPECT_EQ(Csv().get_next_line_to_read(Table(L"a.csv")), 1);
    EXPECT_EQ(Csv().get_next_line_to_read(Table(L"b.csv")), std::nullopt);
}

}  // namespace
}  // namespace tdl::test
