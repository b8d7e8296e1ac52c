#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/GoingBack.h"
#include "87.CmdHandlers/LongTextsTest.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RollbackDocument.h"
#include "88.Managers/VarParserMgr/HashMapToken.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "support/BytesInUse.h"

// Long texts in the variables of a script and in their lists and hash maps: an assignment, a
// list's or a map's making and copy share the text they copy (a plain value is never changed
// in place), a rollback point holds it as it is, and a rollback gives every holder the very
// text it had; a load gives the same text back from the slot. A slot or a rollback point of
// more text than a save holds is refused before it is built. The game is played as a player
// plays it: its own lines make and copy the texts, and keys go back.

namespace tdl::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;

// Each way a script copies the text `a` into a variable of its own.
struct Copy {
    const char* name;
    std::string line;
    const wchar_t* variable;
    bool kept;  // kept through going back (false: a temporary variable, which a load ends)
};

const Copy kCopies[] = {
    {"Var", "var b = a\n", L"b", true},
    {"DataVar", "datavar c = a\n", L"c", true},
    {"GlobalVar", "globalvar g = a\n", L"g", true},
    {"TempGlobalVar", "temp_globalvar t = a\n", L"t", false},
    {"LuaVar", "lua tdSetVar(\"d\", \"a\")\n", L"d", true},
    {"LuaDataVar", "lua tdSetDataVar(\"e\", \"a\")\n", L"e", true},
    {"LuaGlobalVar", "lua tdSetGlobalVar(\"f\", \"a\")\n", L"f", true},
};

// `var b = a` and its neighbours, as a game's lines and Lua write them, share the text; each
// variable has it again after a rollback (the very text, shared still) and after a load. A
// variable given a new value, or a text joined to, leaves the others' text as it was.
TEST_F(LongTextsTest, EveryAssignmentSharesTheTextAndGoingBackGivesItBack) {
    constexpr int kDoublings = 8;  // 2,048 characters: past the length a copy shares
    const std::wstring text = Text(kDoublings);
    std::string copies;
    for (const Copy& copy : kCopies) copies += copy.line;
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        runner.reset();
        const std::string point = way.back == Back::rollback ? "rollback_point\n" : "save 1\n";
        StartMain("keyDown r rollback\nkeyDown l load 1\nglobalvar vn_save_time_format = \"saved\"\n" +
                  MakeText("a", kDoublings) + copies +
                  "var l = tdCreateVarList(1, \"\")\nvar l[0] = a\ndatavar story = 0\n" + point +
                  "datavar story = 1\nvar a = \"changed\"\ndatavar c = \"changed\"\nvar b += \"x\"\nwait\n");
        runner->StepFrames(2);
        ASSERT_EQ(TextOf(L"story"), L"1");
        EXPECT_EQ(TextOf(L"a"), L"changed");
        EXPECT_EQ(TextOf(L"b"), text + L"x") << "a join makes a text of its own";
        const Calc::Token* shared = Value(L"d");
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->GetText(), text);
        for (const Copy& copy : kCopies) {
            if (std::wstring(copy.variable) == L"b" || std::wstring(copy.variable) == L"c") continue;
            EXPECT_EQ(Value(copy.variable), shared) << copy.name << ": the copy shares the text";
        }
        const auto* list = dynamic_cast<const Calc::ListToken*>(Value(L"l"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->elements.at(0).get(), shared) << "an element shares the text";

        GoBack(*runner, way.back);
        ASSERT_EQ(TextOf(L"story"), L"0");
        for (const wchar_t* name : {L"a", L"b", L"c"}) EXPECT_EQ(TextOf(name), text) << name;
        for (const Copy& copy : kCopies) {
            if (copy.kept) EXPECT_EQ(TextOf(copy.variable), text) << copy.name;
        }
        EXPECT_EQ(Value(L"t"), nullptr) << "a temporary variable ends with the story it was in";
        if (way.back == Back::rollback) {
            for (const wchar_t* name : {L"a", L"b", L"c", L"d", L"e", L"f", L"g"}) {
                EXPECT_EQ(Value(name), Value(L"a")) << name << ": the point held the text, not a copy of it";
            }
            // The point made at the restored line holds the text outside its document, once for
            // the variables and the list alike.
            ASSERT_FALSE(Game().RollbackPoints().empty());
            EXPECT_EQ(Game().RollbackPoints().front().second->Held().Characters(), text.size());
        }
    }
}

