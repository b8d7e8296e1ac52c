#include <string>

#include <fmt/xchar.h>

#include "81.Components/Node/CNode.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "SaveTestBase.h"

// A game that nests a value or its objects as deep as a script can make them still saves a
// file its reader takes back: the global file and the slots keep what was in them.
namespace tdl::test {
namespace {

using R = CommandResult;
using Calc::ValueBounds::kMaxDepth;
using testing::Contains;

// How far below the bound a value is set up before script lines nest it further, and how
// many lines then go past the bound.
constexpr std::size_t kLinesToTheBound = 3;

class DeepSaveTest : public SaveTest {
protected:
    std::wstring Var(const std::wstring& name) { return runner->Var(name).value_or(L"missing"); }
    // Slot 1, written with `kept` at 1, is written again with `kept` at 2 and what the game
    // holds now, and loaded after `kept` has moved on: the load took when `kept` is 2.
    void SaveOverTheGoodSlotAndLoadIt() {
        ASSERT_EQ(Run(L"datavar kept = 2"), R::success);
        ASSERT_EQ(Run(L"save 1"), R::success);
        ASSERT_EQ(Run(L"datavar kept = 3"), R::success);
        ASSERT_EQ(Run(L"load 1"), R::success);
        runner->StepFrames(1);
        EXPECT_EQ(Var(L"kept"), L"2");
    }
};

TEST_F(DeepSaveTest, AVariableAsDeepAsAScriptMakesItIsSavedAndReadBack) {
    enum class Kept { global_file, slot };
    struct Case {
        const char* name;
        Kept kept;
        Kind kind;              // of s, a value a few levels below the bound
        const wchar_t* start;   // makes the variable from s
        const wchar_t* deepen;  // nests it one level more, refused past the bound
        const wchar_t* variable;
    };
    const Case cases[] = {
        {"GlobalList", Kept::global_file, Kind::lists, L"globalvar gl = s", L"globalvar gl = tdCreateVarList(1, gl)",
         L"gl"},
        {"GlobalHashMap", Kept::global_file, Kind::maps, L"globalvar gh = s", L"globalvar gh[\"a\"] = gh", L"gh"},
        {"DataList", Kept::slot, Kind::lists, L"datavar dl = s", L"datavar dl = tdCreateVarList(1, dl)", L"dl"},
        {"DataHashMap", Kept::slot, Kind::maps, L"datavar dh = s", L"datavar dh[\"a\"] = dh", L"dh"},
        // A parser's own variables stand deepest in a slot.
        {"ScriptLocalHashMap", Kept::slot, Kind::maps, L"var lh = s", L"var lh[\"a\"] = lh", L"lh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(Run(L"globalvar seen = 1"), R::success);
        ASSERT_EQ(Run(L"datavar kept = 1"), R::success);
        ASSERT_EQ(Run(L"save 1"), R::success);
        SetNested(L"s", kMaxDepth - kLinesToTheBound, c.kind);
        ASSERT_EQ(Run(c.start), R::success);
        Locals().erase(L"s");
        // The lines to the bound and as many past it.
        for (std::size_t i = 0; i < 2 * kLinesToTheBound; ++i) Run(c.deepen);
        EXPECT_EQ(NestingOf(c.variable), kMaxDepth);
        Messages();

        if (c.kept == Kept::global_file) {
            ASSERT_TRUE(Game().SaveGlobalInfo(true));
            // The next start reads the file as this one wrote it.
            CGameStateMgr::Recreate();
            const pugi::xml_node globals = Game().GetGlobalDoc().child("GlobalVars");
            const pugi::xml_node var =
                globals.find_child_by_attribute("vnvar", "name", NHelperXML::toXml(c.variable).c_str());
            ASSERT_TRUE(var);
            EXPECT_EQ(Nesting(*VNVar::CreateFromData(var).value), kMaxDepth);
            EXPECT_TRUE(globals.find_child_by_attribute("vnvar", "name", "seen"));
            EXPECT_FALSE(project.Exists("SaveData/global0.mcdat.unreadable", kWrite));
        } else {
            ASSERT_NO_FATAL_FAILURE(SaveOverTheGoodSlotAndLoadIt());
            EXPECT_EQ(NestingOf(c.variable), kMaxDepth);
        }
        EXPECT_THAT(Messages(), testing::Not(Contains(testing::HasSubstr(L"not valid XML"))));
    }
}

// A chain of objects, each the child of the one before, stops as deep as a slot holds it:
// the slot written over a good one loads with the whole chain.
TEST_F(DeepSaveTest, AChainOfObjectsAsDeepAsAScriptMakesItIsSavedAndLoaded) {
    constexpr std::size_t kDeepest = CNode::kMaxTreeDepth;
    const auto name = [](std::size_t i) { return L"o" + std::to_wstring(i); };
    ASSERT_EQ(Run(L"datavar kept = 1"), R::success);
    ASSERT_EQ(Run(L"save 1"), R::success);
    ASSERT_EQ(Run(L"empty o1 0 0 0"), R::success);
    for (std::size_t i = 2; i <= kDeepest + kLinesToTheBound; ++i) {
        ASSERT_EQ(Run(L"empty " + name(i) + L" 0 0 0"), R::success);
        Run(L"parentChild " + name(i - 1) + L" " + name(i));
    }
    // o1 stands one deep, below the root.
    EXPECT_THAT(Messages(), Contains(fmt::format(L"cannot make o{} a child of o{}: objects would nest deeper than {} "
                                                 L"levels.",
                                                 kDeepest + 1, kDeepest, kDeepest)));
    ASSERT_NO_FATAL_FAILURE(SaveOverTheGoodSlotAndLoadIt());
    const std::shared_ptr<NObj> deepest = getObjWithName(name(kDeepest));
    ASSERT_TRUE(deepest);
    NObj* parent = deepest->GetAbstractState().GetComponent<CNode>().GetParent();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->getName(), name(kDeepest - 1));
}

// A value nested deeper than a script may make it, which only an earlier version wrote, is
// read as the file holds it, from a slot and from the global file; it nests no further, and
// the files it is written back to read back too.
TEST_F(DeepSaveTest, AValueDeeperThanAScriptMakesFromAnEarlierVersionIsReadAndGrowsNoFurther) {
    // Lists take two elements a level: as deep as the reader's bound lets a slot hold one.
    constexpr std::size_t kOlderDepth = 900;
    const auto deepen = [](pugi::xml_node var) {
        pugi::xml_node node = var;
        node.remove_child("value");
        for (std::size_t level = 0; level < kOlderDepth; ++level) {
            node = node.append_child("value");
            node.append_attribute("type") = static_cast<int>(Calc::TokenType::LIST);
            node = node.append_child("list_content");
        }
        node = node.append_child("value");
        node.append_attribute("type") = static_cast<int>(Calc::TokenType::INTEGER);
        node.append_attribute("number") = 7;
    };
    ASSERT_EQ(Run(L"datavar old = 1"), R::success);
    ASSERT_EQ(Run(L"globalvar gold = 1"), R::success);
    ASSERT_EQ(Run(L"save 1"), R::success);
    std::optional<pugi::xml_document> slot = SlotDocument(1);
    ASSERT_TRUE(slot);
    deepen(slot->child("SysVars").child("Variables").find_child_by_attribute("vnvar", "name", "old"));
    ASSERT_TRUE(NHelperXML::SaveFile(*slot, NFilepath(L"SaveData/saveslot1.xml")));
    Messages();

    ASSERT_EQ(Run(L"load 1"), R::success);
    runner->StepFrames(1);
    EXPECT_EQ(NestingOf(L"old"), kOlderDepth);
    EXPECT_EQ(Run(L"datavar old = tdCreateVarList(1, old)"), R::failed);
    EXPECT_EQ(NestingOf(L"old"), kOlderDepth);
    ASSERT_EQ(Run(L"save 1"), R::success);
    ASSERT_EQ(Run(L"load 1"), R::success);
    runner->StepFrames(1);
    EXPECT_EQ(NestingOf(L"old"), kOlderDepth);

    ASSERT_TRUE(Game().SaveGlobalInfo(true));
    pugi::xml_document global;
    global.reset(Game().GetGlobalDoc());
    deepen(global.child("GlobalVars").find_child_by_attribute("vnvar", "name", "gold"));
    ASSERT_TRUE(NHelperXML::SaveFile(global, NHelperXML::getGlobalSaveFilepath()));
    CGameStateMgr::Recreate();
    const pugi::xml_node globals = Game().GetGlobalDoc().child("GlobalVars");
    const pugi::xml_node var = globals.find_child_by_attribute("vnvar", "name", "gold");
    ASSERT_TRUE(var);
    EXPECT_EQ(Nesting(*VNVar::CreateFromData(var).value), kOlderDepth);
    EXPECT_FALSE(project.Exists("SaveData/global0.mcdat.unreadable", kWrite));
    EXPECT_THAT(Messages(), testing::Not(Contains(testing::HasSubstr(L"not read"))));
}

}  // namespace
}  // namespace tdl::test
