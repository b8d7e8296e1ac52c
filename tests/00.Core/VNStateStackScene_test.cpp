/*
 * Checks what pushing and reverting a story state does to the objects in a scene. Recording
 * objects are attached as a chain of three, and a push of the state must reach them parents first,
 * once each. A later revert must leave an object added after the push in place.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::Contains;

// Records, in a list the scene shares, every push its state receives.
class PushRecorder : public StateObj<sProbe> {
public:
    PushRecorder(const tstring& name, std::vector<tstring>& pushes)
        : StateObj<sProbe>(NType::empty, name), _pushes(pushes) {}

    // Notes the push before handing over to the base class, so the list shows the order in which
    // objects are reached. Other methods pass through unrecorded.
    NState_Abstract& GetAbstractState(const NStateGetMethod& method) override {
        if (method == NStateGetMethod::PUSH) _pushes.push_back(getName());
        return StateObj<sProbe>::GetAbstractState(method);
    }

private:
    // Refers to the test's own list, so the object must receive no push once that list is gone.
    std::vector<tstring>& _pushes;
};

TEST_F(SceneTest, APushReachesEachObjectOnceParentsFirstAndARevertKeepsLaterObjects) {
    std::vector<tstring> pushes;
    const auto parent = std::make_shared<PushRecorder>(L"parent", pushes);
    ASSERT_TRUE(Objects().AddToEntities(parent));
    const auto child = std::make_shared<PushRecorder>(L"child", pushes);
    const auto grandchild = std::make_shared<PushRecorder>(L"grandchild", pushes);
    ASSERT_TRUE(Attach(*parent, child));
    ASSERT_TRUE(Attach(*child, grandchild));
    // Forgets pushes recorded while the tree was built, so the list compared below comes from the
    // state copy alone.
    pushes.clear();

    CoreHelper::PushVNStateCopy();
    EXPECT_EQ(pushes, (std::vector<tstring>{L"parent", L"child", L"grandchild"}));
    EXPECT_THAT(Log(), Contains(L"CoreMgr::PUSH NOVEL STATE COPY"));

    Line(2);
    Added(L"late");
    CoreHelper::RevertVNState();
    EXPECT_EQ(CoreHelper::VNStateCount(), 1);
    EXPECT_EQ(ChildNames(Root()), (std::vector<tstring>{L"parent", L"late"})) << "objects are shared, not copied";
    EXPECT_THAT(Log(), Contains(L"CoreMgr::REVERT NOVEL STATE"));
}

}  // namespace
}  // namespace tdl::test
