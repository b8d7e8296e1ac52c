/*
 * Checks how a colour combines with those of its ancestors, and how colours and volumes are saved
 * and loaded. Chains of objects are built from the top down, each with or without a colour, and
 * the world colour is read from the lower ones. The loading tests cover partial, empty and wrongly
 * named elements, where the outcome ranges from zeros through a default to no component at all.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "81.Components/Colour/CColour.h"
#include "81.Components/Volume/CVolume.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using CoreMath::Colour;
using testing::ElementsAre;
using testing::HasSubstr;

class ColourTest : public SceneTest {
protected:
    // A probe under `parent` (or alone) whose state carries `colour`, or no colour at all.
    static std::shared_ptr<ProbeObj> Coloured(const tstring& name, const Colour* colour, ProbeObj* parent) {
        auto obj = Probe(name);
        // A null colour leaves the object without a CColour, which is what interrupts inheritance
        // in the tests.
        if (colour) obj->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CColour>(*colour);
        if (parent) {
            EXPECT_TRUE(Attach(*parent, obj));
        }
        return obj;
    }
    static Colour World(NObj& obj) { return obj.GetObjComponent<CColour>().GetColourWorld(); }
};

TEST_F(ColourTest, OpacityIsInheritedAndTheChannelsAreNot) {
    const Colour grey{128.f, 128.f, 128.f, 128.f};
    const Colour red{255.f, 0.f, 0.f, 255.f};
    const Colour clear{10.f, 20.f, 30.f, 0.f};
    const auto grandparent = Coloured(L"grandparent", &Colour::White, nullptr);
    const auto parent = Coloured(L"parent", &grey, grandparent.get());
    const auto child = Coloured(L"child", &red, parent.get());
    // Alpha multiplies along the chain as fractions of 255: 255 * 128/255 * 255/255 = 128. Red,
    // green and blue stay the child's own.
    EXPECT_EQ(World(*child), (Colour{255.f, 0.f, 0.f, 128.f}));
    // The change comes after the chain is built and already read once, so a world colour
    // remembered from the first reading would fail here.
    grandparent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour(clear);
    EXPECT_EQ(World(*child), (Colour{255.f, 0.f, 0.f, 0.f}));
    EXPECT_EQ(World(*parent), (Colour{128.f, 128.f, 128.f, 0.f}));
}

TEST_F(ColourTest, InheritanceStopsAtAnAncestorWithoutColourOrAtADeadParent) {
    const Colour half{255.f, 255.f, 255.f, 128.f};
    const auto top = Coloured(L"top", &half, nullptr);
    const auto plain = Coloured(L"plain", nullptr, top.get());
    const auto child = Coloured(L"child", &half, plain.get());
    // The object in between has no colour, so the search ends there and the 128 of the topmost
    // object is not applied.
    EXPECT_FLOAT_EQ(World(*child).a, 128.f);

    const auto parent = Coloured(L"parent", &half, nullptr);
    const auto orphan = Coloured(L"orphan", &half, parent.get());
    // Two halves multiply to about 64.25, which proves that the parent counted before the state
    // change below.
    EXPECT_FLOAT_EQ(World(*orphan).a, 128.f / 255.f * 128.f);
    Line(2);
    orphan->setRunState(NRunState::destroyed);
    // Once the object itself is marked destroyed, its world alpha is its own 128 again.
    EXPECT_FLOAT_EQ(World(*orphan).a, 128.f);
}

TEST_F(ColourTest, ColourAndVolumeSaveAndLoad) {
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    CColour(Colour{1.f, 2.5f, 3.f, 4.f}).SaveToData(components);
    CVolume volume;
    volume.val = 0.75f;
    volume.SaveToData(components);

    const pugi::xml_node val = components.child("CColour").child("_val");
    EXPECT_STREQ(val.attribute("g").value(), "2.5");
    const auto colour = CColour::CreateFromData(components.child("CColour"));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->GetColour(), (Colour{1.f, 2.5f, 3.f, 4.f}));
    const auto loadedVolume = CVolume::CreateFromData(components.child("CVolume"));
    ASSERT_TRUE(loadedVolume);
    EXPECT_FLOAT_EQ(loadedVolume->val, 0.75f);
}

TEST_F(ColourTest, MissingValuesReadZeroAndAMissingColourStaysWhite) {
    pugi::xml_document doc;
    // The first colour has only a red value and the second has no value element at all.
    doc.load_string("<c><CColour><_val r='9'/></CColour><CColour/><CVolume/></c>");
    const pugi::xml_node first = doc.child("c").first_child();
    // Once the value element exists, each absent channel reads as 0, alpha included, so this
    // colour is fully transparent. Without the element the colour stays white and one check fails.
    EXPECT_EQ(CColour::CreateFromData(first)->GetColour(), (Colour{9.f, 0.f, 0.f, 0.f}));
    EXPECT_EQ(CColour::CreateFromData(first.next_sibling())->GetColour(), Colour::White);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: !node.empty()")));
    EXPECT_FLOAT_EQ(CVolume::CreateFromData(doc.child("c").child("CVolume"))->val, 0.f);
}

// Each loader compares the element's name with its own before reading, and returns nothing on a
// mismatch.
TEST_F(ColourTest, AnElementOfAnotherNameLoadsNothing) {
    pugi::xml_document doc;
    const pugi::xml_node other = doc.append_child("CNode");
    EXPECT_FALSE(CColour::CreateFromData(other));
    EXPECT_FALSE(CVolume::CreateFromData(other));
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CColour\""),
                            HasSubstr("FAILED CHECK: tstring(component_node.name()) == L\"CVolume\"")));
}

}  // namespace
}  // namespace tdl::test
