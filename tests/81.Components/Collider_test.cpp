/*
 * Checks where colliders end up in world space. The helpers build objects with a transform and a
 * collider, sometimes under a scaled parent, and the tests compare the resulting rectangle, circle
 * or debug outline with numbers worked out by hand. Misuse is observed through the runner's list
 * of failed checks, which is matched whole and in order, so an extra failed check breaks a test
 * just as a missing one does. The last test takes a collider through XML and back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <vector>

#include "00.Core/CoreMgrSceneSide.h"
#include "81.Components/Collider/CCollider.h"
#include "81.Components/Transform/CTransform.h"
#include "support/SceneFixture.h"
#include "support/ScopedSide.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

using CoreMath::Matrix4;
using CoreMath::Rect;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Vec3 = CoreMath::Vector3<float>;

class ColliderTest : public SceneTest {
protected:
    // A probe with a transform at `position` with `bounds` and a collider of `shape`,
    // under `parent` when one is given.
    static std::shared_ptr<ProbeObj> WithCollider(const tstring& name, ColliderType shape, const Vec3& position,
                                                  const Vec3& bounds, ProbeObj* parent = nullptr) {
        auto obj = Probe(name);
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        auto* transform = state.EmplaceComponent<CTransform>();
        // The position is the corner from which the bounds extend, not the centre: x 380 with a
        // bound of 40 puts the world centre at 400.
        transform->SetXYZ(position);
        transform->SetBounds(bounds);
        state.EmplaceComponent<CCollider>()->_data.shape = shape;
        if (parent) {
            // The parent comes in as a raw pointer, so the caller has to hold its shared_ptr for
            // as long as the child is queried.
            EXPECT_TRUE(Attach(*parent, obj));
        }
        return obj;
    }
    // Scales are percentages: 200 doubles and 100 leaves a size as it is.
    static std::shared_ptr<ProbeObj> Scaled(const tstring& name, const Vec3& percent) {
        auto obj = Probe(name);
        obj->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CTransform>()->SetScale(percent);
        return obj;
    }
    static CCollider& ColliderOf(NObj& obj) { return obj.GetObjComponent<CCollider>(); }
    static CTransform& TransformOf(NObj& obj) { return obj.GetObjComponent<CTransform>(); }
};

// The world centre is (400, 300), from position (380, 290) plus half of the bounds (40, 20). The
// rectangle starts half its size before that: 400 - 50 = 350 and 300 - 25 = 275. A width of 101
// halves to 50 in whole numbers, so the left edge stays at 350 while the full width is kept.
TEST_F(ColliderTest, TheRectangleSitsAroundTheWorldCentre) {
    const struct {
        const char* name;
        CoreMath::Vector2<int> size;
        CoreMath::Vector2<int> offset;
        Rect<int> expected;
    } cases[] = {
        {"even size", {100, 50}, {0, 0}, {350, 275, 100, 50}},
        {"odd width halves towards zero", {101, 50}, {0, 0}, {350, 275, 101, 50}},
        {"offset moves it", {100, 50}, {10, 0}, {360, 275, 100, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto obj = WithCollider(L"box", ColliderType::rect, {380.f, 290.f, 0.f}, {40.f, 20.f, 0.f});
        ColliderOf(*obj)._data.size = c.size;
        ColliderOf(*obj)._data.rect_offset = c.offset;
        const CCollider::RectWorld world = ColliderOf(*obj).getCollisionRectWorld();
        EXPECT_EQ(world.rect, c.expected);
        // The offset moves the reported centre as well as the rectangle, so the two stay in step.
        EXPECT_FLOAT_EQ(world.center.x, 400.f + static_cast<float>(c.offset.x));
        // Asking for the geometry must leave the transform where it was.
        EXPECT_EQ(TransformOf(*obj).GetXYZ(), (Vec3{380.f, 290.f, 0.f}));
    }
}

// The parent's 200 percent turns a size of 100 by 50 into 200 by 100 around the origin, hence the
// corner at (-100, -50). The child's own scale must drop out of the result, even at 0 on one axis,
// where it could not be removed by dividing.
TEST_F(ColliderTest, TheParentsScaleCountsAndTheOwnScaleDoesNot) {
    const struct {
        const char* name;
        Vec3 ownPercent;
        Rect<int> expected;
    } cases[] = {
        {"own scale 100", {100.f, 100.f, 100.f}, {-100, -50, 200, 100}},
        {"own scale 50", {50.f, 50.f, 100.f}, {-100, -50, 200, 100}},
        {"own scale 0 on x", {0.f, 100.f, 100.f}, {-100, -50, 200, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parent = Scaled(L"parent", {200.f, 200.f, 100.f});
        const auto child = WithCollider(L"child", ColliderType::rect, {}, {}, parent.get());
        TransformOf(*child).SetScale(c.ownPercent);
        ColliderOf(*child)._data.size = {100, 50};
        EXPECT_EQ(ColliderOf(*child).getCollisionRectWorld().rect, c.expected);
    }
    // Without a scaled parent an axis the object flattens keeps the collider's own size.
    const auto alone = WithCollider(L"alone", ColliderType::rect, {}, {});
    TransformOf(*alone).SetScale({100.f, 0.f, 100.f});
    ColliderOf(*alone)._data.size = {100, 50};
    EXPECT_EQ(ColliderOf(*alone).getCollisionRectWorld().rect, (Rect<int>{-50, -25, 100, 50}));
}

// The parent scales x by 2 and y by 1, which tells the axes apart: the radius follows x, 15 * 2 =
// 30, and the centre goes from (10, 20) to (20, 20).
TEST_F(ColliderTest, TheCircleScalesAlongX) {
    const auto parent = Scaled(L"parent", {200.f, 100.f, 100.f});
    const auto ball = WithCollider(L"ball", ColliderType::sphere, {10.f, 20.f, 0.f}, {}, parent.get());
    ColliderOf(*ball)._data.radius = 15.f;
    const CCollider::RadiusWorld world = ColliderOf(*ball).getCollisionRadiusWorld();
    EXPECT_FLOAT_EQ(world.radius, 30.f);
    EXPECT_EQ(world.center, (Vec3{20.f, 20.f, 0.f}));
}

TEST_F(ColliderTest, GeometryOfTheWrongShapeOrWithoutATransformIsZero) {
    const auto box = WithCollider(L"box", ColliderType::rect, {5.f, 5.f, 0.f}, {});
    const CCollider::RadiusWorld circle = ColliderOf(*box).getCollisionRadiusWorld();
    EXPECT_EQ(circle.radius, 0.f);
    EXPECT_EQ(circle.center, (Vec3{}));
    // A value outside the named shapes must be refused by the rectangle query too, rather than be
    // treated as a rectangle.
    ColliderOf(*box)._data.shape = static_cast<ColliderType>(7);
    EXPECT_EQ(ColliderOf(*box).getCollisionRectWorld().rect, (Rect<int>{}));

    const auto bare = Probe(L"bare");
    bare->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CCollider>();
    EXPECT_EQ(ColliderOf(*bare).getCollisionRectWorld().rect, (Rect<int>{}));
    // One entry for each of the three queries above, in call order: a circle asked of a rectangle,
    // a rectangle asked of an unknown shape, and a collider whose state has no transform. Each
    // query still returns zeroed geometry, so callers get a usable value after the failed check.
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: _data.shape == ColliderType::sphere"),
                            HasSubstr("FAILED CHECK: _data.shape == ColliderType::rect || _data.shape == "
                                      "ColliderType::rect_tile"),
                            HasSubstr("FAILED CHECK: state.HasComponent<CTransform>()")));
}

// A camera of no projection at all that notes the relationships it is asked for.
class NotingCamera : public CoreMgrSceneSide {
public:
    explicit NotingCamera(std::vector<int>& asked) : _asked(asked) {}
    std::optional<Matrix4> ViewProjection(int relationship) override {
        _asked.push_back(relationship);
        return Matrix4();
    }

private:
    // Refers to the test's own vector, so the notes can be read after the camera has been handed
    // over; the vector has to outlive the camera.
    std::vector<int>& _asked;
};

TEST_F(ColliderTest, TheDebugOutlineIsPlacedByTheWorldGeometry) {
    std::vector<Matrix4> rects;
    std::vector<Matrix4> spheres;
    std::vector<int> relationships;
    const ScopedSide<SceneSide> camera(std::make_unique<NotingCamera>(relationships));
    // Sorts each outline by its sphere flag. A collider that yields no outline adds to neither
    // list, which is how the unknown shape shows up below.
    const auto outline = [&](CCollider& collider) {
        if (const auto drawn = collider.GetDebugOutline())
            (drawn->sphere ? spheres : rects).push_back(drawn->placement);
    };

    // The bounds of 100 by 50 put the centre at (50, 25), which is the translation expected for
    // this outline.
    const auto box = WithCollider(L"box", ColliderType::rect_tile, {0.f, 0.f, 0.f}, {100.f, 50.f, 0.f});
    ColliderOf(*box)._data.size = {100, 50};
    outline(ColliderOf(*box));
    const auto ball = WithCollider(L"ball", ColliderType::sphere, {10.f, 20.f, 300.f}, {});
    ColliderOf(*ball)._data.radius = 4.f;
    outline(ColliderOf(*ball));
    const auto odd = WithCollider(L"odd", static_cast<ColliderType>(-1), {}, {});
    outline(ColliderOf(*odd));

    // The tile rectangle asks for relationship 2 and the sphere for 0. The unknown shape returns
    // before the camera is asked, so there is no third entry, and unlike the geometry queries it
    // causes no failed check.
    EXPECT_THAT(relationships, ElementsAre(2, 0));
    ASSERT_EQ(rects.size(), 1u);
    // The scale is the collider's size, with a fixed depth of 10 on z. For the sphere below, the
    // radius itself is the scale on all three axes.
    EXPECT_EQ(rects[0], Matrix4::Translation({50.f, 25.f, 0.f}) * Matrix4::Scaling({100.f, 50.f, 10.f}));
    ASSERT_EQ(spheres.size(), 1u);
    EXPECT_EQ(spheres[0], Matrix4::Translation({10.f, 20.f, 300.f}) * Matrix4::Scaling({4.f, 4.f, 4.f}));
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

TEST_F(ColliderTest, SaveAndLoad) {
    CCollider saved;
    // The values follow the field order of the struct: active, group_id, accept_collision_type,
    // prevent_entry, shape, size, rect_offset, radius. The saved order differs, so a new field has
    // to be placed with care in both.
    saved._data = {true, 7, 2, true, ColliderType::sphere, {3, 4}, {-5, 6}, 2.5f};
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    saved.SaveToData(components);
    const pugi::xml_node node = components.child("CCollider");
    std::vector<std::string> items = test::AttributeTexts(node);
    for (const pugi::xml_node& child : node.children()) items.emplace_back(child.name());
    // The shape is stored as its number, so renumbering ColliderType would change the meaning of
    // saved data. The two vectors become child elements, listed here by name after the attributes.
    EXPECT_THAT(items, ElementsAre("shape=2", "active=true", "group_id=7", "radius=2.5", "accept_collision_type=2",
                                   "prevent_entry=true", "size", "rect_offset"));

    const auto loaded = CCollider::CreateFromData(node);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->_data.group_id, 7u);
    EXPECT_EQ(loaded->_data.shape, ColliderType::sphere);
    EXPECT_EQ(loaded->_data.rect_offset, (CoreMath::Vector2<int>{-5, 6}));
    EXPECT_FLOAT_EQ(loaded->_data.radius, 2.5f);
    EXPECT_TRUE(loaded->_data.prevent_entry);

    pugi::xml_document bare;
    // An element without attributes or children still loads, with active false; it accounts for
    // the two empty-node checks below.
    const auto empty = CCollider::CreateFromData(bare.append_child("CCollider"));
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->_data.active);
    // The enclosing element has the wrong name, so nothing is created and the third check fails.
    EXPECT_FALSE(CCollider::CreateFromData(components));
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: !node.empty()"), HasSubstr("FAILED CHECK: !node.empty()"),
                            HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CCollider\"")));
}

}  // namespace
}  // namespace tdl::test
