/*
 * Checks what a location records when it is constructed: the topmost screen space, its index, the
 * parser behind it and the place in the script. The tests arrange the global screen space stack or
 * run a small script first, because a location takes its data from that shared state and not from
 * arguments. They also cover the sharing of records between locations, the clearing of parser ids
 * that no longer exist, and saving and loading.
 */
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
    // Adds to the current list of screen spaces in the global variables, so the new space becomes
    // the topmost one for locations made afterwards.
    static void OpenScreenSpace(const tstring& name, std::int32_t parser_id) {
        SysVars::ScreenSpaceInfo space;
        space.name = name;
        space.source_parser_unique_id = parser_id;
        CoreHelper::SysVars().screenSpaceStack.pushCurVal().push_back(space);
    }
};

TEST_F(LocationTest, RecordsTheTopScreenSpace) {
    // Starts from an empty list so that the indices are known: "main" gets 0 and "menu" gets 1.
    CoreHelper::SysVars().screenSpaceStack.setCurVal({});
    OpenScreenSpace(L"main", -1);
    OpenScreenSpace(L"menu", 7);
    const CLocation location;
    EXPECT_EQ(location.GetData().screenspace_name, L"menu");
    EXPECT_EQ(location.GetData().screenspace_index, 1);
    EXPECT_EQ(location.GetData().parser_unique_id, 7);
    EXPECT_TRUE(location.IsInCurrentScreenSpace());
    // Closing "menu" leaves "main" on top, so the location no longer belongs to the current space
    // although its own record is unchanged.
    CoreHelper::SysVars().screenSpaceStack.pushCurVal().pop_back();
    EXPECT_FALSE(location.IsInCurrentScreenSpace());
}

// With an empty list there is no top entry to read; the index and the parser id are both -1 and
// the place stays empty.
TEST_F(LocationTest, WithoutScreenSpacesNothingIsRecorded) {
    CoreHelper::SysVars().screenSpaceStack.setCurVal({});
    const CLocation location;
    EXPECT_EQ(location.GetData().screenspace_index, -1);
    EXPECT_EQ(location.GetData().parser_unique_id, -1);
    EXPECT_TRUE(location.GetData().created_at.empty());
    EXPECT_FALSE(location.IsInCurrentScreenSpace());
}

// The script has been started, but the location is made by the test itself and not by a command,
// so its place is marked with the "temp. " prefix.
TEST_F(LocationTest, OutsideAParsePassTheLocationIsTemporary) {
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    const CLocation location;
    EXPECT_TRUE(location.GetData().created_at.starts_with(L"temp. ")) << location.GetData().created_at;
}

// Every character of a dialogue line records a location: those recorded at one place share
// one record, and each reads as the record a location made alone there would have.
TEST_F(LocationTest, LocationsRecordedAtOnePlaceShareOneRecordThatAChangeCopies) {
    // Each token of a probe line records a location named by it; "+menu" opens a screen
    // space and "-" closes it first.
    std::vector<std::pair<tstring, std::unique_ptr<CLocation>>> made;
    // Holds, for each location, the record worked out independently from the global state just
    // before it is made.
    std::vector<LocationData> expected;
    Begin(true);
    project.Write("Data/Scripts/main.txt", "probe a b\nprobe c +menu d\nprobe - e\n");
    runner->AddCommand(L"probe", [&](const ParseInfo& info) {
        // Token 0 is the command's own name, so the arguments start at 1.
        for (std::size_t i = 1; i < info.tokens.size(); ++i) {
            const tstring& token = info.tokens[i];
            if (token == L"+menu") {
                OpenScreenSpace(L"menu", 7);
                continue;
            }
            if (token == L"-") {
                CoreHelper::SysVars().screenSpaceStack.pushCurVal().pop_back();
                continue;
            }
            const auto& spaces = CoreHelper::SysVars().screenSpaceStack.getCurVal(true);
            // Has to be taken before the location is constructed and under the same screen space;
            // the index is the list's size less one.
            expected.push_back({spaces.back().name, static_cast<std::int32_t>(spaces.size()) - 1,
                                spaces.back().source_parser_unique_id, CParserMgr::GetScriptLocationText()});
            made.emplace_back(token, std::make_unique<CLocation>());
        }
        return CommandResult::success;
    });
    ASSERT_TRUE(runner->Start(L"main.txt"));
    runner->RunUntilIdle();
    // Five locations come from a, b, c, d and e, as the two screen space tokens make none. The
    // assertion guards the fixed indices used below.
    ASSERT_EQ(made.size(), 5u) << testing::PrintToString(runner->Log());

    const struct {
        const char* name;
        std::size_t index;
        bool sharesWithPrevious;
    } cases[] = {
        {"the first of a line", 0, false},
        {"the second at the same place", 1, true},
        {"on the next line", 2, false},
        {"under another screen space", 3, false},
        {"back under the first screen space", 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CLocation& location = *made[c.index].second;
        EXPECT_EQ(location.GetData(), expected[c.index]);
        if (c.index > 0) {
            // Compares addresses, not contents: equal records held separately would not count as
            // shared. Only b shares with its predecessor; c is on a new line, d has another screen
            // space, and e differs from d in both.
            EXPECT_EQ(&location.GetData() == &made[c.index - 1].second->GetData(), c.sharesWithPrevious);
        }
    }
    EXPECT_EQ(made[0].second->GetData().created_at, L"/scripts/main.txt:1");
    EXPECT_EQ(made[4].second->GetData().screenspace_name, expected[0].screenspace_name);

    // Both a and b refer to one record at this point, so editing a must first give it a copy; b
    // still reads its original values.
    made[0].second->EditData().parser_unique_id = 99;
    EXPECT_EQ(made[0].second->GetData().parser_unique_id, 99);
    EXPECT_EQ(made[1].second->GetData(), expected[1]);
}

TEST_F(LocationTest, AParserThatIsGoneIsForgotten) {
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    CLocation location;
    // The main parser exists, so the update must keep its id. No parser has the id 99 used next,
    // and the same update replaces it with -1.
    location.EditData().parser_unique_id = CParserMgr::GetInstance().MainParser()->run_info.unique_id;
    location.Update_First();
    EXPECT_GE(location.GetData().parser_unique_id, 0);
    location.EditData().parser_unique_id = 99;
    location.Update_First();
    EXPECT_EQ(location.GetData().parser_unique_id, -1);
}

TEST_F(LocationTest, SaveAndLoad) {
    CLocation saved;
    saved.EditData() = {L"menu", 2, 5, L"scripts/a.txt:3"};
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);
    const std::vector<std::string> attributes = test::AttributeTexts(components.child("CLocation"));
    EXPECT_THAT(attributes, testing::ElementsAre("screenspace_name=menu", "screenspace_index=2", "parser_unique_id=5",
                                                 "created_at=scripts/a.txt:3"));
    // A missing attribute loads as 0, not as the -1 that stands for no parser elsewhere.
    components.child("CLocation").remove_attribute("parser_unique_id");
    const auto loaded = CLocation::CreateFromData(components.child("CLocation"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetData().parser_unique_id, 0);
    EXPECT_EQ(loaded->GetData().created_at, L"scripts/a.txt:3");

    // The enclosing element has another name, so the loader returns null and records one failed
    // check.
    EXPECT_EQ(CLocation::CreateFromData(components), nullptr);
    EXPECT_THAT(
        runner->FailedChecks(),
        testing::ElementsAre(testing::HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CLocation\"")));
}

}  // namespace
}  // namespace tdl::test
