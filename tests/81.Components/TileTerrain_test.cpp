/*
 * Checks two components of objects in a scene: one that holds a tile position, a route and a
 * command to run after movement, and one that holds a terrain height offset and places its object
 * on the walk area. The command is followed from ExecuteCommandAfterMovement to a "note" command
 * that records its argument, both in and outside play mode, because the two differ in when the
 * line runs. The other tests save to XML and load again, and compare the list of failed checks
 * where data or an owner is missing.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <vector>

#include "00.Core/CoreMgrSceneSide.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "support/SceneFixture.h"
#include "support/ScopedSide.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Tile = CTileConfiguration::Tile;

// Keeps what the "note" command receives, so a test can tell how often and when a line was run.
class TileTerrainTest : public SceneTest {
protected:
    // Runs an empty script in play mode and records the object that runs each "note" line.
    void StartNoting(bool gameplay) {
        Begin(gameplay);
        project.Write("Data/Scripts/main.txt", "\n");
        ASSERT_TRUE(runner->Start(L"main.txt"));
        runner->AddCommand(L"note", [this](const ParseInfo& info) {
            // Token 0 is the command's name, so "note arrived" records "arrived". A line without
            // an argument would make at() throw.
            notes.push_back(info.tokens.at(1));
            return CommandResult::success;
        });
    }

    std::vector<std::wstring> notes;
};

TEST_F(TileTerrainTest, TheCommandAfterMovementRunsForTheOwnerEveryTime) {
    for (const bool gameplay : {false, true}) {
        SCOPED_TRACE(gameplay ? "play mode" : "editor mode");
        // The list belongs to the fixture and outlives one pass of the loop, so the entries of the
        // first mode must go before the second.
        notes.clear();
        StartNoting(gameplay);
        const auto walker = Probe(L"walker");
        auto* tiles = walker->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CTileConfiguration>();
        // No command is set yet, so this call must run nothing. An extra entry would break the
        // exact list expected at the end.
        tiles->ExecuteCommandAfterMovement();
        tiles->command_after_movement = L"note arrived";
        // One movement ends per frame; in play mode the line waits for the frame's end.
        for (int movement = 0; movement < 2; ++movement) {
            tiles->ExecuteCommandAfterMovement();
            if (gameplay) {
                // Before the frame is played only the lines of earlier movements have run: 0
                // entries the first time, 1 the second.
                EXPECT_EQ(notes.size(), static_cast<std::size_t>(movement));
                runner->StepFrames(1);
            }
        }
        EXPECT_THAT(notes, ElementsAre(L"arrived", L"arrived"));
        // Running the command must not use it up, or the second movement would have nothing to
        // run.
        EXPECT_EQ(tiles->command_after_movement, L"note arrived");
    }
}

TEST_F(TileTerrainTest, WithoutAnOwnerTheCommandIsAFailedCheck) {
    // A component created on its own has no container. The lookup of the container fails first,
    // then the check for an owner, which gives two entries in this order.
    CTileConfiguration tiles;
    tiles.command_after_movement = L"note lost";
    tiles.ExecuteCommandAfterMovement();
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: _container"), HasSubstr("FAILED CHECK: GetContainer() && "
                                                                             "GetContainer()->GetOwnerObj()")));
}

TEST_F(TileTerrainTest, TileConfigurationSaveAndLoad) {
    CTileConfiguration saved;
    saved.destination_route = {{3, 4}, {3, 5}};
    saved.direction = CTileConfiguration::kFacingLargerY;
    saved.offset_from_tile_center = {-2, 7};
    saved.SetCurrentTileXY({3, 3});
    saved.command_after_movement = L"note done";
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);

    const auto loaded = CTileConfiguration::CreateFromData(components.child("CTileConfiguration"));
    ASSERT_TRUE(loaded);
    EXPECT_THAT(loaded->destination_route, ElementsAre(Tile{3, 4}, Tile{3, 5}));
    // Comparing with the plain number also fixes the value of kFacingLargerY, so changing the
    // constant fails here even though saving and loading would still agree.
    EXPECT_EQ(loaded->direction, 4);
    EXPECT_EQ(loaded->offset_from_tile_center, (Tile{-2, 7}));
    EXPECT_EQ(loaded->GetCurrentTileXY(), (Tile{3, 3}));
    EXPECT_EQ(loaded->command_after_movement, L"note done");
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

TEST_F(TileTerrainTest, ARouteWithAForeignChildLoadsNoConfiguration) {
    pugi::xml_document doc;
    // The first child is valid and only the second has another name. The whole configuration is
    // refused, not loaded with a shorter route.
    ASSERT_TRUE(doc.load_string(
        "<CTileConfiguration><destination_route><node x='1' y='2'/><step x='1' y='3'/></destination_route>"
        "</CTileConfiguration>"));
    EXPECT_FALSE(CTileConfiguration::CreateFromData(doc.first_child()));
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: tstring(child.name()) == L\"node\"")));
}

TEST_F(TileTerrainTest, TheTerrainKeepsItsHeightOffset) {
    CTerrain saved;
    saved.height_offset = 12.f;
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);
    const auto loaded = CTerrain::CreateFromData(components.child("CTerrain"));
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(loaded->height_offset, 12.f);

    // Saves made before the offset was kept load it as 0.
    pugi::xml_document old;
    const auto older = CTerrain::CreateFromData(old.append_child("CTerrain"));
    ASSERT_TRUE(older);
    EXPECT_FLOAT_EQ(older->height_offset, 0.f);
    // This passes the parent element instead of its CTerrain child, so the name check refuses it.
    EXPECT_FALSE(CTerrain::CreateFromData(components));
    // Exactly one entry is expected, so the older save without the offset must have loaded without
    // a failed check.
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CTerrain\"")));
}

// A walk area that notes the objects placed on it.
class NotingWalkArea : public CoreMgrSceneSide {
public:
    explicit NotingWalkArea(std::vector<tstring>& placed) : _placed(placed) {}
    void PlaceOnWalkArea(NObj& obj) override { _placed.push_back(obj.getName()); }

private:
    // Only a reference is held, so the list must outlive this object. The test declares the list
    // before the scope that owns the walk area, and locals are destroyed in reverse order.
    std::vector<tstring>& _placed;
};

TEST_F(TileTerrainTest, TheTerrainPlacesItsObjectOnlyThroughTheWalkArea) {
    const auto walker = Probe(L"walker");
    auto* terrain = walker->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CTerrain>();
    // The noting walk area is not in place yet, and the update has to get through without it.
    terrain->Update_Last();

    std::vector<tstring> placed;
    const ScopedSide<SceneSide> walkArea(std::make_unique<NotingWalkArea>(placed));
    terrain->Update_Last();
    EXPECT_THAT(placed, ElementsAre(L"walker"));
}

}  // namespace
}  // namespace tdl::test
