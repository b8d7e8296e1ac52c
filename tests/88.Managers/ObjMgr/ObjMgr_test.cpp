/*
 * Puts the object manager through adding, replacing, walking, burying, rolling back, saving and
 * loading, and looks at the children of the root, the counters of probe objects and the log.
 * Whether an object is alive depends on the current line compared with the lines where it was made
 * and destroyed, so a test sets the line before each such step. Outside play mode a destroyed
 * object stays in the tree and can come back; in play mode RemoveDead takes it out. The manager
 * holds a lock while it walks the tree, and additions made during a walk are refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <array>

#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ObjMgrTest : public SceneTest {};

TEST_F(ObjMgrTest, RefusedAdditionsLeaveTheTreeAsItWas) {
    Line(4);
    Added(L"hero");
    Line(9);
    struct Case {
        const char* name;
        const wchar_t* objName;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"NameTaken", L"hero", L"(AddToEntities) name:hero already exists at line:4"},
        {"LeadingDigit", L"12", L"(AddToEntities) name:12 is not a valid object name"},
        {"Dot", L"a.b", L"(AddToEntities) name:a.b is not a valid object name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto obj = Probe(c.objName);
        EXPECT_FALSE(Objects().AddToEntities(obj));
        EXPECT_THAT(Log(), ElementsAre(c.message));
        // The refusal comes before the update that an accepted object gets, so a refused one has
        // run none of its own code.
        EXPECT_EQ(obj->updates, 0);
        EXPECT_THAT(ChildNames(Root()), ElementsAre(L"hero"));
    }
}

TEST_F(ObjMgrTest, AnAddedObjectIsUpdatedOnceBeforeItIsAttached) {
    const auto parent = Probe(L"parent");
    const auto child = Probe(L"child");
    // The child is attached before the parent is added, so the update done on adding has to reach
    // down the whole subtree for both counters to become 1.
    Attach(*parent, child);
    EXPECT_TRUE(Objects().AddToEntities(parent));
    EXPECT_EQ(parent->updates, 1);
    EXPECT_EQ(child->updates, 1);
    EXPECT_EQ(parent->GetObjComponent<CNode>().GetParent(), &Root());
}

TEST_F(ObjMgrTest, AnAdditionFromInsideAWalkIsRefused) {
    const auto adder = Added(L"adder");
    const auto late = Probe(L"late");
    // Both flags start as true, so the test also fails if the callback does not run at all.
    bool added = true;
    bool unlocked = true;
    // Runs in the middle of the walk done by Update, while the manager holds its lock. The
    // addition returns false at once instead of waiting, and the list of children being walked
    // stays unchanged.
    adder->onUpdate = [&](ProbeObj&) {
        unlocked = Objects().IsUnlocked();
        added = Objects().AddToEntities(late);
    };
    Objects().Update();
    EXPECT_FALSE(unlocked);
    EXPECT_FALSE(added);
    // The message names both the place that wanted the lock and the place that holds it.
    EXPECT_THAT(Log(), ElementsAre(L"Could not acquire lock for location: 'CObjMgr::AddToEntities. obj name: late'. "
                                   L"possbly already locked at : 'CObjMgr::Update'"));
    EXPECT_TRUE(Objects().IsUnlocked());
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"adder"));
}

// The object a replacement takes the place of goes only once its successor is taken.
TEST_F(ObjMgrTest, ARefusedReplacementKeepsTheObjectItWouldReplace) {
    const auto old = Added(L"hero");
    const auto bystander = Added(L"guard");
    const auto refusedByName = Probe(L"guard");
    // The second argument is the object to be replaced. This first refusal comes from the name,
    // since guard already belongs to the bystander.
    EXPECT_FALSE(Objects().AddToEntities(refusedByName, old));
    EXPECT_EQ(old->getRunState(), NRunState::alive);

    const auto refusedByLock = Probe(L"hero");
    bool added = true;
    // The second refusal comes from the lock, because the replacement is tried from inside a walk.
    bystander->onUpdate = [&](ProbeObj&) { added = Objects().AddToEntities(refusedByLock, old); };
    Objects().Update();
    // Cleared so that a later walk does not try the replacement again.
    bystander->onUpdate = nullptr;
    EXPECT_FALSE(added);
    EXPECT_EQ(old->getRunState(), NRunState::alive);
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"hero", L"guard"));

    const auto successor = Probe(L"hero");
    // The name hero is still held by the old object, but that does not block the successor,
    // because the holder is the very object it replaces.
    EXPECT_TRUE(Objects().AddToEntities(successor, old));
    EXPECT_NE(old->getRunState(), NRunState::alive);
    EXPECT_EQ(successor->getRunState(), NRunState::alive);
    EXPECT_EQ(getObjWithName(L"hero"), successor);
}

TEST_F(ObjMgrTest, OutsidePlayModeDestroyedObjectsStayForARollback) {
    Line(2);
    const auto early = Added(L"early");
    Line(10);
    const auto late = Added(L"late");
    Line(12);
    early->Destroy();
    // Returns false when nothing left the tree. The destroyed object is kept because the line may
    // still go back to before its destruction.
    EXPECT_FALSE(Objects().RemoveDead());
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"early", L"late"));

    Line(5);
    Objects().Update();
    EXPECT_EQ(early->getRunState(), NRunState::alive);
    EXPECT_EQ(early->restores, 1);
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"early"));
    EXPECT_EQ(late->releases, 0);
}

TEST_F(ObjMgrTest, AnObjectNotYetCreatedAtTheCurrentLineLeavesTheTree) {
    Line(10);
    const auto ahead = Probe(L"ahead");
    Line(7);
    // The addition is accepted, but the object is not updated. RemoveDead then takes it out even
    // outside play mode, unlike a destroyed object, and does not release it.
    EXPECT_TRUE(Objects().AddToEntities(ahead));
    EXPECT_EQ(ahead->getRunState(), NRunState::not_created);
    EXPECT_EQ(ahead->updates, 0);
    EXPECT_TRUE(Objects().RemoveDead());
    EXPECT_THAT(ChildNames(Root()), IsEmpty());
    EXPECT_EQ(ahead->releases, 0);
}

TEST_F(ObjMgrTest, RemovingEntitiesFromALineRollsTheTreeBack) {
    project.Write("Data/Scripts/main.txt", "\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    // A reference into the main parser, so assigning to it moves the current line. The script has
    // to be started first for that parser to be there.
    std::int32_t& line = CParserMgr::GetInstance().MainParser()->run_info.readlineno;
    line = 3;
    Added(L"early");
    line = 8;
    Added(L"late");
    // Throws away the messages so far, so that the check below sees those of the removal alone.
    Log();
    Objects().RemoveEntitiesFromLine(5);
    EXPECT_EQ(line, 8);
    EXPECT_THAT(Log(), ElementsAre(L"(Core::RemoveEntitiesFromLine) complete. line: 5"));
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"early"));
}

TEST_F(ObjMgrTest, PlayModeBuriesTheDestroyedDeepestFirst) {
    Begin(true);
    const auto parent = Added(L"parent");
    const auto child = Probe(L"child");
    const auto particle = Probe(L"spark", NType::particle);
    Attach(*parent, child);
    Attach(*child, particle);
    Added(L"~vn_backlog_line");
    Added(L"bystander");
    // child and spark are not destroyed directly; they go because their parent does.
    for (const wchar_t* name : {L"parent", L"~vn_backlog_line"}) {
        for (const auto& obj : Root().GetObjComponent<CNode>().GetChildren()) {
            if (obj->getName() == name) obj->Destroy();
        }
    }
    Log();
    EXPECT_TRUE(Objects().RemoveDead());
    // The deeper child is buried before its parent. The particle goes without a message, and the
    // destroyed backlog line object stays in the tree, also without one.
    EXPECT_THAT(Log(), ElementsAre(L"burying: child (type: empty)", L"burying: parent (type: empty)"));
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"~vn_backlog_line", L"bystander"));
    // False although the destroyed backlog line object is still there: the result tells whether
    // something was removed, not whether something dead remains.
    EXPECT_FALSE(Objects().RemoveDead());
}

TEST_F(ObjMgrTest, PhasesWalkTheLiveTree) {
    const auto obj = Added(L"obj");
    // Adding the object has already updated it once, so the count is taken here and compared as a
    // difference.
    const int afterAdd = obj->updates;
    Objects().Update_First();
    Objects().Update();
    Objects().Update_Fixed();
    Objects().Update_Last();
    EXPECT_EQ(obj->updates, afterAdd + 1);
    EXPECT_EQ(obj->fixedUpdates, 1);
}

// A backlog that counts the phases that reach it (a backlog has no children to probe).
class PhaseCountingBacklog : public NBacklog {
public:
    void Update_First() override { ++counts[0]; }
    // Unlike the other three phases, which are just counted, this one goes on to the base class.
    void Update() override {
        ++counts[1];
        NBacklog::Update();
    }
    void Update_Fixed() override { ++counts[2]; }
    void Update_Last() override { ++counts[3]; }

    // Indexed in the order first, update, fixed, last, the same as the probe counts it is compared
    // with.
    std::array<int, 4> counts{};
};

// Every phase walks the root's tree and the camera; only the update phase goes on to the
// backlog and the mouse cursor.
TEST_F(ObjMgrTest, OnlyTheUpdatePhaseWalksTheBacklogAndTheCursor) {
    Entities& entities = CoreHelper::Entities();
    const auto backlog = std::make_shared<PhaseCountingBacklog>();
    // Must be in place before the phases run, since the manager reaches the backlog through the
    // shared entities.
    entities.pBacklog = backlog;
    const auto inRoot = Probe(L"in_root");
    const auto underCamera = Probe(L"under_camera");
    const auto underCursor = Probe(L"under_cursor");
    // Attached directly rather than through AddToEntities, which would update the probe once and
    // spoil the expected counts.
    ASSERT_TRUE(Attach(Root(), inRoot));
    ASSERT_TRUE(Attach(*entities.pCamera, underCamera));
    ASSERT_TRUE(Attach(*entities.pMouseCursor, underCursor));
    Objects().Update_First();
    Objects().Update();
    Objects().Update_Fixed();
    Objects().Update_Last();
    const auto counts = [](const ProbeObj& probe) {
        return std::array<int, 4>{probe.firstUpdates, probe.updates, probe.fixedUpdates, probe.lastUpdates};
    };
    // The counts are copied when the array is built, so it has to come after the four phases.
    struct Case {
        const char* name;
        std::array<int, 4> walked;  // first, update, fixed, last
        std::array<int, 4> expected;
    } const cases[] = {
        {"Root", counts(*inRoot), {1, 1, 1, 1}},
        {"Camera", counts(*underCamera), {1, 1, 1, 1}},
        {"Backlog", backlog->counts, {0, 1, 0, 0}},
        {"Cursor", counts(*underCursor), {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.walked, c.expected);
    }
}

TEST_F(ObjMgrTest, RemovingTheEntitiesDestroysEveryObject) {
    const auto a = Added(L"a");
    const auto b = Added(L"b");
    Objects().RemoveEntities();
    EXPECT_THAT(Log(), ElementsAre(L"[RemoveEntities] COMPLETE"));
    EXPECT_THAT(ChildNames(Root()), IsEmpty());
    EXPECT_EQ(a->getRunState(), NRunState::destroyed);
    // Full removal releases the objects, whereas an object that merely drops out in a rollback is
    // not released.
    EXPECT_EQ(b->releases, 1);
}

class ObjTreeSaveTest : public SceneTest {};

TEST_F(ObjTreeSaveTest, OnlyLiveSavedObjectsAreWrittenWithTheirSubtrees) {
    const auto a = Added(L"a");
    const auto dead = Probe(L"dead");
    Attach(*a, dead);
    Attach(*dead, Probe(L"below"));
    Added(L"hidden");
    Line(2);
    dead->Destroy();
    // The text idd occurs inside the name hidden, and that is enough to keep the object out of the
    // save.
    CoreHelper::SysVars().noSaveRange.setCurVal(L"idd");
    pugi::xml_document doc;
    pugi::xml_node top = doc;
    EXPECT_TRUE(Objects().SaveToData(top));
    const pugi::xml_node root = doc.child("Entities").child("obj");
    EXPECT_STREQ(root.attribute("name").as_string(), "vn_root");
    EXPECT_EQ(root.attribute("nType").as_int(), 2);
    std::vector<std::string> elements;
    for (const pugi::xml_node& child : root.children()) elements.push_back(child.name());
    EXPECT_THAT(elements, ElementsAre("components", "obj_properties", "children"));
    const pugi::xml_node saved = root.child("children").child("obj");
    EXPECT_STREQ(saved.attribute("name").as_string(), "a");
    // No sibling means hidden was not written. The empty children element below shows that dead
    // was left out, and the living object beneath it too.
    EXPECT_FALSE(saved.next_sibling());
    EXPECT_FALSE(saved.child("children").first_child());
    EXPECT_STREQ(saved.child("components").child("CNode").attribute("_on_destroy").value(), "");
}

TEST_F(ObjTreeSaveTest, LoadingSkipsWhatItCannotMake) {
    pugi::xml_document doc;
    // f cannot be made, so its child w0 is lost with it. w is made, and its CNode is still read
    // although the component before it is skipped.
    doc.load_string(R"(<Entities><obj name="vn_root" nType="2"><children>
        <obj name="f" nType="8"><children><obj name="w0" nType="22"/></children></obj>
        <obj name="w" nType="22"><components><CFaceCtrl/><CNode _on_destroy="x"/></components>
          <properties _check_var_equation="1" _command_on_var_update="note {}"/></obj>
        </children></obj></Entities>)");
    runner->AddCommand(L"note", [](const ParseInfo&) { return CommandResult::success; });
    Added(L"old");
    // False means that something could not be loaded, not that nothing was: w is in the tree, and
    // old, which was there before, is gone.
    EXPECT_FALSE(Objects().CreateFromData(doc));
    EXPECT_THAT(ChildNames(Root()), ElementsAre(L"w"));
    EXPECT_EQ(Root().GetObjComponent<CNode>().GetChildren()[0]->GetObjComponent<CNode>()._on_destroy, L"x");
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("INFO: obj of type: face not loaded!")));
    EXPECT_THAT(Log(), Contains(L"(warning) not loading component: CFaceCtrl for object: w"));

    pugi::xml_document empty;
    EXPECT_FALSE(Objects().CreateFromData(empty));
    // Holds just the new failure, since reading the failed checks above emptied them.
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(HasSubstr("FAILED CHECK: node")));
}

TEST_F(ObjTreeSaveTest, AWaitForDestructionEndsOnceTheObjectIsGone) {
    Begin(true);
    const auto hero = Added(L"hero");
    std::vector<std::wstring> notes;
    runner->AddCommand(L"note", [&](const ParseInfo&) {
        notes.push_back(L"after");
        return CommandResult::success;
    });
    project.Write("Data/Scripts/main.txt", "wait obj_destroy hero\nnote\n");
    ASSERT_TRUE(runner->Start(L"main.txt"));
    // With hero alive, three frames pass without the script getting beyond its first line.
    runner->StepFrames(3);
    EXPECT_TRUE(notes.empty());
    hero->Destroy();
    runner->StepFrames(2);
    EXPECT_THAT(notes, ElementsAre(L"after"));
}

}  // namespace
}  // namespace tdl::test
