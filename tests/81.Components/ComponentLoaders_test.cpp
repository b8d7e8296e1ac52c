/*
 * Takes seven kinds of component through one save and load of a whole object, so that the object's
 * loading has to recognise each saved element and hand it to the right component. One telling
 * value per component is compared afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "81.Components/Collider/CCollider.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Mask/CMask.h"
#include "81.Components/Terrain/CTerrain.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "81.Components/Transform/CTransform.h"
#include "81.Components/Volume/CVolume.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using ComponentLoadersTest = SceneTest;

TEST_F(ComponentLoadersTest, EverySavedComponentComesBackWithItsObject) {
    const auto saved = Probe(L"saved");
    // All components go into this one state, so a single saved object covers them together.
    NState_Abstract& state = saved->GetAbstractState(NStateGetMethod::PUSH);
    state.EmplaceComponent<CColour>(CoreMath::Colour{1.f, 2.f, 3.f, 4.f});
    state.EmplaceComponent<CVolume>()->val = 0.5f;
    state.EmplaceComponent<CTransform>()->SetXYR({1.f, 2.f, 3.f});
    state.EmplaceComponent<CMask>()->mask_name = L"m1";
    state.EmplaceComponent<CCollider>()->_data.radius = 6.f;
    state.EmplaceComponent<CTileConfiguration>()->destination_route = {{3, 4}, {3, 5}};
    state.EmplaceComponent<CTerrain>()->height_offset = 12.f;
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("children");
    // Writes the object as an "obj" element below the given node, which is the element read back
    // below.
    ASSERT_TRUE(saved->SaveObjToDataDFS(parent));

    // No component is added to this object by hand, so the values compared below have to come from
    // the XML.
    const auto loaded = Probe(L"loaded");
    ASSERT_TRUE(loaded->InitFromData(parent.child("obj")));
    EXPECT_EQ(loaded->GetObjComponent<CColour>().GetColour(), (CoreMath::Colour{1.f, 2.f, 3.f, 4.f}));
    EXPECT_FLOAT_EQ(loaded->GetObjComponent<CVolume>().val, 0.5f);
    EXPECT_EQ(loaded->GetObjComponent<CTransform>().GetXYR(), (CoreMath::Vector3<float>{1.f, 2.f, 3.f}));
    EXPECT_EQ(loaded->GetObjComponent<CMask>().mask_name, L"m1");
    EXPECT_FLOAT_EQ(loaded->GetObjComponent<CCollider>()._data.radius, 6.f);
    EXPECT_THAT(loaded->GetObjComponent<CTileConfiguration>().destination_route,
                testing::ElementsAre(CoreMath::Vector2<int>{3, 4}, CoreMath::Vector2<int>{3, 5}));
    EXPECT_FLOAT_EQ(loaded->GetObjComponent<CTerrain>().height_offset, 12.f);
    // A loader that complained but still produced a value would be caught by these two checks.
    EXPECT_THAT(Log(), testing::IsEmpty());
    EXPECT_THAT(runner->FailedChecks(), testing::IsEmpty());
}

}  // namespace
}  // namespace tdl::test
