/*
 * Checks that a stack of parsers can be written to an XML slot and brought back so that the
 * scripts go on where they stood. Data runs from the live parsers through Save into slot, and from
 * there through Load into a fresh manager, whose parsers are then compared or run further. Some
 * tests write the slot by hand instead, to try missing, malformed or foreign content. The others
 * cover what is left out or changed on purpose, and a load that happens while a script is running.
 */
#include <pugixml.hpp>

#include <sstream>
#include <string>

#include "ParserTestBase.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class ParserSaveTest : public ParserTestBase {
protected:
    // Saves the stack into a slot document.
    void Save() {
        // Emptied first, so that a second save in the same test does not add to the first. root is
        // a handle into slot, so what SaveToData writes ends up there.
        slot.reset();
        pugi::xml_node root = slot;
        ASSERT_TRUE(Mgr().SaveToData(root));
    }
    // Loads the slot as the game-state manager does: a fresh manager, then the stack.
    bool Load() {
        // Recreate does away with the old manager and its parsers, so pointers and references
        // taken before a load have to be fetched again afterwards.
        CParserMgr::Recreate();
        return Mgr().InitFromData(slot);
    }
    // The saved parts of the main parser, as the slot's text.
    std::string SavedParts() {
        Save();
        std::ostringstream text;
        ParserNode(0).child("resume_parts").print(text);
        return text.str();
    }
    // The saved parsers stand in stack order, the main one at 0. The index is not checked and has
    // to be below the number of saved parsers.
    pugi::xml_node ParserNode(int i) {
        auto parsers = slot.child("Parsers").children("Parser");
        auto it = parsers.begin();
        std::advance(it, i);
        return *it;
    }

    pugi::xml_document slot;
};

TEST_F(ParserSaveTest, RoundTripResumesAtTheSameLineWithTheSameVariables) {
    Script("sub.txt", "note s1\nbookmark in k\ndelay 1000\nnote s2 {{k}}\nnote s3");
    ScriptRunner& run = StartMain("note m1\nscript sub.txt in 7\nnote m2");
    Preload(L"sub.txt");
    run.StepFrames(2);
    ASSERT_EQ(Mgr().GetParserCount(), 2);
    Parser& sub = *Mgr().GetParserAtIndex(1);
    EXPECT_EQ(sub.run_info.readlineno, 3);
    sub.run_info.continue_parsing_command_index = 1;
    sub._wait_obj_names.setCurVal({L"a"});
    Save();
    sub.run_info.continue_parsing_command_index.reset();

    ASSERT_TRUE(Load());
    ASSERT_EQ(Mgr().GetParserCount(), 2);
    Parser& main = *Mgr().MainParser();
    Parser& restored = *Mgr().GetParserAtIndex(1);
    EXPECT_EQ(main.run_info.readlineno, 2);
    EXPECT_EQ(main.run_info.unique_id, 0);
    EXPECT_EQ(restored.run_info.readlineno, 3);
    EXPECT_EQ(restored.run_info.unique_id, 1);
    EXPECT_EQ(restored.run_info.source_script_id, 0);
    EXPECT_EQ(restored.run_info.starting_point, L"/scripts/sub.txt in 7");
    EXPECT_EQ(restored._custom_id.getCurVal(true), L"/scripts/sub.txt in 7");
    EXPECT_EQ(restored.getParserState(), ParserState::WAIT_TIME);
    EXPECT_EQ(restored.run_info.continue_parsing_command_index, 1);
    EXPECT_THAT(restored._wait_obj_names.getCurVal(true), ElementsAre(L"a"));
    EXPECT_THAT(main.run_info.waiting_for_branch_script_ids, ElementsAre(1));
    ASSERT_TRUE(restored.Variables.getCurVal(true).contains(L"k"));
    EXPECT_EQ(restored.Variables.getCurVal(true).at(L"k").value->GetText(), L"7");

    // Only the round trip needed the index; without it the script goes on from the delay as usual.
    restored.run_info.continue_parsing_command_index.reset();
    notes.clear();
    AddProbes(run);
    run.RunUntilIdle();
    run.RunUntilIdle();  // the finished branch leaves the stack at the next pass
    // 's2 7' proves that k has survived, and m2 comes last because main waits until the branch has
    // left the stack.
    EXPECT_THAT(notes, ElementsAre(L"s2 7", L"s3", L"m2"));
}

