#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "00.Core/VNState/SysVars.h"
#include "81.Components/Location/CLocation.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "support/SceneFixture.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

class LocationTest : public SceneTest {
protected:
    static void OpenScreenSpace(const tstring& name, std::int32_t parser_id) {
        SysVars::ScreenSpaceInfo space;
        space.name = name;
        space.source_parser_unique_id = parser_id;
        CoreHelper::SysVars().screenSpaceStack.pushCurVal().push_back(space);
    }
};

TEST_F(LocationTest, RecordsTheTopScreenSpace) {
    CoreHelper::SysVars().screenSpaceStack.setCurVal({});
    OpenScreenSpace(L"main", -1);
    OpenScreenSpace(L"menu", 7);
    const CLocation location;
    EXPECT_EQ(location.GetData().screenspace_name, L"menu");
    EXPECT_EQ(location.GetData().screenspace_index, 1);
    EXPECT_EQ(location.GetData().parser_unique_id, 7);
    EXPECT_TRUE(location.IsInCurrentScreenSpace());
    CoreHelper::SysVars().screenSpaceStack.pushCurVal().pop_back();
    EXPECT_FALSE(location.IsInCurrentScreenSpace());
}

TEST_F(LocationTest, WithoutScreenSpacesNothingIsRecorded) {
    CoreHelper::SysVars().screenSpaceStack.setCurVal({});
    const CLocation location;
    EXPECT_EQ(location.GetData().screenspace_index, -1);
    EXPECT_EQ(location.GetData().parser_unique_id, -1);
    EXPECT_TRUE(location.GetData().created_at.empty());
    EXPECT_FALSE(location.IsInCurrentScreenSpace());
}

TEST_F(LocationTest, OutsideAParsePassTheLocationIsTemporary) {
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    const CLocation location;
    EXPECT_TRUE(location.GetData().created_at.starts_with(L"temp. ")) << location.GetData().created_at;
}

TEST_F(LocationTest, AParserThatIsGoneIsForgotten) {
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    CLocation location;
    location.GetData().parser_unique_id = CParserMgr::GetInstance().MainParser()->run_info.unique_id;
    location.Update_First();
    EXPECT_GE(location.GetData().parser_unique_id, 0);
    location.GetData().parser_unique_id = 99;
    location.Update_First();
    EXPECT_EQ(location.GetData().parser_unique_id, -1);
}

TEST_F(LocationTest, SaveAndLoad) {
    CLocation saved;
    saved.GetData() = {L"menu", 2, 5, L"scripts/a.txt:3"};
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);
    const std::vector<std::string> attributes = test::AttributeTexts(components.child("CLocation"));
    EXPECT_THAT(attributes, testing::ElementsAre("screenspace_name=menu", "screenspace_index=2", "parser_unique_id=5",
                                                 "created_at=scripts/a.txt:3"));
    components.child("CLocation").remove_attribute("parser_unique_id");
    const auto loaded = CLocation::CreateFromData(components.child("CLocation"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetData().parser_unique_id, 0);
    EXPECT_EQ(loaded->GetData().created_at, L"scripts/a.txt:3");

    EXPECT_EQ(CLocation::CreateFromData(components), nullptr);
    EXPECT_THAT(
        runner->FailedChecks(),
        testing::ElementsAre(testing::HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CLocation\"")));
}

}  // namespace
}  // namespace tdl::test
