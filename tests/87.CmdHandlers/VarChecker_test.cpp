/*
 * Checks varChecker, whose objects watch an expression and run a command line when the text of its
 * value changes. The fixture starts an empty script with x = 1; a test then makes a checker,
 * mostly through Run, with a note probe as its command, in which {} takes the watched value.
 * Frame(0) lets queued lines run without a fixed step, while Frame(n) adds n fixed steps, the
 * moments at which values are compared. NewNotes and Messages give what came since their last
 * call, so skipping one carries old entries into the next check.
 */
#include <pugixml.hpp>

#include "80.Obj/System/VarChecker/NVarChecker.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "VarCommandTest.h"
#include "support/FontFiles.h"
#include "support/XmlAttributes.h"

namespace tdl::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Checkers on the user variable x (1 at the start), whose command lines are `note` probes.
class VarCheckerTest : public VarCommandTest {
protected:
    void SetUp() override {}

    void Start(ScriptRunner::Options options = {}) {
        // A frame of 5 ms stays under the 20 ms fixed interval, so the frame's own time never adds
        // a step to those that Frame asks for.
        options.frameMs = 5;
        Begin(std::move(options));
        SetUser(L"x", Int(1), VNVarRange::DATA);
        Frame(0);  // the empty main script ends
        Messages();
    }

    // One frame that runs exactly `steps` fixed steps (fixed interval 20 ms).
    void Frame(int steps) {
        // The timers are reset first so that the step count depends on this frame's time alone,
        // not on what earlier frames left over.
        CTimeMgr::GetInstance().ResetFrameTimers();
        runner->Clock().AdvanceMs(steps * 20.0);
        runner->StepFrames(1);
    }

    // The notes written since the last call.
    std::vector<std::wstring> NewNotes() {
        std::vector<std::wstring> fresh(notes.begin() + static_cast<std::ptrdiff_t>(notesRead), notes.end());
        notesRead = notes.size();
        return fresh;
    }

    static ObjList Checkers() { return getObjsWithNType(NType::var_checker); }

    // Index into notes of the first entry not yet handed out. Set it to 0 whenever notes is
    // cleared, or NewNotes would start past the end.
    std::size_t notesRead = 0;
};