// The element of a list (a number) or the entry of a hash map (a text) inside `value`; null
// when there is none.
const Calc::Token* Inside(const Calc::Token* value, const std::wstring& key) {
    if (const auto* list = dynamic_cast<const Calc::ListToken*>(value)) {
        const std::size_t index = std::stoul(key);
        return index < list->elements.size() ? list->elements[index].get() : nullptr;
    }
    if (const auto* map = dynamic_cast<const Calc::HashMapToken*>(value)) {
        const auto found = map->entries.find(key);
        return found != map->entries.end() ? found->second.get() : nullptr;
    }
    return nullptr;
}

// Each way a script puts the text `a` into a list or a hash map, or copies one that holds it:
// the lines, and where the text then stands (a variable and the keys down to it).
struct Holder {
    const char* name;
    std::string lines;
    const wchar_t* variable;
    std::vector<std::wstring> keys;
};

const Holder kHolders[] = {
    {"CreateVarList", "datavar made = tdCreateVarList(3, a)\n", L"made", {L"0"}},
    {"PushBack",
     "datavar pushed = tdCreateVarList(1, 0)\ndatavar pushed = tdListPushBack(pushed, a)\n",
     L"pushed",
     {L"1"}},
    {"PushFront", "datavar front = tdListPushFront(tdCreateVarList(1, 0), a)\n", L"front", {L"0"}},
    {"PushAt", "datavar at = tdListPushAt(tdCreateVarList(2, 0), 1, a)\n", L"at", {L"1"}},
    {"AppendBack", "datavar appended = tdListAppendBack(tdCreateVarList(1, 0), made)\n", L"appended", {L"3"}},
    {"ListCopy", "datavar listCopy = made\n", L"listCopy", {L"0"}},
    {"CopyDeep", "datavar deep = tdCopyDeep(made)\n", L"deep", {L"1"}},
    {"MapEntry", "datavar map = tdCreateVarHashMap()\ndatavar map[\"k\"] = a\n", L"map", {L"k"}},
    {"MapCopy", "datavar mapCopy = map\n", L"mapCopy", {L"k"}},
    {"NestedCopy",
     "datavar nested = tdCreateVarList(1, map)\ndatavar nestedCopy = nested\n",
     L"nestedCopy",
     {L"0", L"k"}},
};

// Lists and hash maps hold a long text as variables do, however one is made or copied: their
// elements share the very text. After a rollback each holds it again, shared still; after a load
// each holds the text its slot kept. A change to one holder shows in no other.
TEST_F(LongTextsTest, ListsAndHashMapsShareTheTextEveryWayTheyHoldIt) {
    constexpr int kDoublings = 8;  // 2,048 characters: past the length a copy shares
    const std::wstring text = Text(kDoublings);
    const auto held = [](const Holder& holder) {
        const Calc::Token* value = Value(holder.variable);
        for (const std::wstring& key : holder.keys) value = Inside(value, key);
        return value;
    };
    std::string lines;
    for (const Holder& holder : kHolders) lines += holder.lines;
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        runner.reset();
        const std::string point = way.back == Back::rollback ? "rollback_point\n" : "save 1\n";
        // After the point every holder is changed in its own way.
        StartMain("keyDown r rollback\nkeyDown l load 1\nglobalvar vn_save_time_format = \"saved\"\n" +
                  MakeText("a", kDoublings) + lines + "datavar story = 0\n" + point +
                  "datavar story = 1\ndatavar listCopy[0] += \"x\"\ndatavar mapCopy[\"k\"] = \"short\"\n"
                  "datavar made = tdListPopBack(made)\ndatavar nestedCopy[0][\"k\"] += \"y\"\nvar a = \"changed\"\n"
                  "wait\n");
        runner->StepFrames(2);
        ASSERT_EQ(TextOf(L"story"), L"1");
        EXPECT_EQ(held(kHolders[5])->GetText(), text + L"x");
        EXPECT_EQ(held(kHolders[8])->GetText(), L"short");
        EXPECT_EQ(held(kHolders[9])->GetText(), text + L"y");
        for (const Holder& holder : {kHolders[0], kHolders[6], kHolders[7], kHolders[4]}) {
            const Calc::Token* value = held(holder);
            ASSERT_NE(value, nullptr) << holder.name;
            EXPECT_EQ(value->GetText(), text) << holder.name << ": another holder's change shows";
        }
        EXPECT_EQ(Inside(Value(L"made"), L"2"), nullptr);
        EXPECT_NE(Inside(Value(L"deep"), L"2"), nullptr) << "a copy keeps what its source lost";
        // The holders left as they were still share one text.
        EXPECT_EQ(held(kHolders[1]), held(kHolders[7]));

        GoBack(*runner, way.back);
        ASSERT_EQ(TextOf(L"story"), L"0");
        const Calc::Token* restored = Value(L"a");
        ASSERT_NE(restored, nullptr);
        ASSERT_EQ(restored->GetText(), text);
        for (const Holder& holder : kHolders) {
            const Calc::Token* value = held(holder);
            ASSERT_NE(value, nullptr) << holder.name;
            EXPECT_EQ(value->GetText(), text) << holder.name;
            if (way.back == Back::rollback) EXPECT_EQ(value, restored) << holder.name << ": a copy, not the text";
        }
        EXPECT_NE(Inside(Value(L"made"), L"2"), nullptr) << "the element taken out after the point";
        if (way.back == Back::rollback) {
            ASSERT_FALSE(Game().RollbackPoints().empty());
            EXPECT_EQ(Game().RollbackPoints().front().second->Held().Characters(), text.size());
        }
    }
}

