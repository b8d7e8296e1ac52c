/*
 * Checks how position, depth, rotation, scale and origin combine into an object's world matrix,
 * and how that matrix is passed on to children, held for part of a frame, saved and loaded. Values
 * go in through the setters and are read back through the getters or by sending points through the
 * matrix. Scale is given in percent and depth is z divided by 100, so many expected numbers are
 * conversions between the two forms. Tests with bare transforms look at the local arithmetic,
 * while those with probe objects add an owner and a parent.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>

#include "81.Components/Transform/CTransform.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using CoreMath::Matrix4;
using testing::ElementsAre;
using testing::HasSubstr;
using Vec2 = CTransform::Vec2;
using Vec3 = CTransform::Vec3;

// Compares each axis with a tolerance of 0.001, because turning by 90 degrees in float leaves
// small remainders where exact equality would expect 0.
MATCHER_P(NearVec, expected, "") {
    return std::abs(arg.x - expected.x) < 1e-3f && std::abs(arg.y - expected.y) < 1e-3f &&
           std::abs(arg.z - expected.z) < 1e-3f;
}

// The length of a matrix column's x, y and z: the scale it applies along that axis.
float ColumnLength(const Matrix4& m, int column) {
    // A rotation does not change this length and the translation sits in column 3, so columns 0 to
    // 2 give the scale alone, such as 0.5 for 50 percent.
    return std::hypot(m.At(column, 0), m.At(column, 1), m.At(column, 2));
}

class TransformTest : public SceneTest {
protected:
    // A probe with a transform, made a child of `parent` when one is given.
    static std::shared_ptr<ProbeObj> Placed(const tstring& name, const Vec3& position, ProbeObj* parent = nullptr) {
        auto obj = Probe(name);
        // The position is set before the object is attached, and for a child it counts in the
        // parent's space.
        obj->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CTransform>()->SetXYZ(position);
        if (parent) {
            EXPECT_TRUE(Attach(*parent, obj));
        }
        return obj;
    }
    static CTransform& TransformOf(NObj& obj) { return obj.GetObjComponent<CTransform>(); }
};

TEST_F(TransformTest, ANewTransformIsTheIdentityAtFullScale) {
    CTransform transform;
    EXPECT_EQ(transform.GetScale(), (Vec3{100.f, 100.f, 100.f}));
    EXPECT_EQ(transform.GetBounds(), (Vec3{}));
    // 100 percent is the factor 1, so a new transform moves, turns and scales nothing.
    EXPECT_EQ(transform.GetTransformWorld(), Matrix4());
}

TEST_F(TransformTest, DepthAndZAreTiedAndSetXYKeepsBoth) {
    CTransform transform;
    // Depth 2.5 is z 250. Either setter has to update both values, and SetXY may touch neither.
    transform.SetXYR({1.f, 2.f, 2.5f});
    EXPECT_EQ(transform.GetXYZ(), (Vec3{1.f, 2.f, 250.f}));
    transform.SetXYZ({0.f, 0.f, 250.f});
    EXPECT_FLOAT_EQ(transform.GetR(), 2.5f);
    transform.SetXY({7.f, 8.f});
    EXPECT_EQ(transform.GetXYZ(), (Vec3{7.f, 8.f, 250.f}));
    EXPECT_FLOAT_EQ(transform.GetR(), 2.5f);
    transform.SetR(-1.f);
    EXPECT_EQ(transform.GetXYR(), (Vec3{7.f, 8.f, -1.f}));
    EXPECT_FLOAT_EQ(transform.GetXYZ().z, -100.f);
}

TEST_F(TransformTest, RotationIsKeptWithinAFullTurn) {
    CTransform transform;
    // Whole turns are added or removed: -90 becomes 270, 450 becomes 90, and 360 becomes 0.
    transform.SetRotation({-90.f, 450.f, 360.f});
    EXPECT_EQ(transform.GetRotation(), (Vec3{270.f, 90.f, 0.f}));
}

TEST_F(TransformTest, TheScaleMultiplierKeepsThePercentScale) {
    CTransform transform;
    transform.SetScaleMultiplier(100.f);
    transform.SetScale({50.f, 50.f, 50.f});
    // The matrix scale is percent / 100 × multiplier: 50 percent gives 50 with multiplier 100 and
    // 0.5 with multiplier 1. GetScale returns the percent value in both cases.
    EXPECT_FLOAT_EQ(ColumnLength(transform.GetTransformWorld(), 0), 50.f);
    EXPECT_EQ(transform.GetScale(), (Vec3{50.f, 50.f, 50.f}));
    transform.SetScaleMultiplier(1.f);
    EXPECT_FLOAT_EQ(ColumnLength(transform.GetTransformWorld(), 1), 0.5f);
    EXPECT_EQ(transform.GetScale(), (Vec3{50.f, 50.f, 50.f}));
}

TEST_F(TransformTest, RotationTurnsAboutTheOrigin) {
    CTransform transform;
    transform.SetXY({30.f, 40.f});
    transform.SetBounds({200.f, 100.f, 0.f});
    // Only x and y of the origin are kept, so the 7 has to come back as 0.
    transform.SetOrigin({0.5f, 0.5f, 7.f});
    EXPECT_EQ(transform.GetOrigin(), (Vec3{0.5f, 0.5f, 0.f}));
    transform.SetRotation({0.f, 0.f, 90.f});
    // The origin lies at half of 200 × 100, which is (100, 50) from the position (30, 40), so the
    // centre is (130, 90). Turning about that same point does not move it. The right edge is 100
    // units from it, which the turn changes from x to y: 90 + 100 = 190.
    EXPECT_THAT(transform.GetCenterWorldXYZ(), NearVec(Vec3{130.f, 90.f, 0.f}));
    // The bounds' right edge turns to point down (y grows downwards on screen).
    EXPECT_THAT(transform.GetTransformWorld().TransformPoint({200.f, 50.f, 0.f}), NearVec(Vec3{130.f, 190.f, 0.f}));
    transform.SetSizeAndCenterOrigin({20.f, 10.f});
    // The rotation of 90 degrees is still set, but the origin is the centre again, so it does not
    // shift the result. The position has to become (-10, -5), half the new size back from the
    // requested centre.
    transform.SetCenterXY({0.f, 0.f});
    EXPECT_THAT(transform.GetCenterWorldXYZ(), NearVec(Vec3{0.f, 0.f, 0.f}));
}

TEST_F(TransformTest, AChildIsPlacedInItsParentsSpaceWhileItLives) {
    const auto parent = Placed(L"parent", {100.f, 0.f, 0.f});
    const auto child = Placed(L"child", {10.f, 0.f, 0.f}, parent.get());
    TransformOf(*child).SetBounds({40.f, 20.f, 0.f});
    TransformOf(*parent).SetScale({200.f, 100.f, 100.f});
    // The child's own centre is 10 + 40 / 2 = 30 in x and 10 in y. The parent doubles x and adds
    // its position: 30 × 2 + 100 = 160.
    EXPECT_THAT(TransformOf(*child).GetCenterWorldXYZ(), NearVec(Vec3{160.f, 10.f, 0.f}));
    EXPECT_THAT(TransformOf(*child).GetCenterWorldXYR(), NearVec(Vec3{160.f, 10.f, 0.f}));
    // The local centre leaves out the parent, so its scale and position do not show here.
    EXPECT_THAT(TransformOf(*child).GetCenterLocalXYR(), NearVec(Vec3{30.f, 10.f, 0.f}));

    Line(2);
    ASSERT_TRUE(parent->Destroy());
    // The test still holds a pointer to the parent, so the object exists in memory. It is the
    // Destroy call that must end the parent's influence and leave the child with its local centre.
    EXPECT_THAT(TransformOf(*child).GetCenterWorldXYZ(), NearVec(Vec3{30.f, 10.f, 0.f}));
}

TEST_F(TransformTest, TheWorldMatrixIsFrozenFromTheLastPhaseToTheNextFrame) {
    CTransform transform;
    // Update_Last keeps the current world matrix. A later SetXY changes the position but not the
    // matrix that is returned, until the cache is dropped by hand or by Update_First at the start
    // of the next frame.
    transform.Update_Last();
    transform.SetXY({5.f, 0.f});
    EXPECT_EQ(transform.GetTransformWorld(), Matrix4());
    transform.InvalidateWorldCache();
    // Column 3 holds the translation, and its row 0 is x.
    EXPECT_FLOAT_EQ(transform.GetTransformWorld().At(3, 0), 5.f);

    transform.Update_Last();
    transform.SetXY({9.f, 0.f});
    transform.Update_First();
    EXPECT_FLOAT_EQ(transform.GetTransformWorld().At(3, 0), 9.f);
}

TEST_F(TransformTest, MovesAndVectorsFollowTheObjectsRotation) {
    CTransform transform;
    transform.SetXYR({10.f, 10.f, 1.f});
    transform.SetRotation({0.f, 0.f, 90.f});
    transform.MoveLocal({5.f, 0.f, 100.f});
    // The step of 5 along the object's x turns into y, 10 + 5 = 15. The z step of 100 is one unit
    // of depth, from 1 to 2.
    EXPECT_THAT(transform.GetXYR(), NearVec(Vec3{10.f, 15.f, 2.f}));
    // The extra 90 degrees add to the object's own 90, and half a turn reverses x. A vector has a
    // direction but no place, so the position is not added.
    EXPECT_THAT(transform.TransformVectorExtraRotation({1.f, 0.f, 0.f}, {0.f, 0.f, 90.f}),
                NearVec(Vec3{-1.f, 0.f, 0.f}));
    // A point does get the position: (1, 0, 0) turns into (0, 1, 0) and is then moved by (10, 15,
    // 200).
    EXPECT_THAT(transform.TransformPoint({1.f, 0.f, 0.f}), NearVec(Vec3{10.f, 16.f, 200.f}));

    // A camera turns the other way about y.
    CTransform camera;
    camera.SetCameraTransform(true);
    camera.SetRotation({0.f, 90.f, 0.f});
    EXPECT_THAT(camera.TransformVectorExtraRotation({0.f, 0.f, 1.f}, {}), NearVec(Vec3{-1.f, 0.f, 0.f}));
}

TEST_F(TransformTest, WithoutAnOwnerTheWorldMatrixIsTheLocalOne) {
    CComponentContainer container;
    auto* transform = container.EmplaceComponent<CTransform>();
    transform->SetXY({3.f, 4.f});
    // The matrix is asked for once and kept, because the list below must hold exactly one failed
    // check. That check reports the missing owner, and the local matrix is still returned.
    const Matrix4 world = transform->GetTransformWorld();
    EXPECT_FLOAT_EQ(world.At(3, 0), 3.f);
    EXPECT_FLOAT_EQ(world.At(3, 1), 4.f);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: obj")));
}

TEST_F(TransformTest, SaveAndLoad) {
    CTransform saved;
    saved.SetScaleMultiplier(100.f);
    saved.SetBounds({200.f, 100.f, 0.f});
    saved.SetOrigin({0.5f, 0.25f, 0.f});
    saved.SetXYR({1.f, 2.f, 3.f});
    saved.SetRotation({0.f, 45.f, 90.f});
    saved.SetScale({50.f, 150.f, 100.f});
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);
    const pugi::xml_node node = components.child("CTransform");
    std::vector<std::string> children;
    // Collecting the names in document order fixes the sequence of the saved elements, not only
    // their presence.
    for (const pugi::xml_node& child : node.children()) children.emplace_back(child.name());
    EXPECT_THAT(children, ElementsAre("bounds", "origin", "xyr", "rotation", "scale"));
    EXPECT_STREQ(node.attribute("_scale_multiplier").value(), "100");
    // The scale is saved in percent and the multiplier as an attribute of its own. Saving the
    // product instead would apply the multiplier twice after loading.
    EXPECT_STREQ(node.child("scale").attribute("y").value(), "150");

    const auto loaded = CTransform::CreateFromData(node);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetTransformWorld(), saved.GetTransformWorld());
    // The save holds the depth 3, from which loading has to work out z as 300.
    EXPECT_EQ(loaded->GetXYZ(), (Vec3{1.f, 2.f, 300.f}));
    EXPECT_EQ(loaded->GetScale(), saved.GetScale());

    // The parent element is passed instead of the CTransform child, so the name check refuses it.
    EXPECT_FALSE(CTransform::CreateFromData(components));
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CTransform\"")));
}

// In all three cases the loaded transform acts as if the multiplier were 1: 50 percent stays 50
// and gives the matrix scale 0.5. Using the zero as it stands would shrink the object to nothing.
TEST_F(TransformTest, ASaveWithoutAUsableScaleMultiplierCountsRawOneAsFullScale) {
    const struct {
        const char* name;
        const char* xml;
    } cases[] = {
        {"missing", "<CTransform><scale x='50' y='50' z='100'/></CTransform>"},
        {"zero", "<CTransform _scale_multiplier='0'><scale x='50' y='50' z='100'/></CTransform>"},
        {"not a number", "<CTransform _scale_multiplier='x'><scale x='50' y='50' z='100'/></CTransform>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(c.xml));
        const auto loaded = CTransform::CreateFromData(doc.first_child());
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetScale(), (Vec3{50.f, 50.f, 100.f}));
        EXPECT_FLOAT_EQ(ColumnLength(loaded->GetTransformWorld(), 0), 0.5f);
        // The four missing vectors each report the vector loader's check.
        EXPECT_EQ(runner->FailedChecks().size(), 4u);
    }
}

}  // namespace
}  // namespace tdl::test
