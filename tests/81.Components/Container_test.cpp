#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "80.Obj/00/NState_Abstract.h"
#include "81.Components/Container.h"
#include "81.Components/Location/CLocation.h"
#include "81.Components/Node/CNode.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// A component that records its steps under its tag; `onUpdate` runs inside its Update.
template <char Tag>
class Recorder : public CComponent {
public:
    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<Recorder>(*this); }
    void Update() override {
        Calls().push_back(std::string(1, Tag) + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    bool UpdateInput() override {
        Calls().push_back(std::string(1, Tag) + ".UpdateInput");
        return false;
    }
    void Release() override { Calls().push_back(std::string(1, Tag) + ".Release"); }

    int value = 0;
    std::function<void(Recorder&)> onUpdate;
};
using A = Recorder<'A'>;
using B = Recorder<'B'>;

// A recorder with a last step of its own.
template <char Tag>
class LastStepper : public Recorder<Tag> {
public:
    void Clone(std::unique_ptr<CComponent>& out) const override { out = std::make_unique<LastStepper>(*this); }
    void Update_Last() override { Calls().push_back(std::string(1, Tag) + ".Update_Last"); }
};

template <char... Tags>
void EmplaceRecorders(CComponentContainer& container) {
    (container.EmplaceComponent<Recorder<Tags>>(), ...);
}

class ContainerTest : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Calls().clear();
    }
};

TEST_F(ContainerTest, StartsWithTheNodeAndTheLocationOnly) {
    CComponentContainer plain;
    EXPECT_FALSE(plain.HasComponent<CNode>());
    EXPECT_TRUE(plain.GetComponents().empty());
    NState_Abstract state;
    EXPECT_TRUE(state.HasComponent<CNode>());
    EXPECT_TRUE(state.HasComponent<CLocation>());
    EXPECT_FALSE(state.HasComponent<A>());
    EXPECT_EQ(state.GetComponents().size(), 2u);
}

TEST_F(ContainerTest, SecondComponentOfATypeReplacesTheFirst) {
    CComponentContainer container;
    container.EmplaceComponent<A>()->value = 1;
    A* second = container.EmplaceComponent<A>();
    EXPECT_EQ(&container.GetComponent<A>(), second);
    EXPECT_EQ(container.GetComponent<A>().value, 0);
    container.Broadcast_Release();
    EXPECT_THAT(Calls(), ElementsAre("A.Release"));
}

TEST_F(ContainerTest, CopiesHaveTheirOwnComponents) {
    NState_Abstract source;
    source.EmplaceComponent<A>()->value = 1;
    source.GetComponent<CLocation>().EditData().created_at = L"first made here";
    NState_Abstract copy(source);
    copy.GetComponent<A>().value = 2;
    EXPECT_EQ(source.GetComponent<A>().value, 1);
    EXPECT_EQ(copy.GetComponent<A>().GetContainer(), &copy);
    EXPECT_EQ(copy.GetComponent<CLocation>().GetData().created_at, L"first made here");
}

TEST_F(ContainerTest, AMovedContainerFindsTheComponentsAndTheEmptiedOneNone) {
    CComponentContainer source;
    A* moved = source.EmplaceComponent<A>();
    CComponentContainer target;
    target.EmplaceComponent<B>();
    target = std::move(source);
    EXPECT_EQ(target.FindComponent<A>(), moved);
    EXPECT_EQ(moved->GetContainer(), &target);
    EXPECT_FALSE(target.HasComponent<B>());
    EXPECT_EQ(source.FindComponent<A>(), nullptr);  // NOLINT(bugprone-use-after-move): emptied on purpose
    EXPECT_FALSE(source.HasComponent<A>());
}

TEST_F(ContainerTest, AssignmentKeepsComponentsTheSourceLacks) {
    CComponentContainer source;
    source.EmplaceComponent<A>()->value = 5;
    CComponentContainer target;
    target.EmplaceComponent<A>();
    target.EmplaceComponent<B>()->value = 7;
    target = source;
    EXPECT_EQ(target.GetComponent<A>().value, 5);
    EXPECT_EQ(target.GetComponent<B>().value, 7);
}

TEST_F(ContainerTest, UpdateBroadcastRunsEachComponentsInputRightAfterItsUpdate) {
    CComponentContainer container;
    container.Broadcast_Update();
    EXPECT_TRUE(Calls().empty());
    container.EmplaceComponent<A>();
    container.EmplaceComponent<B>();
    container.Broadcast_Update();
    ASSERT_EQ(Calls().size(), 4u);
    for (std::size_t i = 0; i < 4; i += 2) {
        EXPECT_EQ(Calls()[i].substr(2), "Update");
        EXPECT_EQ(Calls()[i + 1], Calls()[i].substr(0, 2) + "UpdateInput");
    }
    EXPECT_NE(Calls()[0], Calls()[2]);
}