// A list and a hash map of a hundred elements, each the one text of 1 Mi characters, cost the
// text once. A rollback point holds it once, and so does the point a rollback makes where it
// lands: the player can go back again and again.
TEST_F(LongTextsTest, AListAndAMapOfAHundredCopiesKeepTheirRollbackPoints) {
    constexpr int kDoublings = 17;  // 1 Mi characters
    StartMain("keyDown r rollback\nevent rollback after inputLock false\nglobalvar vn_save_time_format = \"saved\"\n" +
              MakeText("a", kDoublings) +
              "wait 50\ndatavar list = tdCreateVarList(100, a)\ndatavar map = tdCreateVarHashMap()\n"
              "forRun 0 99 datavar map[\"k{}\"] = a\ndatavar copies = tdCreateVarList(1, list)\n"
              "datavar copies = tdListPushBack(copies, map)\ndatavar story = 0\nrollback_point\n"
              "datavar story = 1\nwait\n");
    runner->StepFrames(1);
    ASSERT_EQ(TextOf(L"list"), L"missing") << "the script waits before the copies";
    const std::optional<std::size_t> before = BytesInUse();
    runner->StepFrames(6);
    ASSERT_EQ(TextOf(L"story"), L"1");
    if (const std::optional<std::size_t> after = BytesInUse(); before && after) {
        // Four hundred copies of 4 MiB each, or one text shared.
        EXPECT_LT(*after, *before + (std::size_t{16} << 20));
    }

    for (int back = 1; back <= 2; ++back) {
        SCOPED_TRACE(back);
        GoBack(*runner, Back::rollback);
        ASSERT_EQ(TextOf(L"story"), L"0");
        const Calc::Token* text = Value(L"a");
        const auto* list = dynamic_cast<const Calc::ListToken*>(Value(L"list"));
        const auto* map = dynamic_cast<const Calc::HashMapToken*>(Value(L"map"));
        ASSERT_TRUE(list && map && text);
        ASSERT_EQ(list->elements.size(), 100u);
        ASSERT_EQ(map->entries.size(), 100u);
        for (const auto& element : list->elements) EXPECT_EQ(element.get(), text);
        for (const auto& [key, entry] : map->entries) EXPECT_EQ(entry.get(), text) << key;
        EXPECT_EQ(Inside(Inside(Value(L"copies"), L"1"), L"k7"), text);
        // The script reads on from the restored line to its wait; the point the rollback made
        // where it landed is the next one to go back to.
        ASSERT_FALSE(Game().RollbackPoints().empty());
        constexpr std::int32_t kKeyR = 114;
        runner->Host().Input().Queue(InputReport::PlatformKey(kKeyR, true));
        runner->StepFrames(2);
        ASSERT_EQ(TextOf(L"story"), L"1");
    }
    EXPECT_FALSE(Logged(L"too large to keep"));
}

