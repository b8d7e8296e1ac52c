/*
 * Builds small object trees in a test scene, moves the script line or turns play mode on, and
 * checks run states, the hooks that were called and the walks through the tree. An object records
 * its run state per line, so going back can undo its creation or destruction, and the next walk to
 * reach it acts on that. Probe objects count their updates, restores and releases. The line has to
 * be set before an object is made, because construction writes the first entry at the current
 * line.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "00.Core/VNState/SysVars.h"
#include "80.Obj/00/NObj.h"
#include "80.Obj/Particle/NParticle.h"
#include "81.Components/NonDestroyable/CNonDestroyable.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;
using History = std::map<std::int32_t, NRunState>;

// Reads the run-state history without trimming it.
class Inspect : public ProbeObj {
public:
    using ProbeObj::ProbeObj;
    const History& RunStates() const { return _runState.history(); }
};

class NObjTest : public SceneTest {
protected:
    static std::shared_ptr<Inspect> Made(const tstring& name) { return std::make_shared<Inspect>(name); }
};

TEST_F(NObjTest, ObjectIsAliveFromItsCreationLine) {
    Line(12);
    const auto obj = Made(L"hero");
    EXPECT_EQ(obj->RunStates(), (History{{12, NRunState::alive}}));
    // The creation line is read from the run-state history, which is why the root, whose history
    // is empty, answers -1 in a later test.
    EXPECT_EQ(obj->getCreatedLineNo(), 12);
    EXPECT_EQ(obj->getRunState(), NRunState::alive);
}

TEST_F(NObjTest, RollbackBeforeCreationSkipsTheObjectWithoutReleasingIt) {
    struct Case {
        const char* name;
        bool readFirst;  // getRunState trims before the walk does
        History after;
    };
    const Case cases[] = {
        {"WalkTrimsFirst", false, {{5, NRunState::not_created}}},
        {"ReaderTrimsFirst", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Line(12);
        const auto parent = Made(L"parent");
        const auto child = Made(L"child");
        Attach(*parent, child);
        Line(5);
        if (c.readFirst) {
            EXPECT_EQ(parent->getRunState(), NRunState::not_created);
        }
        parent->UpdateDFS();
        EXPECT_EQ(parent->RunStates(), c.after);
        // The child has not been trimmed itself; it stays still because the walk stops at its
        // parent.
        EXPECT_EQ(parent->updates + child->updates, 0);
        EXPECT_EQ(parent->restores + parent->releases, 0);
    }
}

TEST_F(NObjTest, RollbackBeforeDestructionRestoresOnce) {
    Line(12);
    const auto obj = Made(L"hero");
    Line(20);
    EXPECT_TRUE(obj->Destroy());
    EXPECT_EQ(obj->RunStates(), (History{{12, NRunState::alive}, {20, NRunState::destroyed}}));
    EXPECT_EQ(obj->releases, 1);
    Line(15);
    obj->UpdateDFS();
    EXPECT_EQ(obj->restores, 1);
    EXPECT_EQ(obj->updates, 1);
    EXPECT_EQ(obj->RunStates(), (History{{12, NRunState::alive}, {15, NRunState::alive}}));
}

TEST_F(NObjTest, FinalDestructionCannotBeUndone) {
    // In play mode Destroy leaves destroyed_in_gameplay, a state that later writes do not replace.
    // Outside it, the state is destroyed, which a rollback can drop.
    Begin(true);
    const auto obj = Made(L"hero");
    EXPECT_TRUE(obj->Destroy());
    EXPECT_EQ(obj->getRunState(), NRunState::destroyed_in_gameplay);
    obj->setRunState(NRunState::alive);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("FAILED CHECK: is_terminated_state(state)")));
    // This write passes the check, as destroyed is a terminated state too, but it still does not
    // replace the final one.
    obj->setRunState(NRunState::destroyed);
    // FailedChecks hands over the reports since its last call, so an empty list means that the
    // second write raised none.
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
    EXPECT_EQ(obj->getRunState(), NRunState::destroyed_in_gameplay);
    EXPECT_EQ(obj->restores, 0);
}

TEST_F(NObjTest, AliveWrittenAgainRestores) {
    const auto obj = Made(L"hero");
    Line(3);
    obj->setRunState(NRunState::alive);
    EXPECT_EQ(obj->restores, 1);
    EXPECT_EQ(obj->RunStates().size(), 2u);
}

TEST_F(NObjTest, DestroyGoesThroughTheSubtreeAndRunsTheOnDestroyLineLast) {
    // An empty script is enough here: the test needs a started runner for the on_destroy lines,
    // not commands of its own.
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    std::vector<std::wstring> order;
    runner->AddCommand(L"note", [&](const ParseInfo& info) {
        // Token 0 is the command's name, so "note child" records "child".
        order.push_back(info.tokens.at(1));
        return CommandResult::success;
    });
    const auto parent = Made(L"parent");
    const auto kept = Made(L"kept");
    const auto child = Made(L"child");
    const auto grandchild = Made(L"grandchild");
    kept->GetAbstractState(NStateGetMethod::PUSH).EmplaceComponent<CNonDestroyable>();
    // The tree is parent over child and kept, and child over grandchild.
    for (const auto& [above, below] : {std::pair{parent, child}, {parent, kept}, {child, grandchild}}) {
        Attach(*above, below);
    }
    parent->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>()._on_destroy = L"note parent";
    child->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>()._on_destroy = L"note child";
    // Throws away what was logged so far, so that the check below sees only the messages from
    // Destroy.
    runner->Log();

    // The answer is false because kept stays alive, though the rest of the subtree is destroyed
    // all the same. An object's own line runs after those of the objects below it, so "child"
    // comes before "parent".
    EXPECT_FALSE(parent->Destroy());
    EXPECT_THAT(runner->Log(),
                ElementsAre(L"(warning) attempting to destroy un-destroyable entity: 'kept'. skipping."));
    EXPECT_THAT(order, ElementsAre(L"child", L"parent"));
    for (const auto& obj : {parent, child, grandchild}) EXPECT_EQ(obj->getRunState(), NRunState::destroyed);
    EXPECT_EQ(kept->getRunState(), NRunState::alive);
    EXPECT_EQ(parent->GetAbstractState().GetComponent<CNode>().GetParent(), nullptr);
}

TEST_F(NObjTest, ABuriedObjectsOnDestroyLineRunsOnce) {
    Begin(true);
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    int runs = 0;
    runner->AddCommand(L"note", [&](const ParseInfo&) {
        ++runs;
        return CommandResult::success;
    });
    const auto obj = Made(L"hero");
    // RemoveDead goes through the registered entities, so the object has to be one of them to be
    // buried.
    ASSERT_TRUE(Objects().AddToEntities(obj));
    obj->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CNode>()._on_destroy = L"note";
    EXPECT_TRUE(obj->Destroy());
    EXPECT_TRUE(obj->Destroy()) << "destroyed already";
    EXPECT_TRUE(Objects().RemoveDead());
    // Gives a second run, if burying the object had queued one, two frames in which to show up in
    // the count. The test's own pointer keeps the object alive for the last check.
    runner->StepFrames(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(obj->getRunState(), NRunState::destroyed_in_gameplay);
}

TEST_F(NObjTest, TheRootCannotBeDestroyedAndHasNoCreationLine) {
    EXPECT_FALSE(Root().Destroy());
    EXPECT_THAT(Log(), ElementsAre(L"(warning) attempting to destroy un-destroyable entity: 'vn_root'. skipping."));
    EXPECT_EQ(Root().getCreatedLineNo(), -1);
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("FAILED CHECK: !_runState.empty()")));
    Line(0);
    EXPECT_EQ(Root().getRunState(), NRunState::alive);
}

TEST_F(NObjTest, PushGivesOneRecordPerLine) {
    Line(3);
    const auto obj = Made(L"hero");
    NState_Abstract& first = obj->GetAbstractState(NStateGetMethod::PUSH);
    first.GetComponent<CNode>()._on_destroy = L"at 3";
    EXPECT_EQ(&obj->GetAbstractState(NStateGetMethod::PUSH), &first);
    Line(4);
    NState_Abstract& second = obj->GetAbstractState(NStateGetMethod::PUSH);
    EXPECT_NE(&second, &first);
    second.GetComponent<CNode>()._on_destroy = L"at 4";
    EXPECT_EQ(second.GetComponent<CNode>().GetContainer(), &second);
    Line(3);
    EXPECT_EQ(obj->GetObjComponent<CNode>()._on_destroy, L"at 3");
}

TEST_F(NObjTest, SaveAndRenderFilters) {
    struct Case {
        const char* name;
        const wchar_t* noSave;
        const wchar_t* noScreenshot;
        bool hiddenSaves;
        bool hiddenRenders;
    };
    // A pattern may match anywhere in the name, so "idd" is found inside "hidden", while "^hid"
    // ties the match to the start. A name kept out of saves is kept out of rendering as well, but
    // not the other way round.
    const Case cases[] = {
        {"NoPatterns", L"", L"", true, true},
        {"SavePatternMatchesPartOfTheName", L"idd", L"", false, false},
        {"ScreenshotPatternOnlyHidesFromScreenshots", L"", L"^hid", true, false},
    };
    const auto hidden = Made(L"hidden");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysVars& vars = CoreHelper::SysVars();
        vars.noSaveRange.setCurVal(c.noSave);
        vars.noSaveScreenshotRange.setCurVal(c.noScreenshot);
        EXPECT_EQ(hidden->PassesSaveFilter(), c.hiddenSaves);
        EXPECT_EQ(hidden->PassesRenderFilter(), c.hiddenRenders);
    }
    // An object that cannot be destroyed is always saved.
    CoreHelper::SysVars().noSaveRange.setCurVal(L"root");
    EXPECT_TRUE(Root().PassesSaveFilter());
}

TEST_F(NObjTest, WalksSkipWhatIsNotAliveWithEverythingBelow) {
    const auto parent = Made(L"parent");
    const auto child = Made(L"child");
    Attach(*parent, child);
    parent->UpdateDFS();
    parent->Update_FixedDFS();
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(child->fixedUpdates, 1);
    Line(2);
    // Unlike Destroy, setRunState changes this one object and leaves the child alive. The counts
    // therefore stand still only because the walk turns back at the parent: the sum of 2 is one
    // update each from the first walk.
    parent->setRunState(NRunState::destroyed);
    parent->UpdateDFS();
    parent->Update_FixedDFS();
    EXPECT_EQ(parent->updates + child->updates, 2);
    EXPECT_EQ(child->fixedUpdates, 1);
    EXPECT_EQ(child->getRunState(), NRunState::alive);
}

// A step may change the children of an object the walk is going through: the walk goes on
// over the children as they stood when it reached their parent, and what it holds stays
// alive until it is done with it.
TEST_F(NObjTest, AWalkGoesOverTheChildrenAsTheyStoodWhenItReachedTheirParent) {
    std::vector<tstring> walked;
    const auto recorded = [&walked](const tstring& name) {
        auto obj = Probe(name);
        obj->onUpdate = [&walked](ProbeObj& self) { walked.push_back(self.getName()); };
        return obj;
    };
    const auto removeNamed = [](NObj& parent, const tstring& name) {
        parent.GetAbstractState(NStateGetMethod::PUSH)
            .GetComponent<CNode>()
            .RemoveChildrenIf([&name](const std::shared_ptr<NObj>& child) { return child->getName() == name; });
    };
    struct Case {
        const char* name;
        // What the first child's first step does to the parent, with an object outside the walk.
        std::function<void(NObj& parent, NObj& outside)> step;
        std::vector<tstring> walkedFirst;
        std::vector<tstring> childrenAfter;
    };
    // Each step runs inside the first child's update, while the walk is partway through the list
    // of first and second. A later sibling that was removed is skipped, but one moved to another
    // parent still gets its turn, though both have left the list. A child added meanwhile waits
    // for the next walk.
    const Case cases[] = {
        {"AddingAChildLeavesItToTheNextWalk",
         [&](NObj& parent, NObj&) { Attach(parent, recorded(L"late")); },
         {L"first", L"second"},
         {L"first", L"second", L"late"}},
        {"RemovingALaterSiblingSkipsIt",
         [&](NObj& parent, NObj&) { removeNamed(parent, L"second"); },
         {L"first"},
         {L"first"}},
        {"RemovingItselfGoesOnToTheNext",
         [&](NObj& parent, NObj&) { removeNamed(parent, L"first"); },
         {L"first", L"second"},
         {L"second"}},
        {"AChildMovedAwayIsStillWalkedHere",
         [](NObj& parent, NObj& outside) {
             // Index 1 is "second", whose turn has not come yet. Attaching it elsewhere also takes
             // it out of this parent's list.
             Attach(outside, parent.GetAbstractState().GetComponent<CNode>().GetChildren()[1]);
         },
         {L"first", L"second"},
         {L"first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        walked.clear();
        const auto parent = Made(L"parent");
        const auto outside = Made(L"outside");
        // The parent's list is the only owner of its children.
        auto first = recorded(L"first");
        bool stepped = false;
        first->onUpdate = [&](ProbeObj& self) {
            walked.push_back(self.getName());
            // std::exchange gives false the first time and true from then on, so the step runs
            // once and the second walk only records names.
            if (!std::exchange(stepped, true)) c.step(*parent, *outside);
        };
        // Moved in, so that the test keeps no pointer of its own. When the child removes itself,
        // only the walk's hold keeps it, and the callback it is running, alive.
        Attach(*parent, std::move(first));
        Attach(*parent, recorded(L"second"));
        parent->UpdateDFS();
        EXPECT_THAT(walked, ElementsAreArray(c.walkedFirst));
        EXPECT_THAT(ChildNames(*parent), ElementsAreArray(c.childrenAfter));
        walked.clear();
        parent->UpdateDFS();
        EXPECT_THAT(walked, ElementsAreArray(c.childrenAfter)) << "the next walk takes the children as they are";
    }
}

// Particles have no fixed step, so the fixed walks a frame catches up may pass over a list
// of particles alone that an earlier one went over; nothing else they pass over.
TEST_F(NObjTest, FixedWalksPassOverNothingThatHasAFixedStep) {
    struct Case {
        const char* name;
        // Where the probe goes once fixed walks have gone over the particles.
        std::function<NObj&(NObj& parent, NObj& particle)> place;
    };
    // The probe ends up either in the list the walks went over or one level below it. In the
    // second case the parent's own list does not change, so a walk that looked at that list alone
    // would miss the probe.
    const Case cases[] = {
        {"BesideTheParticles", [](NObj& parent, NObj&) -> NObj& { return parent; }},
        {"BelowAParticle", [](NObj&, NObj& particle) -> NObj& { return particle; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parent = Made(L"parent");
        const auto particle = std::make_shared<NParticle>();
        Attach(*parent, particle);
        Attach(*parent, std::make_shared<NParticle>());
        // Two walks over particles alone come first, so that any shortcut for such a list is
        // already in use when the probe arrives.
        parent->Update_FixedDFS();
        parent->Update_FixedDFS();
        const auto probe = Probe(L"probe");
        Attach(c.place(*parent, *particle), probe);
        // The parent steps in the two earlier walks and in these three, which makes 5; the probe
        // steps in these three only.
        for (int i = 0; i < 3; ++i) parent->Update_FixedDFS();
        EXPECT_EQ(parent->fixedUpdates, 5);
        EXPECT_EQ(probe->fixedUpdates, 3);
    }
}

}  // namespace
}  // namespace tdl::test