TEST_F(ParserSaveTest, AttributesAreWrittenInTheirOrder) {
    Script("sub.txt", "note s1\nnote s2");
    ScriptRunner& run = StartMain("note m1\nparallel_script sub.txt\nnote m2\nwait");
    Preload(L"sub.txt");
    run.StepFrames(1);
    ASSERT_EQ(Mgr().GetParserCount(), 2);
    // This state does not come back as it was: the slot gets 1, which the load at the end of the
    // test turns into PARSE_CONT, so the parser reads on instead of waiting.
    Mgr().GetParserAtIndex(1)->_ParserState = ParserState::WAIT_EXTERNAL_SCRIPT_FINISH;
    Save();
    const pugi::xml_node sub = ParserNode(1);
    std::vector<std::string> names;
    for (const pugi::xml_attribute& attribute : sub.attributes()) names.emplace_back(attribute.name());
    // The names are compared in order, so an attribute added, dropped or moved by the save fails
    // here. continue_parsing_command_index is absent, as is the child resume_parts, because this
    // parser has no half-run line to go on with.
    EXPECT_THAT(names, ElementsAre("starting_point", "allow_parse", "using_macros", "auto_on_camera",
                                   "last_line_tried_blank_autowait", "script_custom_id", "script_filepath",
                                   "readlineno", "_previous_command_result", "script_type", "parser_state",
                                   "parsing_scenario", "wait_btn_prefix", "_script_delay_ms_total",
                                   "_script_delay_ms_passed", "source_script_id", "unique_id", "created_at"));
    EXPECT_STREQ(sub.attribute("parser_state").value(), "1");
    EXPECT_STREQ(sub.attribute("source_script_id").value(), "-1");
    EXPECT_STREQ(sub.attribute("script_type").value(), "4");
    EXPECT_STREQ(sub.attribute("allow_parse").value(), "true");
    std::vector<std::string> children;
    for (const pugi::xml_node& child : sub.children()) children.emplace_back(child.name());
    EXPECT_THAT(children, ElementsAre("_wait_obj_names", "waiting_for_branch_script_ids", "Variables"));

    ASSERT_TRUE(Load());
    EXPECT_EQ(Mgr().GetParserAtIndex(1)->run_info.source_script_id, -1);
    EXPECT_EQ(Mgr().GetParserAtIndex(1)->getParserState(), ParserState::PARSE_CONT);
}

TEST_F(ParserSaveTest, MissingChildrenAndAttributesLoadEmpty) {
    Script("sub.txt", "a\nb\nc");
    StartMain("note m1");
    // Written by hand with few attributes: missing lists load as empty, the missing command index
    // as no value and the missing allow_parse as false. New ids go on from the highest loaded one,
    // here 5, so new.txt gets 6 and does not clash.
    ASSERT_TRUE(
        slot.load_string("<Parsers><Parser script_filepath=\"/scripts/main.txt\" unique_id=\"0\"/>"
                         "<Parser script_filepath=\"/scripts/sub.txt\" script_custom_id=\"s\" readlineno=\"2\""
                         " unique_id=\"5\" script_type=\"2\" parser_state=\"1\"/></Parsers>"));
    ASSERT_TRUE(Load());
    ASSERT_EQ(Mgr().GetParserCount(), 2);
    Parser& sub = *Mgr().GetParserAtIndex(1);
    EXPECT_EQ(sub.run_info.readlineno, 2);
    EXPECT_EQ(sub.PeekNextLine(), L"c");
    EXPECT_FALSE(sub.run_info.continue_parsing_command_index.has_value());
    EXPECT_TRUE(sub.run_info.waiting_for_branch_script_ids.empty());
    EXPECT_TRUE(sub.Variables.getCurVal(true).empty());
    EXPECT_FALSE(sub.run_info.allow_parse.getCurVal(true));

    Script("new.txt", "note n");
    Parser* added = Push(L"new.txt", ScriptType::branch);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->run_info.unique_id, 6);
}

// Three ways to fail: no Parsers node, a script file that is gone, and a child that is not a
// Parser. Each has a failed check of its own. FailedChecks hands over only those since its last
// call, so the lists do not add up.
TEST_F(ParserSaveTest, BrokenSlotsAreRefused) {
    StartMain("note m1");
    runner->Log();
    EXPECT_FALSE(Mgr().InitFromData(slot));
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("parsersNode")));

    ASSERT_TRUE(slot.load_string("<Parsers><Parser script_filepath=\"/scripts/gone.txt\"/></Parsers>"));
    EXPECT_FALSE(Load());
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("obj")));
    EXPECT_THAT(Messages(),
                testing::IsSupersetOf({L"/scripts/gone.txt does not exist", L"attempting to push null parser"}));

    ASSERT_TRUE(slot.load_string("<Parsers><Other/></Parsers>"));
    EXPECT_FALSE(Load());
    EXPECT_THAT(runner->FailedChecks(), ElementsAre(testing::HasSubstr("tstring(parser_node.name()) == L\"Parser\"")));
}

