/*
 * Checks that a camera's settings survive being written to XML and read back, and what comes out
 * when the XML is incomplete or wrong. The round trip fills the scene camera's state, has
 * SaveObjToDataDFS append an element to a document, inspects its attributes and children, then
 * gives the same element to NCamera::CreateFromData and compares the new camera field by field.
 * The other tests skip saving and build a camera from literal text. Failed engine checks are
 * collected by the fixture's runner, so the tests also compare that list with what the input
 * should cause.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "00.Core/CoreHelper.h"
#include "80.Obj/Camera/NCamera.h"
#include "81.Components/Transform/CTransform.h"
#include "support/SceneFixture.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

class NCameraSaveTest : public SceneTest {
protected:
    static NCamera& Camera() { return *CoreHelper::Entities().pCamera; }

    // The camera's "obj" element as a save writes it.
    static pugi::xml_node Saved(pugi::xml_document& doc) {
        // The save appends below the node it is given, so a wrapper element is needed to receive
        // "obj". The returned node is only a handle into doc, which must therefore outlive it.
        pugi::xml_node parent = doc.append_child("Camera");
        EXPECT_TRUE(Camera().SaveObjToDataDFS(parent));
        return parent.child("obj");
    }

    // Builds a camera from an "obj" whose fixed part is valid, so that only the given properties
    // text varies. The document is local and gone on return, so callers can only look at what the
    // camera itself holds.
    static std::shared_ptr<NCamera> Loaded(const char* properties) {
        pugi::xml_document doc;
        const std::string text =
            std::string(R"(<obj name="vn_sys_camera" nType="35"><obj_properties/>)") + properties + "</obj>";
        EXPECT_TRUE(doc.load_string(text.c_str()));
        return NCamera::CreateFromData(doc.child("obj"));
    }
};

TEST_F(NCameraSaveTest, EverySettingComesBack) {
    sCamera& state = Camera().GetState(NStateGetMethod::PUSH);
    // The fractions used here (-0.5, -9000.25, 250.5, 12.5, 20.5) are exact in binary, which lets
    // the test compare both the written text and the reloaded floats without a tolerance.
    state._mode = {2, -0.5f, -9000.25f};
    state._follow_settings = {L"hero", {true, false, true}, {5, -6, 7}, 250.5f};
    state._follow_settings3d = {L"ship", 12.5f, {1.f, 2.f, 3.f}, {4.f, -5.f}, 75.f};
    state._range_y = {{-10.f, 20.5f}, true};
    // Bounds are given but the flag is off: the flag alone must decide whether the range is
    // written.
    state._range_r = {{1.f, 2.f}, false};
    state.GetComponent<CTransform>().SetXYR({11.f, 22.f, 33.f});
    state.GetComponent<CTransform>().SetRotation({30.f, 40.f, 0.f});

    pugi::xml_document doc;
    const pugi::xml_node obj = Saved(doc);
    const pugi::xml_node properties = obj.child("properties");
    ASSERT_TRUE(properties);
    EXPECT_TRUE(obj.child("obj_properties")) << "the base's element comes first";
    EXPECT_TRUE(obj.child("obj_properties").first_child().empty());
    // Pins names and order of the attributes. Single values are attributes with dotted names,
    // while vectors become child elements, so they are missing from this list.
    EXPECT_THAT(
        AttributeTexts(properties),
        ElementsAre("_mode.type=2", "_mode._near=-0.5", "_mode._far=-9000.25", "_follow_settings.target_name=hero",
                    "_follow_settings.approx_time_to_target_ms=250.5", "_follow_settings3d.target_name=ship",
                    "_follow_settings3d.distance=12.5", "_follow_settings3d.approx_time_to_target_ms=75"));
    EXPECT_THAT(AttributeTexts(properties.child("_follow_settings.follow_xyr")),
                ElementsAre("x=true", "y=false", "z=true"));
    EXPECT_FALSE(properties.child("_range_x")) << "unset ranges are not written";
    EXPECT_TRUE(properties.child("_range_y"));
    EXPECT_FALSE(properties.child("_range_r"));

    const std::shared_ptr<NCamera> loaded = NCamera::CreateFromData(obj);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
    sCamera& back = loaded->GetState();
    EXPECT_EQ(back._mode.type, 2);
    EXPECT_EQ(back._mode._near, -0.5f);
    EXPECT_EQ(back._mode._far, -9000.25f);
    EXPECT_EQ(back._follow_settings.target_name, L"hero");
    EXPECT_EQ(back._follow_settings.follow_xyr, (CoreMath::Vector3<bool>{true, false, true}));
    EXPECT_EQ(back._follow_settings.offset_xyr, (CoreMath::Vector3<int>{5, -6, 7}));
    EXPECT_EQ(back._follow_settings.approx_time_to_target_ms, 250.5f);
    EXPECT_EQ(back._follow_settings3d.target_name, L"ship");
    EXPECT_EQ(back._follow_settings3d.distance, 12.5f);
    EXPECT_EQ(back._follow_settings3d.extra_rotation, (CoreMath::Vector3<float>{1.f, 2.f, 3.f}));
    EXPECT_EQ(back._follow_settings3d.offset, (CoreMath::Vector2<float>{4.f, -5.f}));
    EXPECT_EQ(back._follow_settings3d.approx_time_to_target_ms, 75.f);
    EXPECT_FALSE(back._range_x.set);
    EXPECT_TRUE(back._range_y.set);
    EXPECT_EQ(back._range_y.bounds, (CoreMath::Vector2<float>{-10.f, 20.5f}));
    EXPECT_FALSE(back._range_r.set);
    EXPECT_EQ(loaded->GetState().GetComponent<CTransform>().GetXYR(), (CoreMath::Vector3<float>{11.f, 22.f, 33.f}))
        << "the transform comes back with the components";
    // Comparing world transforms also covers the rotation set above, which the position check
    // would not notice.
    EXPECT_EQ(loaded->GetState().GetComponent<CTransform>().GetTransformWorld(),
              Camera().GetState().GetComponent<CTransform>().GetTransformWorld())
        << "and turns as a camera's does";
}

TEST_F(NCameraSaveTest, MissingValuesReadAsZeroOrKeepTheReset) {
    // The checks field lists the failures expected, in order. Four vectors are read from child
    // elements: with all four present there is no failure, with only follow_xyr missing there is
    // one, and with no properties element at all there are four.
    struct Case {
        const char* name;
        const char* properties;
        int mode;
        std::vector<std::string> checks;
    } cases[] = {
        {"no properties", "", 0, {"!node.empty()", "!node.empty()", "!node.empty()", "!node.empty()"}},
        {"no mode, vectors present",
         R"(<properties><_follow_settings.follow_xyr x="true"/><_follow_settings.offset_xyr/>)"
         R"(<_follow_settings3d.extra_rotation/><_follow_settings3d.offset/></properties>)",
         0,
         {}},
        {"follow vector missing",
         R"(<properties _mode.type="1"><_follow_settings.offset_xyr x="3"/>)"
         R"(<_follow_settings3d.extra_rotation/><_follow_settings3d.offset/></properties>)",
         1,
         {"!node.empty()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<NCamera> camera = Loaded(c.properties);
        ASSERT_TRUE(camera);
        const sCamera& state = camera->GetState();
        EXPECT_EQ(state._mode.type, c.mode) << "a camera of mode 0 is a 3D one";
        // Near and far are absent in all three cases, but only mode 0 has them pinned to zero
        // here.
        if (c.mode == 0) {
            EXPECT_EQ(state._mode._near, 0.f);
            EXPECT_EQ(state._mode._far, 0.f);
        }
        EXPECT_FALSE(state._range_x.set || state._range_y.set || state._range_r.set);
        std::vector<testing::Matcher<std::string>> expected;
        for (const std::string& check : c.checks) expected.push_back(HasSubstr("FAILED CHECK: " + check));
        // An empty array matches only an empty list, so the second case asserts that nothing
        // failed. Reading the list must also clear it, since that case comes straight after one
        // with four failures.
        EXPECT_THAT(runner->FailedChecks(), ElementsAreArray(expected));
    }
}

TEST_F(NCameraSaveTest, ABrokenElementGivesNoCamera) {
    EXPECT_EQ(NCamera::CreateFromData(pugi::xml_node()), nullptr);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<camera nType="35"/>)"));
    EXPECT_EQ(NCamera::CreateFromData(doc.first_child()), nullptr);
    // The null node accounts for the first failure alone. The element named "camera" accounts for
    // the other two: its name is refused, and then the creating call reports that initialising
    // failed.
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: obj_node"), HasSubstr("FAILED CHECK: tstring(obj_node.name())"),
                            HasSubstr("FAILED CHECK: obj->InitFromData(obj_node)")));
}

}  // namespace
}  // namespace tdl::test
