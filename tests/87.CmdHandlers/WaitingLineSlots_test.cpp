#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "88.Managers/ObjMgr/ObjHelper.h"
#include "SaveTestBase.h"
#include "support/ImageFiles.h"

// A game saved while a line waits for a file keeps where the line goes on: the command of the
// line, and for each part a condition chose, which part of the line it is and which command of
// it. The slot is outside input, so the place is checked against the script's line when the
// game is loaded: one that does not fit is said once, never run as text, and the line runs
// anew from the command it stopped at.
namespace tdl::test {
namespace {

using testing::IsEmpty;

// Line 3 pops a card before its condition and one at each condition, then waits for both
// pictures of the part the macro makes of "two".
constexpr const char* kScript =
    "datavar deck = tdCreateVarList(9, 7)\n"
    "macro \"^two\" \"bg0 a a.png | bg0 b b.png | datavar n = 1\"\n"
    "datavar pre = (tdSize(tdListPopFront(deck))) | if (tdSize(tdListPopFront(deck)) > 0) if "
    "(tdSize(tdListPopFront(deck)) > 0) two\n"
    "note left {{tdSize(deck)}}\n";
// The outer condition's part, as an older slot kept it.
constexpr const char* kOuterPartText = "if (tdSize(tdListPopFront(deck)) > 0) two";

class WaitingLineSlotTest : public SaveTest {
protected:
    // Starts `script` afresh, its pictures read when a line asks for them.
    void StartGame(const std::string& script, const std::vector<const char*>& pictures) {
        runner.reset();
        for (const char* name : pictures) {
            project.Write(std::string("Data/Images/") + name, Png8(4, 4, 4, std::vector<std::uint8_t>(64, 200)));
        }
        StartMain(script);
        SetUser(L"vn_save_time_format", Str(L"saved"), VNVarRange::SYSTEM);
    }

    // Steps frames until the main parser waits for a file; false when it never does.
    bool StepToTheWait() {
        for (int frame = 0; frame < 100; ++frame) {
            runner->StepFrames(1);
            if (runner->MainParser().getParserState() == ParserState::WAIT_THREADED_RESOURCE_FETCH) return true;
        }
        return false;
    }

    // Loads slot 1 and plays the game it holds to its end.
    void LoadAndPlay() {
        Messages();
        notes.clear();
        ASSERT_TRUE(Game().loadSaveData(CGameStateMgr::SlotPath(1)));
        runner->RunUntilIdle();
    }

    // The main parser's element of slot 1.
    static pugi::xml_node MainParser(pugi::xml_document& slot) { return slot.child("Parsers").child("Parser"); }