// Objects' results depend on the order their components step in: the table's, however
// the table grew, and after a move.
TEST_F(ContainerTest, BroadcastsGoInTheTablesOrder) {
    const auto tableOrder = [](const CComponentContainer& container) {
        Calls().clear();
        for (const auto& entry : container.GetComponents()) entry.second->Release();
        return Calls();
    };
    CComponentContainer container;
    // Enough types for the table to grow a few times, and one of them again.
    EmplaceRecorders<'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'C'>(container);
    const std::vector<std::string> grown = tableOrder(container);
    ASSERT_EQ(grown.size(), 13u);
    Calls().clear();
    container.Broadcast_Release();
    EXPECT_EQ(Calls(), grown);
    CComponentContainer moved(std::move(container));
    Calls().clear();
    moved.Broadcast_Release();
    const std::vector<std::string> broadcast = Calls();
    EXPECT_EQ(broadcast, tableOrder(moved));
}

// Looks up each recorder type in `container`: found, in that container, exactly when `held`
// names its tag.
template <char... Tags>
void ExpectFinds(const CComponentContainer& container, const std::string& held) {
    const auto expectOne = [&](char tag, const CComponent* found) {
        EXPECT_EQ(found != nullptr, held.find(tag) != std::string::npos) << tag << " in " << held;
        if (found) EXPECT_EQ(found->GetContainer(), &container) << tag << " in " << held;
    };
    (expectOne(Tags, container.FindComponent<Recorder<Tags>>()), ...);
}

// A look-up first tries where its type stood in the container last asked: containers that
// hold other types, or the same types in another order, must each still answer their own.
TEST_F(ContainerTest, LookUpsAnswerEachContainersOwnComponents) {
    CComponentContainer containers[5];
    EmplaceRecorders<'A', 'B', 'C', 'D'>(containers[0]);
    EmplaceRecorders<'D', 'B'>(containers[1]);
    EmplaceRecorders<'C'>(containers[2]);
    EmplaceRecorders<'I', 'H', 'G', 'F', 'E', 'D', 'C', 'B', 'A'>(containers[3]);
    // More types than an insertion keeps the listed hashes of, one of them again at the end.
    EmplaceRecorders<'R', 'Q', 'P', 'O', 'N', 'M', 'L', 'K', 'J', 'I', 'H', 'G', 'F', 'D', 'C', 'B', 'A', 'Q'>(
        containers[4]);
    const std::string held[] = {"ABCD", "BD", "C", "ABCDEFGHI", "ABCDFGHIJKLMNOPQR"};
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(containers); ++i) {
            ExpectFinds<'A', 'B', 'C', 'D', 'E'>(containers[i], held[i]);
        }
    }
}

// The last-step broadcast passes over the components found to have no last step: those
// that have one must still step every time, also when added after the others were found
// out, and in a copy or a move of the container.
TEST_F(ContainerTest, LastStepsRunEveryTimeBesideComponentsWithout) {
    CComponentContainer container;
    EmplaceRecorders<'A', 'B'>(container);
    container.EmplaceComponent<LastStepper<'X'>>();
    container.Broadcast_Update_Last();
    container.Broadcast_Update_Last();
    EXPECT_THAT(Calls(), ElementsAre("X.Update_Last", "X.Update_Last"));
    container.EmplaceComponent<LastStepper<'Y'>>();
    EmplaceRecorders<'C'>(container);
    const auto expectBothInTableOrder = [](CComponentContainer& target) {
        Calls().clear();
        target.Broadcast_Update_Last();
        std::vector<std::string> tableOrder;
        for (const auto& entry : target.GetComponents()) {
            if (dynamic_cast<LastStepper<'X'>*>(entry.second.get())) tableOrder.emplace_back("X.Update_Last");
            if (dynamic_cast<LastStepper<'Y'>*>(entry.second.get())) tableOrder.emplace_back("Y.Update_Last");
        }
        EXPECT_EQ(tableOrder.size(), 2u);
        EXPECT_EQ(Calls(), tableOrder);
    };
    expectBothInTableOrder(container);
    CComponentContainer copy(container);
    expectBothInTableOrder(copy);
    CComponentContainer moved(std::move(copy));
    expectBothInTableOrder(moved);
}

TEST_F(ContainerTest, AComponentReplacedDuringABroadcastFinishesItsStep) {
    CComponentContainer container;
    container.EmplaceComponent<A>()->onUpdate = [&container](A& self) {
        container.EmplaceComponent<A>()->value = 9;
        self.value = 1;  // still valid: the old component lives until the broadcast ends
    };
    container.Broadcast_Update();
    EXPECT_EQ(container.GetComponent<A>().value, 9);
    EXPECT_THAT(Calls(), ElementsAre("A.Update", "A.UpdateInput"));
}

TEST_F(ContainerTest, MisuseIsAFailedCheck) {
    CComponentContainer container;
    CComponentContainer other;
    std::unique_ptr<CComponent> held = std::make_unique<A>();
    CComponent* raw = held.get();
    other.EmplaceComponent(held);
    std::unique_ptr<CComponent> again(raw);  // the same component, already held by `other`
    EXPECT_EQ(container.EmplaceComponent(again), nullptr);
    EXPECT_TRUE(again);
    again.release();
    EXPECT_FALSE(container.HasComponent<A>());
    container.GetComponent<B>().value = 3;
    EXPECT_FALSE(container.HasComponent<B>());
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(HasSubstr("component && !component->_container"), HasSubstr("FUNCTION:GetComponent")));
}

}  // namespace
}  // namespace tdl::test
