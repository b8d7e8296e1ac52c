/*
 * Exercises how the game state manager keeps its global document on disk: when a save writes the
 * file, how the GlobalVars element is rebuilt from the script variables, and what happens to a
 * file that cannot be read. The document is fetched on the first GetGlobalDoc call, and the saves
 * depend on that. Tests that plant or remove a file therefore do so first and take a fresh manager
 * afterwards.
 */
#include "90.Utility/Foundation/NEncrypt.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::IsEmpty;

constexpr const char* kGlobalFile = "SaveData/global0.mcdat";

class GlobalFileTest : public SaveTest {
protected:
    // A manager that has not fetched the global document yet.
    static CGameStateMgr& Fresh() {
        CGameStateMgr::Recreate();
        return Game();
    }
    // A missing GlobalVars element gives an empty list too, because pugixml's null node has no
    // children; a test that needs the element itself must check for it separately.
    static std::vector<std::string> GlobalNames() {
        std::vector<std::string> names;
        for (const pugi::xml_node& var : Game().GetGlobalDoc().child("GlobalVars").children())
            names.emplace_back(var.attribute("name").value());
        return names;
    }
};

TEST_F(GlobalFileTest, NothingIsWrittenWithoutADocument) {
    project.Remove(kGlobalFile, kWrite);
    CGameStateMgr& game = Fresh();
    EXPECT_TRUE(game.SaveGlobalInfo(false));
    EXPECT_TRUE(game.SaveGlobalInfo(true));
    EXPECT_FALSE(project.Exists(kGlobalFile, kWrite));

    game.GetGlobalDoc();
    EXPECT_TRUE(game.SaveGlobalInfo(false));
    EXPECT_TRUE(project.Exists(kGlobalFile, kWrite));
    // Deleting also drops the fetched document, so the save after it succeeds without bringing the
    // file back.
    EXPECT_TRUE(game.DeleteGlobalInfo());
    EXPECT_FALSE(project.Exists(kGlobalFile, kWrite));
    EXPECT_TRUE(game.SaveGlobalInfo(false));
    EXPECT_FALSE(project.Exists(kGlobalFile, kWrite));
}

TEST_F(GlobalFileTest, GlobalVarsFollowTheGlobalVariables) {
    EXPECT_TRUE(Game().record_global_variables());
    EXPECT_TRUE(Game().GetGlobalDoc().child("GlobalVars"));
    EXPECT_THAT(GlobalNames(), IsEmpty());
    SetUser(L"seen", Int(1), VNVarRange::GLOBAL);
    ASSERT_TRUE(Game().record_global_variables());
    EXPECT_THAT(GlobalNames(), testing::ElementsAre("seen"));
    // The same name moved out of the GLOBAL range must vanish from the element: each record
    // replaces the list and does not add to it.
    SetUser(L"seen", Int(1), VNVarRange::DATA);
    ASSERT_TRUE(Game().record_global_variables());
    EXPECT_THAT(GlobalNames(), IsEmpty());
}

// A variable that cannot be written leaves the element as the last good record had it.
TEST_F(GlobalFileTest, AFailingVariableKeepsThePreviousGlobalVars) {
    SetUser(L"seen", Int(1), VNVarRange::GLOBAL);
    ASSERT_TRUE(Game().record_global_variables());
    SetUser(L"seen", Int(2), VNVarRange::GLOBAL);
    SetUser(L"broken", Int(3), VNVarRange::GLOBAL);
    // The entry stays but holds no value, which makes the record fail. `seen` could be written as
    // 2, yet the element must still say 1.
    Users()[L"broken"].value.reset();
    EXPECT_FALSE(Game().record_global_variables());
    ASSERT_THAT(GlobalNames(), testing::ElementsAre("seen"));
    EXPECT_STREQ(Game().GetGlobalDoc().child("GlobalVars").child("vnvar").child("value").attribute("number").value(),
                 "1");
}

// One this installation signed, which is still no document.
TEST_F(GlobalFileTest, AnUnreadableGlobalFileIsKeptBesideBeforeItIsReplaced) {
    std::string stored = "\x01\x02 not a document";
    // Signed before it is encrypted, so that `stored` ends as the exact bytes on disk, to be
    // compared with the kept copy.
    SaveSignature::Sign(stored, SaveFileKind::global);
    NEncrypt::EncryptText(stored, -1);
    project.Write(kGlobalFile, stored, kWrite);
    CGameStateMgr& game = Fresh();
    Messages();
    game.GetGlobalDoc();
    EXPECT_THAT(Messages(), Contains(L"global file: '/savedata/global0.mcdat' cannot be read. kept as: "
                                     L"'/savedata/global0.mcdat.unreadable'"));
    ASSERT_TRUE(game.SaveGlobalInfo(true));
    EXPECT_EQ(project.Read("SaveData/global0.mcdat.unreadable", kWrite), stored);
    EXPECT_NE(project.Read(kGlobalFile, kWrite), stored);
}

// A global file past the size bound is refused before it is parsed, and kept beside as an
// unreadable one is.
TEST_F(GlobalFileTest, AGlobalFileTooLargeToReadIsKeptBesideAsAnUnreadableOneIs) {
    const std::string element = "<?xml version=\"1.0\"?>\n<ReadTracker />\n<!--";
    std::string stored = element;
    // Pads an XML comment so that the whole text is one byte over the bound: 67108864 + 1 =
    // 67108865, the 3 being the closing "-->". The text stays well formed, leaving size as the
    // reason for refusal.
    stored.append(NHelperXML::kMaxFileBytes + 1 - element.size() - 3, 'x').append("-->");
    NEncrypt::EncryptText(stored, -1);
    project.Write(kGlobalFile, stored, kWrite);
    CGameStateMgr& game = Fresh();
    Messages();
    EXPECT_FALSE(game.GetGlobalDoc().first_child());
    EXPECT_THAT(Messages(), testing::ElementsAre(L"'/savedata/global0.xml' is too large to read: 67108865 bytes (at "
                                                 L"most 67108864)",
                                                 L"global file: '/savedata/global0.mcdat' cannot be read. kept as: "
                                                 L"'/savedata/global0.mcdat.unreadable'"));
    ASSERT_TRUE(game.SaveGlobalInfo(true));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings of 64 MB on a
    // mismatch.
    EXPECT_TRUE(project.Read("SaveData/global0.mcdat.unreadable", kWrite) == stored);
    EXPECT_LT(project.Read(kGlobalFile, kWrite).size(), std::size_t{1000});
}

}  // namespace
}  // namespace tdl::test