    // Makes `part` one an older slot kept: by `text` (none for null) for its link and side.
    static void KeptAsText(pugi::xml_node part, const char* text) {
        part.remove_attribute("link");
        part.remove_attribute("after_else");
        if (text) part.prepend_attribute("text").set_value(text);
    }
};

// What the game loaded from a slot whose place was changed does: the messages it says of the
// place, and how many cards are left once line 3 has run (6 where it went on at its wait, 4
// where it ran anew from its condition, 3 where it ran anew from its start).
TEST_F(WaitingLineSlotTest, ASavedPlaceThatDoesNotFitTheLineIsSaidOnceAndTheLineRunsAnew) {
    const std::wstring place = L"(warning) a saved line's place to go on at is malformed ('/scripts/main.txt' line 3)";
    const std::wstring anew = place + L": the line runs anew from the command it stopped at";
    const std::wstring fromStart = place + L": the line runs anew from its first command";
    // What a case changes: an attribute of the line's element, of the inner part or of the
    // outer one (`value` null to remove it); "text" makes the part one an older slot kept, by
    // its text, as `both` makes both parts with the texts they have. `deeper` adds `value`
    // copies of the inner part within it.
    enum class Of : std::uint8_t { nothing, line, inner, outer, both, deeper };
    struct Case {
        const char* name;
        Of of;
        const char* attribute;
        const char* value;
        std::vector<std::wstring> said;
        const wchar_t* left;
    };
    const char* const index = "continue_parsing_command_index";
    const Case cases[] = {
        {"AsSaved", Of::nothing, "", "", {}, L"left 6"},
        {"CommandIndexBelowZero", Of::line, index, "-1", {fromStart}, L"left 3"},
        {"CommandIndexPastTheLine", Of::line, index, "2", {fromStart}, L"left 3"},
        {"CommandIndexPastAnyNumber", Of::line, index, "99999999999", {fromStart}, L"left 3"},
        {"NoConditionWhereTheLineGoesOn", Of::line, index, "0", {anew}, L"left 3"},
        {"PartIndexPastItsPart", Of::inner, "index", "3", {anew}, L"left 4"},
        {"PartIndexPastTheOuterPart", Of::outer, "index", "1", {anew}, L"left 4"},
        // The innermost part goes on at a picture's command, which chose no part.
        {"NoConditionWhereThePartGoesOn", Of::deeper, "", "1", {anew}, L"left 4"},
        {"PartsPastTheNesting", Of::deeper, "", "16", {anew}, L"left 4"},
        {"LinkPastTheChain", Of::outer, "link", "1", {anew}, L"left 4"},
        {"ElseWhereNoneIs", Of::inner, "after_else", "true", {anew}, L"left 4"},
        {"SideMissing", Of::inner, "after_else", nullptr, {anew}, L"left 4"},
        {"AnswerOfABlockComment", Of::outer, "finished", "4", {anew}, L"left 4"},
        {"AnswerOfARetry", Of::outer, "finished", "18", {anew}, L"left 4"},
        {"AnswerOfAWait", Of::inner, "finished", "19", {anew}, L"left 4"},
        {"AnswerOfAnotherPart", Of::inner, "finished", "0", {anew}, L"left 4"},
        {"AnOlderSlotsTextThatFits", Of::outer, "text", kOuterPartText, {}, L"left 6"},
        {"AnOlderSlotsTextsThatFit", Of::both, "text", "", {}, L"left 6"},
        {"AnOlderSlotsEmptyText", Of::inner, "text", "", {anew}, L"left 4"},
        {"AnOlderSlotsTextMissing", Of::inner, "text", nullptr, {anew}, L"left 4"},
        {"AnOlderSlotsTextOfAnotherPart", Of::inner, "text", "note two", {anew}, L"left 4"},
        // Text a slot holds is never run: a part is only ever one its line gives.
        {"AnOlderSlotsTextToRun", Of::outer, "text", "lua tdSetDataVar(\"hacked\", \"1\")", {anew}, L"left 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartGame(kScript, {"a.png", "b.png"});
        ASSERT_TRUE(StepToTheWait());
        ASSERT_TRUE(Game().saveSaveData(CGameStateMgr::SlotPath(1), {}));
        std::optional<pugi::xml_document> slot = SlotDocument(1);
        ASSERT_TRUE(slot);
        pugi::xml_node line = MainParser(*slot);
        pugi::xml_node parts = line.child("resume_parts");
        ASSERT_EQ(std::distance(parts.begin(), parts.end()), 2);
        pugi::xml_node node = c.of == Of::line ? line : c.of == Of::outer ? parts.last_child() : parts.first_child();
        if (c.of == Of::deeper) {
            for (int copies = std::stoi(c.value); copies > 0; --copies) parts.prepend_copy(parts.first_child());
        } else if (c.of == Of::both) {
            KeptAsText(parts.first_child(), "two");
            KeptAsText(parts.last_child(), kOuterPartText);
        } else if (std::string_view(c.attribute) == "text") {
            KeptAsText(node, c.value);
        } else if (c.of != Of::nothing && !c.value) {
            node.remove_attribute(c.attribute);
        } else if (c.of != Of::nothing) {
            node.attribute(c.attribute).set_value(c.value);
        }
        ASSERT_TRUE(NHelperXML::SaveFile(*slot, NFilepath(L"SaveData/saveslot1.xml")));
        LoadAndPlay();
        std::vector<std::wstring> said = Messages();
        std::erase_if(said, [](const std::wstring& entry) { return entry.find(L"place to go on at") == entry.npos; });
        EXPECT_EQ(said, c.said);
        EXPECT_THAT(notes, testing::ElementsAre(c.left));
        EXPECT_EQ(runner->Var(L"n"), L"1");
        EXPECT_TRUE(getObjWithName(L"b") != nullptr);
        EXPECT_EQ(runner->Var(L"hacked"), std::nullopt);
        EXPECT_THAT(runner->FailedChecks(), IsEmpty());
    }
}

// A slot keeps places, never the text of a part.
TEST_F(WaitingLineSlotTest, ASlotKeepsWhichPartAndWhichCommandOfIt) {
    StartGame(kScript, {"a.png", "b.png"});
    ASSERT_TRUE(StepToTheWait());
    ASSERT_TRUE(Game().saveSaveData(CGameStateMgr::SlotPath(1), {}));
    std::optional<pugi::xml_document> slot = SlotDocument(1);
    ASSERT_TRUE(slot);
    std::ostringstream parts;
    MainParser(*slot).child("resume_parts").print(parts, "", pugi::format_raw);
    EXPECT_EQ(parts.str(),
              "<resume_parts><part link=\"0\" after_else=\"false\" finished=\"2\" index=\"0\"/>"
              "<part link=\"0\" after_else=\"false\" finished=\"2\" index=\"0\"/></resume_parts>");
    EXPECT_STREQ(MainParser(*slot).attribute("continue_parsing_command_index").value(), "1");
}

// A command that waits for a file missing from the game says so once it has waited, however
// many parts deep it stands, also in a game loaded while the line waited for a file before it.
TEST_F(WaitingLineSlotTest, AWaitingCommandSaysItsFileIsMissingAfterALoadAtAnyDepth) {
    for (const std::string depth : {"", "if (true) ", "if (true) if (true) ", "if (true) if (true) if (true) "}) {
        SCOPED_TRACE(depth);
        // Files of their own: the loader keeps what a read found for the line that waited.
        const std::string shown = "shown" + std::to_string(depth.size()) + ".png";
        const std::string gone = "gone" + std::to_string(depth.size()) + ".png";
        StartGame("macro \"^two\" \"bg0 s " + shown + " | bg0 g " + gone + "\"\ndatavar n = 0\n" + depth +
                      "two\ndatavar n = 1\nnote done\n",
                  {shown.c_str()});
        ASSERT_TRUE(StepToTheWait());
        ASSERT_TRUE(Game().saveSaveData(CGameStateMgr::SlotPath(1), {}));
        LoadAndPlay();
        std::vector<std::wstring> said = Messages();
        std::erase_if(said, [](const std::wstring& entry) { return !entry.starts_with(L"failed to load"); });
        EXPECT_THAT(said, testing::ElementsAre(L"failed to load: '/images/" + NHelper::utf8ToWide(gone) +
                                               L"': the file is missing ('/scripts/main.txt' line 3)"));
        EXPECT_THAT(notes, testing::ElementsAre(L"done"));
        EXPECT_EQ(runner->Var(L"n"), L"1");
        EXPECT_TRUE(getObjWithName(L"s") != nullptr);
    }
}

}  // namespace
}  // namespace tdl::test