// A text copied into seventy data variables is seventy times its length in a slot, more than
// a save holds: the save is refused before anything is built, and says so; the copies cost
// nothing, and a rollback point, which holds the text once, is kept and goes back.
TEST_F(LongTextsTest, ASlotOfMoreTextThanASaveHoldsIsRefusedAndARollbackPointIsKept) {
    constexpr int kDoublings = 17;  // 1 Mi characters
    constexpr int kCopiesMade = 70;
    StartMain("keyDown r rollback\nglobalvar vn_save_time_format = \"saved\"\n" + MakeText("a", kDoublings) +
              "wait 50\n" + CopyLines("datavar", "c", kCopiesMade) +
              "save 1\ndatavar story = 0\nrollback_point\ndatavar story = 1\ndatavar c0 = \"changed\"\nwait\n");
    runner->StepFrames(1);
    ASSERT_EQ(TextOf(L"c0"), L"missing") << "the script waits before the copies";
    const std::optional<std::size_t> before = BytesInUse();
    runner->StepFrames(6);
    ASSERT_EQ(TextOf(L"story"), L"1");
    const std::size_t characters = std::size_t{kCopiesMade + 1} << (kDoublings + 3);
    EXPECT_TRUE(Logged(L"'/savedata/saveslot1.xml' is too large to write: its variables hold " +
                       std::to_wstring(characters) + L" characters of text (at most 67108864)"));
    EXPECT_FALSE(Game().SaveExists(L"1"));
    if (const std::optional<std::size_t> after = BytesInUse(); before && after) {
        // Seventy copies of 4 MiB each, or one text shared.
        EXPECT_LT(*after, *before + (std::size_t{8} << 20));
    }

    GoBack(*runner, Back::rollback);
    ASSERT_EQ(TextOf(L"story"), L"0");
    EXPECT_EQ(TextOf(L"c0"), Text(kDoublings));
    EXPECT_EQ(Value(L"c0"), Value(L"c69"));
}

// Seventeen texts of 4 Mi characters each, none a copy of another, are more than a rollback
// point holds: the point is refused before it is built, says so, and none is kept.
TEST_F(LongTextsTest, ARollbackPointOfMoreTextThanASaveHoldsIsRefused) {
    constexpr int kDoublings = 19;  // 4 Mi characters
    constexpr int kTexts = 16;
    std::string texts;
    for (int i = 0; i < kTexts; ++i)
        texts += "var b" + std::to_string(i) + " = \"" + std::to_string(i % 10) + "\" + a\n";
    StartMain("globalvar vn_save_time_format = \"saved\"\n" + MakeText("a", kDoublings) + texts +
              "rollback_point\nwait\n");
    runner->StepFrames(2);
    ASSERT_EQ(TextOf(L"b15").size(), (std::size_t{1} << (kDoublings + 3)) + 1);
    const std::size_t characters = (std::size_t{kTexts + 1} << (kDoublings + 3)) + kTexts;
    EXPECT_THAT(Messages(),
                Contains(HasSubstr(L"is too large to keep: its variables hold " + std::to_wstring(characters) +
                                   L" characters of text (at most 67108864)")));
    EXPECT_TRUE(Game().RollbackPoints().empty());
}

// Every save past what a slot holds is refused the same way, whatever makes it too large: the
// characters of its variables, or fewer characters that would pass 64 MiB in the file ("&"
// takes five bytes there). The save says why, no check of the engine's fails, the slot keeps
// the save it had and the game reads on.
TEST_F(LongTextsTest, EveryOverLargeSaveIsRefusedAndTheSlotKeepsItsSave) {
    constexpr int kDoublings = 19;  // 4 Mi characters
    const struct {
        const char* name;
        const char* eight;  // doubled into the text
        int copies;         // data variables given the text, besides the variable that made it
        std::wstring why;
    } cases[] = {
        {"MoreCharactersThanASlotHolds", "abcdefgh", 17,
         L"its variables hold 75497472 characters of text (at most 67108864)"},
        {"AFileLargerThanASlotHolds", "&&&&&&&&", 3, L" bytes (at most 67108864)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        project.Remove("SaveData", TempProject::Where::write);
        StartMain("globalvar vn_save_time_format = \"saved\"\ndatavar story = 0\nsave 1\nwait 50\n" +
                  MakeText("a", kDoublings, c.eight) + CopyLines("datavar", "c", c.copies) +
                  "save 1\ndatavar story = 1\nwait\n");
        runner->StepFrames(1);
        const std::string slot = project.Read("SaveData/saveslot1.mcdat", TempProject::Where::write);
        ASSERT_FALSE(slot.empty());

        runner->StepFrames(6);
        ASSERT_EQ(TextOf(L"story"), L"1") << "the game reads on";
        const std::wstring refused = L"'/savedata/saveslot1.xml' is too large to write: ";
        EXPECT_THAT(Messages(), Contains(AllOf(HasSubstr(refused), HasSubstr(c.why))));
        EXPECT_THAT(runner->FailedChecks(), IsEmpty());
        EXPECT_EQ(project.Read("SaveData/saveslot1.mcdat", TempProject::Where::write), slot);
    }
}

}  // namespace
}  // namespace tdl::test
