/*
 * Checks what an empty object passes on to an object attached to it, and how one is created from
 * an XML element. A component keeps its own recorded value, and the value in effect is worked out
 * through the parent when it is asked for, so a change to the group shows in the member without
 * touching it. Loading lays the element's components over a default record, and refuses a node
 * that is null or has another name.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "80.Obj/Empty/NEmpty.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Renderable/CRenderable.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class NEmptyTest : public SceneTest {};

TEST_F(NEmptyTest, APausedGroupPausesAndDimsWhatHangsFromIt) {
    const auto group = NEmpty::Create(L"group");
    const auto member = NEmpty::Create(L"member");
    ASSERT_TRUE(Objects().AddToEntities(group));
    Attach(*group, member);
    EXPECT_EQ(member->GetState().GetComponent<CPlayable>().GetPlayState(), PlayState::playing);
    Line(2);
    group->GetState(NStateGetMethod::PUSH).GetComponent<CPlayable>().SetPlayState(PlayState::paused, false);
    group->GetState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour(CoreMath::Colour(255, 255, 255, 128));
    member->GetState(NStateGetMethod::PUSH).GetComponent<CColour>().SetColour(CoreMath::Colour(10, 20, 30, 128));
    const CoreMath::Colour world = member->GetState().GetComponent<CColour>().GetColourWorld();
    // The alphas multiply on a scale of 255, so two of 128 give about 64.25, kept as a fraction
    // and not rounded.
    EXPECT_FLOAT_EQ(world.a, 128.0f * 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(world.r, 10.0f) << "the channels are not inherited";
    EXPECT_EQ(member->GetState().GetComponent<CPlayable>().GetPlayState(), PlayState::paused);
    // The member's own state is still playing; the pause read above comes from the group.
    EXPECT_EQ(member->GetState().GetComponent<CPlayable>().GetRecordedState(), PlayState::playing);
}

TEST_F(NEmptyTest, LoadingFromAnObjElement) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(R"(<list>
      <obj nType="4"><components><CPlayable _state="4"/></components></obj>
      <thing nType="4"/>
    </list>)"));
    const pugi::xml_node list = doc.first_child();

    // The element has no name attribute, which is accepted and gives an empty name.
    const auto unnamed = NEmpty::CreateFromData(list.child("obj"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->getName(), L"");
    EXPECT_EQ(unnamed->getNType(), NType::empty);
    EXPECT_EQ(unnamed->GetState().GetComponent<CPlayable>().GetRecordedState(), PlayState::paused);
    EXPECT_TRUE(unnamed->GetState().HasComponent<CRenderable>()) << "the default record's components stay";
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());

    EXPECT_EQ(NEmpty::CreateFromData(list.child("thing")), nullptr);
    EXPECT_EQ(NEmpty::CreateFromData(list.child("missing")), nullptr);
    // The wrongly named element causes the first two failures, the null node just the last.
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: tstring(obj_node.name()) == L\"obj\""),
                                                    HasSubstr("FAILED CHECK: obj->InitFromData(obj_node)"),
                                                    HasSubstr("FAILED CHECK: obj_node")));
}

}  // namespace
}  // namespace tdl::test
