#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/SceneSide.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/PickingMgr/PickingMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Objects that reacted to the pointer push their command lines with their depth, as the
// clickable component does; once a frame the picking manager runs all or the deepest.
class PickingTest : public SceneTest {
protected:
    void SetUp() override { Begin(true); }

    // An object on layer `depth` whose lower edge lies at `bottom`, made now.
    std::shared_ptr<ProbeObj> Made(const std::string& name, float depth, float bottom = 0.f) {
        auto obj = Probe(NHelper::utf8ToWide(name));
        CTransform* transform = obj->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CTransform>();
        transform->SetXYR({0.f, 0.f, depth});
        transform->SetBounds({10.f, bottom, 0.f});
        owners.push_back(obj);
        return obj;
    }
    void Push(ProbeObj& owner, float depth, PickKind kind = PickKind::other) {
        SceneSide::Installed().QueuePick(owner, depth, kind,
                                         [this, &owner] { ran.push_back(NHelper::wideToUtf8(owner.getName())); });
    }
    void Push(const std::string& name, float depth, PickKind kind = PickKind::other) {
        Push(*Made(name, depth), depth, kind);
    }
    static void Range(const tstring& space, std::int32_t range) {
        CoreHelper::SysVars().touchFilterRange.pushCurVal()[space] = range;
    }
    static tstring Space() { return CoreHelper::SysVars().TopScreenSpaceName(true); }
    std::vector<std::string> Picked() {
        ran.clear();
        CPickingMgr::GetInstance().Update();
        EXPECT_THAT(CPickingMgr::GetInstance().GetQueue(), IsEmpty());
        return ran;
    }

    std::vector<std::string> ran;
    std::vector<std::shared_ptr<ProbeObj>> owners;
};

TEST_F(PickingTest, TheRangeChoosesAllOrTheDeepest) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> range;  // none: no entry for the screen space
        std::vector<std::pair<std::string, float>> pushed;
        std::vector<std::string> ran;
    } const cases[] = {
        {"NoEntryRunsAllInPushOrder", std::nullopt, {{"near", 1.f}, {"far", 5.f}}, {"near", "far"}},
        {"ZeroRunsAllInPushOrder", 0, {{"far", 5.f}, {"near", 1.f}, {"mid", 3.f}}, {"far", "near", "mid"}},
        {"OneRunsTheDeepest", 1, {{"near", 1.f}, {"far", 5.f}, {"mid", 3.f}}, {"far"}},
        {"OfEqualDepthsTheOneMadeLater", 1, {{"first", 4.f}, {"second", 4.f}, {"low", -2.f}}, {"second"}},
        {"NegativeDepths", 1, {{"a", -7.f}, {"b", -3.f}}, {"b"}},
        {"NothingQueued", 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreHelper::SysVars().touchFilterRange.pushCurVal().clear();
        if (c.range) Range(Space(), *c.range);
        for (const auto& [name, depth] : c.pushed) Push(name, depth);
        EXPECT_EQ(Picked(), c.ran);
    }
    EXPECT_THAT(runner->Log(), IsEmpty());
}

// When all run, the exits run first, each kind in push order; the deepest alone is picked
// among exits and the rest alike.
TEST_F(PickingTest, TheExitsRunFirstWhenAllRun) {
    const auto push = [this] {
        Push("enter_a", 1.f);
        Push("leave_b", 1.f, PickKind::exit);
        Push("click_c", 5.f);
        Push("leave_d", 3.f, PickKind::exit);
    };
    push();
    EXPECT_THAT(Picked(), ElementsAre("leave_b", "leave_d", "enter_a", "click_c"));
    Range(Space(), 1);
    push();
    EXPECT_THAT(Picked(), ElementsAre("click_c"));
}

// Of objects on one layer the click reaches the one drawn on top, whichever reacted first:
// the one whose lower edge is lower, and of equal edges the one made later.
TEST_F(PickingTest, OfOneLayerTheOneDrawnOnTop) {
    Range(Space(), 1);
    auto low = Made("low", 3.f, 90.f);
    auto high = Made("high", 3.f, 40.f);
    Push(*high, 3.f);
    Push(*low, 3.f);
    EXPECT_THAT(Picked(), ElementsAre("low"));
    auto early = Made("early", 3.f, 90.f);
    auto late = Made("late", 3.f, 90.f);
    Push(*late, 3.f);
    Push(*early, 3.f);
    Push(*low, 3.f);
    EXPECT_THAT(Picked(), ElementsAre("late"));
}

// Any other range runs nothing and says so in every frame, with or without clicks.
TEST_F(PickingTest, AnInvalidRangeRunsNothingAndLogsEveryFrame) {
    Range(Space(), 2);
    Push("button", 1.f);
    EXPECT_THAT(Picked(), IsEmpty());
    EXPECT_THAT(Picked(), IsEmpty());
    EXPECT_THAT(runner->Log(), ElementsAre(L"CPickingMgr. Invalid button filter range: 2",
                                           L"CPickingMgr. Invalid button filter range: 2"));
}

// The range is the current screen space's own: a space opened above has its own, or none.
TEST_F(PickingTest, EachScreenSpaceHasItsOwnRange) {
    Range(Space(), 1);
    CoreHelper::SysVars().screenSpaceStack.pushCurVal().push_back({L"menu", 0, false, L""});
    ASSERT_EQ(Space(), L"menu");
    Push("near", 1.f);
    Push("far", 5.f);
    EXPECT_THAT(Picked(), ElementsAre("near", "far"));
    Range(L"menu", 1);
    Push("near", 1.f);
    Push("far", 5.f);
    EXPECT_THAT(Picked(), ElementsAre("far"));
}

// The core runs the queue once a frame, after the objects pushed theirs.
TEST_F(PickingTest, TheFrameRunsTheQueue) {
    project.Write("Data/Scripts/main.txt", "wait\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    Push("button", 1.f);
    runner->StepFrames(1);
    EXPECT_THAT(ran, ElementsAre("button"));
}

}  // namespace
}  // namespace tdl::test