TEST_F(VarCheckerTest, CommandRunsAtCreationAndOnEachChangeOfTheValuesText) {
    struct Case {
        const char* name;
        std::vector<TokenPtr> valuesBeforeTheStep;
        std::vector<std::wstring> notes;
    };
    // What counts is the printed text at the moment of the step: 1.0000001 prints as 1.000000 and
    // is no change, and a value that went to 2 and back to 1 between two steps goes unseen.
    const Case cases[] = {
        {"Changed", {Int(2)}, {L"2.000000"}},
        {"SamePrintedText", {Float(1.0000001)}, {}},
        {"ChangedAndChangedBack", {Int(2), Int(1)}, {}},
        {"Text", {Str(L"ab")}, {L"ab"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        notesRead = 0;
        Start();
        EXPECT_EQ(Run(L"varChecker watch x note {}"), CommandResult::success);
        // The line run for the creation is queued, so it needs a frame, but no fixed step.
        Frame(0);
        EXPECT_THAT(NewNotes(), ElementsAre(L"1.000000"));
        for (const TokenPtr& value : c.valuesBeforeTheStep) SetUser(L"x", value, VNVarRange::DATA);
        Frame(1);
        EXPECT_EQ(NewNotes(), c.notes);
        Frame(1);
        EXPECT_THAT(NewNotes(), IsEmpty());
    }
}

TEST_F(VarCheckerTest, EveryFixedStepChecksOnce) {
    Start();
    double count = 0;
    // Gives a new number at each call, so every evaluation counts as a change and the notes number
    // the evaluations.
    CVarParserMgr::GetInstance().RegisterFunction(
        L"tdCount", [&count](const CVarParserMgr::Args&, Calc::VarParser&) { return Int(++count); });
    Run(L"varChecker watch \"tdCount()\" note {}");
    Frame(0);
    EXPECT_THAT(NewNotes(), ElementsAre(L"1.000000"));
    Frame(3);
    EXPECT_THAT(NewNotes(), ElementsAre(L"2.000000", L"3.000000", L"4.000000"));
    Frame(0);
    EXPECT_THAT(NewNotes(), IsEmpty());
    // One call at the creation and one for each of the three steps: filling {} in the command
    // reuses the value found and does not evaluate again.
    EXPECT_EQ(count, 4);
}

TEST_F(VarCheckerTest, OutsidePlayModeOnlyTheCreationRuns) {
    Start(Editor());
    Run(L"varChecker watch x note {}");
    // In the editor the creation's line has run by the time Run returns, with no frame in between.
    EXPECT_THAT(NewNotes(), ElementsAre(L"1.000000"));
    SetUser(L"x", Int(2), VNVarRange::DATA);
    Frame(2);
    EXPECT_THAT(NewNotes(), IsEmpty());
}

TEST_F(VarCheckerTest, CommandsThatAreNoFormatRunAsTheyAre) {
    Start();
    Run(L"varChecker plain x note changed");
    Run(L"varChecker broken x note {oops");
    Frame(0);
    EXPECT_THAT(NewNotes(), ElementsAre(L"changed", L"{oops"));
    // An unclosed brace makes the format fail; the line is then run as written, braces included.
    // The plain command has no field to fill and formats without a message.
    EXPECT_THAT(Messages(), ElementsAre(L"could not format: 'note {oops'"));
    SetUser(L"x", Int(2), VNVarRange::DATA);
    Frame(1);
    // Both checkers react in the same step, and the test does not rely on which comes first. The
    // format is tried again at each run, so its message returns too.
    EXPECT_THAT(NewNotes(), testing::UnorderedElementsAre(L"changed", L"{oops"));
    EXPECT_THAT(Messages(), ElementsAre(L"could not format: 'note {oops'"));
}

TEST_F(VarCheckerTest, RefusedLines) {
    Start();
    // An object of another type takes the name hero; the log of adding it is dropped so that the
    // first row sees its own message alone.
    ASSERT_TRUE(CObjMgr::GetInstance().AddToEntities(std::make_shared<NObj>(NType::cg, L"hero")));
    Messages();
    struct Case {
        const char* name;
        const wchar_t* line;
        CommandResult result;
        std::vector<std::wstring> log;
    };
    // The three refusals differ in what they answer: a name in use fails with a message, an empty
    // one fails silently, and a malformed one gives nothing_executed.
    const Case cases[] = {
        {"NameOfAnotherKind",
         L"varChecker hero x note {}",
         CommandResult::failed,
         {L"name:'hero' is being used by different ntype! (actual: cg) (search_range: var_checker)"}},
        {"EmptyName", L"varChecker \"\" x note {}", CommandResult::failed, {}},
        {"InvalidObjectName",
         L"varChecker 12ab x note {}",
         CommandResult::nothing_executed,
         {L"(AddToEntities) name:12ab is not a valid object name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run(c.line), c.result);
        EXPECT_EQ(Messages(), c.log);
    }
    EXPECT_THAT(Checkers(), IsEmpty());
}

TEST_F(VarCheckerTest, NothingIsMadeWithoutANameAnExpressionOrACommand) {
    Start();
    EXPECT_EQ(NVarChecker::Create(L"", L"x", L"note {}", 0), nullptr);
    EXPECT_EQ(NVarChecker::Create(L"w", L"", L"note {}", 0), nullptr);
    EXPECT_EQ(NVarChecker::Create(L"w", L"x", L"", 0), nullptr);
    EXPECT_THAT(Messages(), ElementsAre(L"NVarChecker: invalid input", L"NVarChecker: invalid input",
                                        L"NVarChecker: invalid input"));
    // A command queued by a refused creation would show up in this frame.
    Frame(0);
    EXPECT_THAT(NewNotes(), IsEmpty());
}

TEST_F(VarCheckerTest, ACheckerOfTheSameNameReplacesTheOldOne) {
    Start();
    EXPECT_EQ(Run(L"varChecker watch x note first {}"), CommandResult::success);
    // Kept so that its run state can still be read once the second line has replaced it.
    const auto first = getObjWithName(L"watch");
    EXPECT_EQ(Run(L"varChecker watch x note second {}"), CommandResult::success);
    EXPECT_EQ(first->getRunState(), NRunState::destroyed_in_gameplay);
    Frame(0);
    // The first one's line, queued as it was made, goes with it: the script removed it first.
    EXPECT_THAT(NewNotes(), ElementsAre(L"second 1.000000"));
    EXPECT_EQ(Checkers().size(), 1u);
    // One note for this change shows that the old checker no longer watches x.
    SetUser(L"x", Int(2), VNVarRange::DATA);
    Frame(1);
    EXPECT_THAT(NewNotes(), ElementsAre(L"second 2.000000"));
}

TEST_F(VarCheckerTest, ChangesUnderAnotherScreenSpaceShowWhenItsOwnIsBack) {
    Start();
    Run(L"varChecker watch x note {}");
    Frame(0);
    NewNotes();
    SysVars::ScreenSpaceInfo menu;
    menu.name = L"menu";
    // With menu on top, the checker's own screen space is no longer the current one, and the fixed
    // step passes it by.
    Sys().screenSpaceStack.pushCurVal().push_back(menu);
    SetUser(L"x", Int(2), VNVarRange::DATA);
    Frame(1);
    EXPECT_THAT(NewNotes(), IsEmpty());
    Sys().screenSpaceStack.pushCurVal().pop_back();
    // Two steps but one note: the first finds 2 against the remembered 1, the second finds nothing
    // new.
    Frame(2);
    EXPECT_THAT(NewNotes(), ElementsAre(L"2.000000"));
}

TEST_F(VarCheckerTest, SavedCheckerRunsAgainWhenTheValueMovedSinceTheSave) {
    Start();
    Run(L"varChecker watch x note {}");
    Frame(0);
    NewNotes();
    pugi::xml_document doc;
    pugi::xml_node top = doc;
    ASSERT_TRUE(CObjMgr::GetInstance().SaveToData(top));
    const pugi::xml_node obj = doc.child("Entities").child("obj").child("children").child("obj");
    EXPECT_STREQ(obj.attribute("name").as_string(), "watch");
    EXPECT_EQ(obj.attribute("nType").as_int(), 22);
    EXPECT_TRUE(obj.child("components").child("CNode"));
    EXPECT_TRUE(obj.child("obj_properties"));
    const std::vector<std::string> attributes = AttributeTexts(obj.child("properties"));
    EXPECT_THAT(attributes, ElementsAre("_check_var_equation=x", "_check_var_previous_value=1.000000",
                                        "_command_on_var_update=note {}"));

    // Moving x between save and load makes the saved previous value, 1.000000, differ from the
    // present one.
    SetUser(L"x", Int(2), VNVarRange::DATA);
    CObjMgr::GetInstance().RemoveEntities();
    EXPECT_TRUE(CObjMgr::GetInstance().CreateFromData(doc));
    Frame(0);
    EXPECT_THAT(NewNotes(), ElementsAre(L"2.000000"));
    Frame(1);
    // The second note is no repeat of the creation's line: the loaded previous value is still
    // 1.000000, so the first step sees a change to 2.000000.
    EXPECT_THAT(NewNotes(), ElementsAre(L"2.000000"));
    EXPECT_EQ(Checkers().size(), 1u);
}

// A checker whose expression fails (it reads a box that is gone) says so once, in a block
// whose source is the checker, not once a fixed step; when the expression has given a value
// again, its next failure is said once more. Whether it fails from its making or later.
TEST_F(VarCheckerTest, AFailingExpressionIsReportedOnceUntilItGivesAValueAgain) {
    // The text box needs a real font file, so the test is skipped where none is installed.
    if (const std::string why = MissingTestFont(TestFont::dejaVuSansMono); !why.empty()) GTEST_SKIP() << why;
    project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
    // One fixed step per frame, so a failure that was reported at each step would get as many
    // chances to show as there are steps.
    const auto steps = [this](int count) {
        for (int i = 0; i < count; ++i) Frame(1);
    };
    const struct {
        const char* name;
        bool boxAtTheMaking;
    } cases[] = {{"fails once the box goes", true}, {"fails from its making", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        notesRead = 0;
        Start();
        // Belongs to the current runner, so it is bound after Start has made a new one for this
        // case.
        const std::vector<std::string>& blocks = runner->Host().errorBoxes;
        if (c.boxAtTheMaking) Run(L"textbox box 0 0 0 100 40 mono.ttf 20");
        // The raw string needs its x delimiter because the text itself holds a bracket followed by
        // a quote, which would end a plain one.
        Run(LR"x(varChecker blipper "tdText(\"box\")" note blip {})x");
        steps(2);
        Run(L"fadeout box 0");
        steps(60);
        ASSERT_EQ(blocks.size(), 1u) << testing::PrintToString(blocks);
        EXPECT_THAT(blocks[0], testing::HasSubstr(R"(invalid calc expression: tdText("box"))"));
        EXPECT_THAT(blocks[0], testing::HasSubstr(R"(cur parse line: tdText("box"))"));
        EXPECT_THAT(blocks[0], testing::HasSubstr("\nsource: obj: 'blipper'\n"));
        // A failed expression still counts as a value, printed as invalid, so the command runs for
        // it.
        EXPECT_EQ(NewNotes().back(), L"blip invalid");

        // With the box back the expression gives a value, which makes the next failure count as
        // new: two blocks in all after another 60 steps.
        Run(L"textbox box 0 0 0 100 40 mono.ttf 20");
        steps(2);
        Run(L"fadeout box 0");
        steps(60);
        EXPECT_EQ(blocks.size(), 2u) << testing::PrintToString(blocks);
    }
}

}  // namespace
}  // namespace tdl::test
