/*
 * Checks the objects made from a map file: a tilemap with one child per tile layer, and a tile
 * layer created alone, saved and restored. Maps are written by name through the base fixture, then
 * loaded by the Create calls, and the tests read the results from the transform and node
 * components. Layers of one map are expected to hold the same buffer, both as siblings and after a
 * reload.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "80.Obj/Tilemap/NTilelayer.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "81.Components/Buffers/TilemapBuffer/CTilemapBuffer.h"
#include "81.Components/Node/CNode.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/MapCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using Vec3 = CoreMath::Vector3<float>;

// SetUp leaves a map of 4 x 3 tiles of 32 pixels for the tests, with 12 cells in each of its two
// layers; other maps are written by the tests that need them.
class TilemapTest : public MapCommandTest {
protected:
    void SetUp() override {
        MapCommandTest::SetUp();
        Map("town.json", 4, 3, 32, {{"ground", std::vector<int>(12, 1)}, {"walls", std::vector<int>(12, 0)}});
        Runner();
        runner->Log();
    }

    // Names come in child order, which the tests compare with the order of the layers in the map.
    static std::vector<tstring> Children(NObj& map) {
        std::vector<tstring> names;
        for (const auto& child : map.GetAbstractState().GetComponent<CNode>().GetChildren()) {
            names.push_back(child->getName());
        }
        return names;
    }
    static CTransform& TransformOf(NObj& obj) { return obj.GetAbstractState().GetComponent<CTransform>(); }
};

TEST_F(TilemapTest, EachTileLayerBecomesAChildAtItsDepthAndEveryObjectCoversTheMap) {
    // A layer's depth is its index times the step: ground stays at 0 whatever the step, and walls,
    // at index 1, gets the step itself. A step of 0 puts both at the same depth.
    const struct {
        int step;
        float wallsR;
    } steps[] = {{1, 1.f}, {0, 0.f}, {5, 5.f}};
    for (const auto& s : steps) {
        const auto town = NTilemap::Create(L"town", L"town.json", s.step);
        ASSERT_TRUE(town);
        // No object for the object group.
        ASSERT_THAT(Children(*town), ElementsAre(L"town_ground", L"town_walls"));
        const auto& children = town->GetAbstractState().GetComponent<CNode>().GetChildren();
        EXPECT_EQ(TransformOf(*children[0]).GetR(), 0.f);
        EXPECT_EQ(TransformOf(*children[1]).GetR(), s.wallsR) << s.step;
        for (NObj* obj : {static_cast<NObj*>(town.get()), children[0].get(), children[1].get()}) {
            // 4 x 32 = 128 by 3 x 32 = 96 pixels, the same for the map and its layers. With equal
            // bounds and a centred origin they cover one another without any offset.
            EXPECT_EQ(TransformOf(*obj).GetBounds(), (Vec3{128.f, 96.f, 0.f}));
            EXPECT_EQ(TransformOf(*obj).GetOrigin(), (Vec3{0.5f, 0.5f, 0.f}));
        }
        // One map shared by the layers.
        auto* ground = dynamic_cast<NTilelayer*>(children[0].get());
        // The cast gives null for a child of another type, so both are asserted before they are
        // used.
        auto* walls = dynamic_cast<NTilelayer*>(children[1].get());
        ASSERT_TRUE(ground && walls);
        EXPECT_EQ(ground->Buffer(), walls->Buffer());
        EXPECT_EQ(ground->LayerName(), L"ground");
    }
}

TEST_F(TilemapTest, AMapTakesItsPixelSizeFromTilesAndCells) {
    Map("wide.json", 40, 30, 16, {});
    const auto wide = NTilemap::Create(L"wide", L"wide.json", 1);
    ASSERT_TRUE(wide);
    // Without tile layers: no children, still its size.
    EXPECT_TRUE(Children(*wide).empty());
    // 40 x 16 = 640 and 30 x 16 = 480.
    EXPECT_EQ(TransformOf(*wide).GetBounds(), (Vec3{640.f, 480.f, 0.f}));
}

TEST_F(TilemapTest, AMissingMapMakesNoObject) {
    // Both ways of creating give an empty pointer instead of an object without a map, so callers
    // have to test the result.
    EXPECT_FALSE(NTilemap::Create(L"gone", L"gone.json", 1));
    EXPECT_FALSE(NTilelayer::Create(L"gone_ground", L"gone.json", L"ground"));
    // Only the file name was passed: the maps folder is put before it on loading.
    EXPECT_THAT(runner->Log(), Contains(L"failed to load: '/maps/gone.json': the file is missing"));
}

TEST_F(TilemapTest, ALayerSavesItsMapAndNameAndLoadsItsMapAgain) {
    const auto layer = NTilelayer::Create(L"town_ground", L"town.json", L"ground");
    ASSERT_TRUE(layer);
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("children");
    // Saving appends an "obj" node under the given parent, and that node, not the parent, is what
    // CreateFromData takes.
    ASSERT_TRUE(layer->SaveObjToDataDFS(parent));
    pugi::xml_node obj = parent.child("obj");
    // The full path from the top is saved, although the layer was created with the bare file name.
    EXPECT_STREQ(obj.child("properties").attribute("filepathFromTdlTop").value(), "/maps/town.json");
    EXPECT_STREQ(obj.child("properties").attribute("_layer_name").value(), "ground");
    const auto loaded = NTilelayer::CreateFromData(obj);
    ASSERT_TRUE(loaded);
    // The same buffer as the layer still alive, not a second copy of the map.
    EXPECT_EQ(loaded->Buffer(), layer->Buffer());
    EXPECT_EQ(loaded->LayerName(), L"ground");
    // A layer whose map is gone is not restored.
    obj.child("properties").attribute("filepathFromTdlTop") = "/maps/gone.json";
    EXPECT_FALSE(NTilelayer::CreateFromData(obj));
    // The refusal is reported as a failed check on the missing object, besides the empty result.
    EXPECT_THAT(runner->FailedChecks(), Contains(testing::StartsWith("FAILED CHECK: obj ")));
}

}  // namespace
}  // namespace tdl::test