// Where a line that waited for a file goes on is kept with its parts, each by its place in the
// line; one that is malformed as the slot holds it is dropped, said once, and the line runs
// anew from the command it stopped at, or from its first command where that is malformed.
TEST_F(ParserSaveTest, APartToGoOnWithIsReadBackOrDropped) {
    struct Case {
        const char* name;
        const char* index;  // the saved command of the line
        const char* part;   // the attributes of the saved part
        bool kept;
        std::vector<std::wstring> messages;
    };
    const std::wstring place = L"(warning) a saved line's place to go on at is malformed ('/scripts/main.txt' line 1)";
    const std::wstring anew = place + L": the line runs anew from the command it stopped at";
    const std::wstring fromStart = place + L": the line runs anew from its first command";
    // A part gives its place by link and after_else, or by the text of a command; with neither, or
    // with blank text, it is dropped. after_else is written as true or false, so 1 is refused, and
    // finished may be 2 but not 4, 19 or 20. The last three rows spoil the command index itself:
    // -1, then 99999999999, which is beyond a 32-bit integer, and 1x. There the index is lost as
    // well and the line starts from its first command.
    const Case cases[] = {
        {"AsWritten", "0", "link=\"2\" after_else=\"true\" finished=\"2\" index=\"1\"", true, {}},
        {"AnOlderSlotsText",
         "0",
         "text=\"note a\" parse_type=\"1\" macro_room=\"9\" finished=\"2\" index=\"1\"",
         true,
         {}},
        {"NegativeIndex", "0", "link=\"0\" after_else=\"false\" finished=\"2\" index=\"-1\"", false, {anew}},
        {"UnknownAnswer", "0", "link=\"0\" after_else=\"false\" finished=\"20\" index=\"0\"", false, {anew}},
        {"AnswerOfABlockComment", "0", "link=\"0\" after_else=\"false\" finished=\"4\" index=\"0\"", false, {anew}},
        {"AnswerOfAWait", "0", "link=\"0\" after_else=\"false\" finished=\"19\" index=\"0\"", false, {anew}},
        {"SideNeitherTrueNorFalse", "0", "link=\"0\" after_else=\"1\" finished=\"0\" index=\"0\"", false, {anew}},
        {"NegativeLink", "0", "link=\"-3\" after_else=\"false\" finished=\"0\" index=\"0\"", false, {anew}},
        {"EmptyText", "0", "text=\" \" finished=\"2\" index=\"0\"", false, {anew}},
        {"NeitherPlaceNorText", "0", "finished=\"2\" index=\"0\"", false, {anew}},
        {"AttributesMissing", "0", "text=\"note a\"", false, {anew}},
        {"NegativeCommandIndex",
         "-1",
         "link=\"0\" after_else=\"false\" finished=\"2\" index=\"0\"",
         false,
         {fromStart}},
        {"CommandIndexPastAnyLine",
         "99999999999",
         "link=\"0\" after_else=\"false\" finished=\"2\" index=\"0\"",
         false,
         {fromStart}},
        {"CommandIndexNoNumber",
         "1x",
         "link=\"0\" after_else=\"false\" finished=\"2\" index=\"0\"",
         false,
         {fromStart}},
    };
    StartMain("note m1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner->Log();
        ASSERT_TRUE(
            slot.load_string((std::string("<Parsers><Parser script_filepath=\"/scripts/main.txt\" unique_id=\"0\""
                                          " continue_parsing_command_index=\"") +
                              c.index + "\"><resume_parts><part " + c.part + "/></resume_parts></Parser></Parsers>")
                                 .c_str()));
        ASSERT_TRUE(Load());
        ResumePath& path = Mgr().MainParser()->_resume_path;
        EXPECT_EQ(!path.Empty(), c.kept);
        // The command the line stopped at outlives a malformed part; it is gone only in the rows
        // whose message is fromStart.
        EXPECT_EQ(Mgr().MainParser()->run_info.continue_parsing_command_index.has_value(),
                  c.messages != std::vector{fromStart});
        std::vector<std::wstring> said = Messages();
        // Entries about the parser index come with the load itself and say nothing about the part.
        std::erase_if(said, [](const std::wstring& entry) { return entry.starts_with(L"setting parser idx"); });
        EXPECT_EQ(said, c.messages);
        if (!c.kept) continue;
        // Saved again, the part reads back as it was.
        const std::string first = SavedParts();
        // SavedParts has put a new save into slot, so this load reads what the parser itself
        // wrote, not the row's text. For AnOlderSlotsText this means that its text form has to
        // come through a second save unchanged.
        ASSERT_TRUE(Load());
        EXPECT_EQ(SavedParts(), first);
        const std::optional<ResumePath::Step> step = Mgr().MainParser()->_resume_path.TakePart();
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->at.index, 1);
        EXPECT_FALSE(step->at.info.has_value());
        // 2 is the saved form of chain_closed, and both kept rows carry it.
        EXPECT_EQ(step->part->place.finished, CommandResult::chain_closed);
    }
}

