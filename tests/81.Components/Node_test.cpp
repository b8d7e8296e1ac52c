/*
 * Checks that parent and child links stay in step when objects are attached, moved, removed or
 * rolled back. Attach changes the links, ChildNames and GetParent read them from the two ends, and
 * Log holds the text of refused requests. Direct changes to a child list go through a component
 * fetched with PUSH, and going back to an earlier line brings back the links of that line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "81.Components/Node/CNode.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class NodeTest : public SceneTest {
protected:
    static CNode& NodeOf(NObj& obj) { return obj.GetObjComponent<CNode>(); }
};

TEST_F(NodeTest, AddingTwiceKeepsOneEntry) {
    const auto parent = Probe(L"parent");
    const auto child = Probe(L"child");
    EXPECT_TRUE(Attach(*parent, child));
    EXPECT_TRUE(Attach(*parent, child));
    EXPECT_THAT(ChildNames(*parent), ElementsAre(L"child"));
    EXPECT_EQ(NodeOf(*child).GetParent(), parent.get());
}

TEST_F(NodeTest, MovingAChildTakesItFromItsOldParent) {
    const auto a = Probe(L"a");
    const auto b = Probe(L"b");
    for (const wchar_t* name : {L"x", L"moved", L"y"}) Attach(*a, Probe(name));
    Attach(*b, Probe(L"z"));
    // Taken from the middle of x, moved, y, so that the check below shows the gap closing in
    // order.
    const auto moved = NodeOf(*a).GetChildren()[1];
    EXPECT_TRUE(Attach(*b, moved));
    EXPECT_THAT(ChildNames(*a), ElementsAre(L"x", L"y"));
    EXPECT_THAT(ChildNames(*b), ElementsAre(L"z", L"moved"));
    EXPECT_EQ(moved->getRunState(), NRunState::alive);
    EXPECT_EQ(NodeOf(*moved).GetParent(), b.get());
}

TEST_F(NodeTest, AnObjectCannotBeItsOwnOrItsNamesakesChild) {
    const auto x = Probe(L"X");
    EXPECT_FALSE(Attach(*x, x));
    // A different object with the same name is refused like the object itself: the name is enough.
    EXPECT_FALSE(Attach(*x, Probe(L"X")));
    EXPECT_THAT(Log(), ElementsAre(L"cannot make X a child of X.", L"cannot make X a child of X."));
    EXPECT_THAT(ChildNames(*x), IsEmpty());
}

TEST_F(NodeTest, AnObjectCannotBecomeTheChildOfItsDescendant) {
    const auto top = Probe(L"top");
    const auto middle = Probe(L"middle");
    const auto bottom = Probe(L"bottom");
    Attach(*top, middle);
    Attach(*middle, bottom);
    EXPECT_FALSE(Attach(*bottom, top));
    EXPECT_FALSE(Attach(*middle, top));
    EXPECT_THAT(Log(), ElementsAre(L"cannot make top a child of bottom, which lies below it.",
                                   L"cannot make top a child of middle, which lies below it."));
    EXPECT_THAT(ChildNames(*bottom), IsEmpty());
    EXPECT_EQ(NodeOf(*top).GetParent(), nullptr);
    // bottom already lies below top, through middle. Making it a direct child shortens its path
    // and closes no loop, unlike the two requests above.
    EXPECT_TRUE(Attach(*top, bottom)) << "moving up the tree stays allowed";
    EXPECT_THAT(ChildNames(*top), ElementsAre(L"middle", L"bottom"));
}

TEST_F(NodeTest, RollbackRestoresTheEarlierLinks) {
    Line(2);
    const auto a = Probe(L"a");
    const auto b = Probe(L"b");
    const auto child = Probe(L"child");
    Attach(*a, child);
    Line(5);
    Attach(*b, child);
    Line(3);
    EXPECT_THAT(ChildNames(*a), ElementsAre(L"child"));
    EXPECT_THAT(ChildNames(*b), IsEmpty());
    EXPECT_EQ(NodeOf(*child).GetParent(), a.get());
}

TEST_F(NodeTest, ADestroyedObjectHasNoParent) {
    const auto parent = Probe(L"parent");
    const auto child = Probe(L"child");
    Attach(*parent, child);
    Line(2);
    // The test detaches nothing; the run state alone makes GetParent answer null.
    child->setRunState(NRunState::destroyed);
    EXPECT_EQ(NodeOf(*child).GetParent(), nullptr);
}

TEST_F(NodeTest, RemovingChildrenDestroysThemAndKeepsTheOthersInOrder) {
    const auto parent = Probe(L"parent");
    for (const wchar_t* name : {L"a", L"b", L"c"}) Attach(*parent, Probe(name));
    const auto b = NodeOf(*parent).GetChildren()[1];
    CNode& node = parent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>();
    // The result tells whether something was removed, so a predicate without a match gives false.
    EXPECT_FALSE(node.RemoveChildrenIf([](const auto&) { return false; }));
    EXPECT_TRUE(node.RemoveChildrenIf([](const auto& obj) { return obj->getName() == L"b"; }));
    EXPECT_THAT(ChildNames(*parent), ElementsAre(L"a", L"c"));
    EXPECT_EQ(b->getRunState(), NRunState::destroyed);
    EXPECT_TRUE(node.RemoveChildrenIf([](const auto&) { return true; }));
    EXPECT_THAT(ChildNames(*parent), IsEmpty());
}

TEST_F(NodeTest, PoppingTheLastChildKeepsItsLink) {
    const auto parent = Probe(L"parent");
    const auto child = Probe(L"child");
    Attach(*parent, child);
    // Popping shortens the list but leaves the child's own parent link as it was, whereas a
    // removal destroys the child.
    parent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>().PopLastChild();
    EXPECT_THAT(ChildNames(*parent), IsEmpty());
    EXPECT_EQ(NodeOf(*child).GetParent(), parent.get());
}

TEST_F(NodeTest, ASnapshotKeepsTheChildrenItWasTakenWith) {
    const auto parent = Probe(L"parent");
    // Without children the snapshot is null, so it has to be tested before a loop like the one
    // below.
    EXPECT_EQ(NodeOf(*parent).ChildrenSnapshot(), nullptr);
    for (const wchar_t* name : {L"a", L"b", L"c"}) Attach(*parent, Probe(name));
    const auto snapshot = NodeOf(*parent).ChildrenSnapshot();
    CNode& node = parent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>();
    // Removal, addition, pop and clearing change the live list after the snapshot was taken. If
    // both used one vector edited in place, the names read below would be gone.
    node.RemoveChildrenIf([](const auto& obj) { return obj->getName() == L"a"; });
    Attach(*parent, Probe(L"d"));
    node.PopLastChild();
    node.RemoveAllChildren();
    EXPECT_THAT(ChildNames(*parent), IsEmpty());
    std::vector<tstring> kept;
    for (const auto& child : *snapshot) kept.push_back(child->getName());
    EXPECT_THAT(kept, ElementsAre(L"a", L"b", L"c"));
}

}  // namespace
}  // namespace tdl::test