// A stack with a parser missing would not resume, so a parser that cannot be written fails
// the whole save.
TEST_F(ParserSaveTest, AParserThatCannotBeWrittenFailsTheSave) {
    StartMain("note m1");
    runner->Log();
    // Only script-local variables belong to a parser.
    Mgr().MainParser()->Variables.getCurVal(true).insert_or_assign(L"g", VNVar(true, VNVarRange::GLOBAL));
    // Calls SaveToData itself, because Save asserts success and this save has to fail.
    pugi::xml_node root = slot;
    EXPECT_FALSE(Mgr().SaveToData(root));
    EXPECT_THAT(runner->FailedChecks(),
                ElementsAre(testing::HasSubstr("FAILED CHECK: varPair.second.range == VNVarRange::TEMP_LOCAL")));
    EXPECT_THAT(Messages(), Contains(L"parser of script: '" + Mgr().MainParser()->_custom_id.getCurVal(true) +
                                     L"' could not be saved"));
}

TEST_F(ParserSaveTest, MessageBoxScriptIsLeftOutAndItsStarterDoesNotWait) {
    Script("box.txt", "note box\ndelay 5000\nnote box end");
    Script("par.txt", "note p\ndelay 5000");
    ScriptRunner& run = StartMain("parallel_script par.txt\nnote m1\nscript box.txt\nnote m2");
    Preload(L"par.txt");
    Preload(L"box.txt");
    // By this setting box.txt counts as the message box script and is left out of the slot, while
    // par.txt is kept.
    Sys().sysMsgboxScript.setCurVal(NFilepath(L"Scripts/box.txt"));
    run.StepFrames(1);
    ASSERT_EQ(Mgr().GetParserCount(), 3);
    // par.txt started first and has the id 1, so box.txt is 2. Its parser is not saved, and a
    // saved wait for 2 would name a parser that the load does not bring back, so the waiting list
    // is written empty.
    ASSERT_THAT(Mgr().MainParser()->run_info.waiting_for_branch_script_ids, ElementsAre(2));
    Save();
    EXPECT_EQ(std::distance(slot.child("Parsers").children().begin(), slot.child("Parsers").children().end()), 2);
    EXPECT_FALSE(ParserNode(0).child("waiting_for_branch_script_ids").first_child());

    ASSERT_TRUE(Load());
    ASSERT_EQ(Mgr().GetParserCount(), 2);
    EXPECT_TRUE(Mgr().MainParser()->run_info.waiting_for_branch_script_ids.empty());
    notes.clear();
    AddProbes(run);
    run.StepFrames(1);
    EXPECT_THAT(notes, Contains(L"m2"));
}

TEST_F(ParserSaveTest, TimeWaitGoesOnWithWhatIsLeft) {
    ScriptRunner& run = StartMain("delay 1500\nnote done");
    run.StepFrames(1);
    // Leaves 1000 of the 1500 ms. At about 60 frames a second that is 60 frames: nothing after 59,
    // done after 61. A wait that began anew would need about 90.
    Mgr().MainParser()->_script_delay_ms_passed = 500;
    Save();
    ASSERT_TRUE(Load());
    notes.clear();
    AddProbes(run);
    Parser& main = *Mgr().MainParser();
    EXPECT_EQ(main.getParserState(), ParserState::WAIT_TIME);
    run.StepFrames(59);
    EXPECT_THAT(notes, IsEmpty());
    run.StepFrames(2);
    EXPECT_THAT(notes, ElementsAre(L"done"));
}

// A command that loads a save while its line, its pass and a script start still run.
TEST_F(ParserSaveTest, LoadingDuringAPassStopsTheOldParsersSafely) {
    // loadnow replaces the stack while its own line is being run. What follows it must not run on
    // the old parsers: not never1 in the same line, not never2 on the next and not m2 in main.
    Script("sub.txt", "note s1\nloadnow | note never1\nnote never2");
    ScriptRunner& run = StartMain("note m1\nscript sub.txt\nnote m2");
    Preload(L"sub.txt");
    Save();  // the main parser before its first line
    run.AddCommand(L"loadnow", [this](const ParseInfo&) {
        EXPECT_TRUE(Load());
        return CommandResult::success;
    });
    run.StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"m1", L"s1"));
    ASSERT_EQ(Mgr().GetParserCount(), 1);
    EXPECT_EQ(Mgr().MainParser()->run_info.readlineno, 0);

    notes.clear();
    // The loaded stack starts main.txt over and comes to loadnow again, so the notes are the same
    // as in the first pass. slot still holds the save made at the start and serves both loads.
    std::ignore = Mgr().MainParser()->setParserState(ParserState::PARSE_CONT);
    run.StepFrames(1);
    EXPECT_THAT(notes, ElementsAre(L"m1", L"s1"));
    EXPECT_THAT(run.FailedChecks(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
