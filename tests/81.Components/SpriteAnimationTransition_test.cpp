/*
 * Checks the timed change from one picture to another: its blending, the starts that are refused
 * or take effect at once, the script line that waits for it, and its saving and loading.
 * StartImageTransition is called with a destination, an optional rule image, a duration and a sync
 * flag; scene steps of 100 ms then carry it to its end, where the destination replaces the old
 * picture. A synced start also holds the parser, which has to be released however the transition
 * ends. The save tests write the component to XML text and build a second component from it.
 */
#include <pugixml.hpp>

#include <sstream>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "SpriteAnimationTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// The log line that shows a synced transition letting go of the parser. The tests expect it after
// a normal end as well as after an early one.
constexpr const wchar_t* kRelease = L"[CTweenCtrl::Release] releasing unfinished parser state sync";

// Starts each test with a.png on screen, because a transition needs a current picture to blend
// from and to compare sizes with.
class SpriteAnimationTransitionTest : public SpriteAnimationTest {
protected:
    void SetUp() override {
        SpriteAnimationTest::SetUp();
        ASSERT_TRUE(Anim().loadTextureFromFile(L"a.png"));
        // Reading the log also empties it, so later calls see only what the test itself caused.
        Logged();
    }
    bool Running() { return Anim().IsImageTransitionRunning(); }

    // A script whose first line starts a 300 ms transition to "b.png" through the probe
    // command, with the sync mark, and whose next line sets "done".
    void RunSyncTransition() {
        // The callback takes the sync flag from the parser, which is in TRY_WAIT_CMDFIN while it
        // runs a line with the sync mark. After a synced start the state must be WAIT_CMDFIN,
        // which keeps the next line from running.
        runner->AddCommand(L"transition", [this](const ParseInfo&) {
            const bool sync = runner->MainParser().getParserState() == ParserState::TRY_WAIT_CMDFIN;
            EXPECT_TRUE(Anim().StartImageTransition(L"b.png", L"", 300, sync));
            return CommandResult::success;
        });
        Run(".transition\nvar done = 1\n");
        Step(1);
        ASSERT_EQ(runner->MainParser().getParserState(), ParserState::WAIT_CMDFIN);
    }
    // Lets the scene run on before reading the variable, so it moves time forward and belongs
    // after checks on the current state.
    bool ScriptEnded() {
        runner->RunUntilIdle(4);
        return runner->Var(L"done") == L"1";
    }
};

TEST_F(SpriteAnimationTransitionTest, ATransitionBlendsTowardsItsImageAndThenShowsIt) {
    ASSERT_TRUE(Anim().StartImageTransition(L"b.png", L"", 300, false));
    EXPECT_TRUE(Running());
    EXPECT_EQ(Shown(), Image(L"a.png"));
    EXPECT_EQ(Anim().GetNextTransitionTextureInfo()->texture->getFilepath().GetText(), Image(L"b.png"));
    Step(1);
    // One step is 100 of 300 ms, a third of the way. The two further steps reach 300 ms and end
    // the transition.
    EXPECT_FLOAT_EQ(Anim().GetTimePassedFraction(), 1.f / 3.f);
    Step(2);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Shown(), Image(L"b.png"));
    EXPECT_FALSE(Anim().HasAnimation());
}

TEST_F(SpriteAnimationTransitionTest, StartsThatChangeAtOnceOrNotAtAll) {
    // The rows run in order on one component and build on each other: the second leaves c.png on
    // screen, and the later rows expect it to be still there. Moving a row changes what the others
    // must show. A true answer does not mean a running transition, since the change may be made at
    // once or not be needed.
    const struct Case {
        const char* name;
        const wchar_t* dest;
        int duration;
        bool gameplay;
        bool answer;
        const wchar_t* shown;
        const wchar_t* message;  // empty: none
    } cases[] = {
        {"duration 0 switches at once", L"b.png", 0, true, true, L"b.png", L""},
        {"outside play mode at once", L"c.png", 300, false, true, L"c.png", L""},
        {"negative duration", L"a.png", -1, true, false, L"c.png",
         L"CSpriteAnimationCtrl::StartImageTransition. duration < 0"},
        {"the image shown", L"c.png", 300, true, true, L"c.png", L""},
        {"a missing image", L"gone.png", 300, true, false, L"c.png",
         L"CSpriteAnimationCtrl::StartImageTransition. 'gone.png' doesn't exist."},
        {"another size", L"wide.png", 300, true, false, L"c.png",
         L"CSpriteAnimationCtrl::StartImageTransition. texture sizes not equal. current:(2,2), new:(4,2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The mode is switched only around the start itself and set back before the checks.
        CoreHelper::CoreVars().gameplaymode = c.gameplay;
        EXPECT_EQ(Anim().StartImageTransition(c.dest, L"", c.duration, false), c.answer);
        CoreHelper::CoreVars().gameplaymode = true;
        EXPECT_FALSE(Running());
        EXPECT_FALSE(Anim().HasAnimation());
        EXPECT_EQ(Shown(), Image(c.shown));
        // The log is read for each row, even one that expects no message, so that its lines do not
        // carry over into the next row.
        const auto log = Logged();
        if (*c.message) EXPECT_THAT(log, Contains(c.message));
    }
}

// Every check comes before the first change: a transition that cannot start leaves the
// picture, a running animation and a missing rule image's transition as they were.
TEST_F(SpriteAnimationTransitionTest, AFailedStartChangesNothing) {
    // The destination exists and only the rule image is missing, so the start must look at both
    // before it changes anything.
    EXPECT_FALSE(Anim().StartImageTransition(L"b.png", L"gone.png", 300, false));
    EXPECT_THAT(Logged(), Contains(L"CSpriteAnimationCtrl::StartImageTransition. 'gone.png' doesn't exist."));
    EXPECT_FALSE(Running());
    // 400 ms is longer than the 300 ms asked for, so a transition begun by mistake would have
    // ended by now and would show b.png.
    Step(4);
    EXPECT_EQ(Shown(), Image(L"a.png"));

    Define(L"pair", 0, {L"1", L"a.png", L"100", L"b.png", L"100"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"pair"));
    EXPECT_FALSE(Anim().StartImageTransition(L"wide.png", L"", 300, false));
    EXPECT_EQ(Anim().GetAnimName(), L"pair");
    EXPECT_EQ(Anim()._data.anim_vec.size(), 2u);
    // The animation must still be running after the refused start: 100 ms takes it from a.png to
    // b.png.
    Step(1);
    EXPECT_EQ(Shown(), Image(L"b.png"));
}

TEST_F(SpriteAnimationTransitionTest, ARuleImageIsHeldForTheRenderer) {
    ASSERT_TRUE(Anim().StartImageTransition(L"b.png", L"c.png", 300, false));
    ASSERT_TRUE(Anim().GetAlphaTransitionTexture());
    EXPECT_EQ(Anim().GetAlphaTransitionTexture()->getFilepath().GetText(), Image(L"c.png"));
}

TEST_F(SpriteAnimationTransitionTest, AnAnimationChangesToItsFirstPictureAndSheetCell) {
    project.Write("Data/Images/cells.png", Png8(4, 4, 4, std::vector<std::uint8_t>(64, 30)));
    Define(L"cells", 2, {L"1", L"cells.png", L"2", L"2", L"1", L"0", L"horizontal", L"2", L"100"});
    ASSERT_TRUE(Anim().StartImageTransition(L"cells", L"", 300, false));
    const auto next = Anim().GetNextTransitionTextureInfo();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->texture->getFilepath().GetText(), Image(L"cells.png"));
    // The region is given in fractions of the texture: half of a 4 × 4 sheet is 2 pixels, so the
    // cell is 2 × 2 like the a.png it replaces. The whole sheet would differ in size from the
    // current picture.
    EXPECT_EQ(next->texture_region, (CoreMath::Rect<float>(0.5f, 0.5f, 0.5f, 0.5f)));
    // Three steps complete the 300 ms. Only then does the component take on the animation's name
    // and its two frames.
    Step(3);
    EXPECT_EQ(Anim().GetAnimName(), L"cells");
    EXPECT_EQ(Anim()._data.anim_vec.size(), 2u);
}

TEST_F(SpriteAnimationTransitionTest, ASyncLineGoesOnAtTheEnd) {
    // This already plays one frame, the one in which the transition starts.
    RunSyncTransition();
    Step(1);
    EXPECT_FALSE(runner->Var(L"done"));
    Step(2);
    EXPECT_TRUE(ScriptEnded());
    EXPECT_THAT(Logged(), Contains(kRelease));
}

// A transition that can no longer end lets its line go: frames emptied by a plain image or
// by a picture set directly, or the object's death.
enum class Ending { plainImage, pictureSet, objectDies };

// Runs one test body for each way a waiting transition can be cut short.
class SyncEndingTest : public SpriteAnimationTransitionTest, public testing::WithParamInterface<Ending> {};

TEST_P(SyncEndingTest, ASyncLineGoesOnWhenTheTransitionCanNoLongerEnd) {
    RunSyncTransition();
    switch (GetParam()) {
        case Ending::plainImage: EXPECT_TRUE(Anim().loadTextureFromFile(L"c.png")); break;
        case Ending::pictureSet: Anim().SetTexture(nullptr, {}); break;
        case Ending::objectDies: EXPECT_TRUE(obj->Destroy()); break;
    }
    // No frame is played between the ending and this check, so the release has to happen within
    // the call that ends the transition and not in a later update.
    EXPECT_THAT(Logged(), Contains(kRelease));
    EXPECT_TRUE(ScriptEnded());
}

// The names are picked by the enum's number, so their order must follow that of Ending, and a new
// value needs a name here. GoogleTest accepts only letters, digits and underscores in such names.
std::string EndingName(const testing::TestParamInfo<Ending>& info) {
    const char* const names[] = {"PlainImage", "PictureSet", "ObjectDies"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Endings, SyncEndingTest,
                         testing::Values(Ending::plainImage, Ending::pictureSet, Ending::objectDies), EndingName);

// Writes the component below a "components" element and returns the XML unindented and without a
// declaration, so the tests can search it for exact pieces.
std::string Saved(const CSpriteAnimationCtrl& component) {
    pugi::xml_document doc;
    pugi::xml_node components = doc.append_child("components");
    component.SaveToData(components);
    std::ostringstream text;
    doc.save(text, "", pugi::format_raw | pugi::format_no_declaration);
    return text.str();
}

// Expects a wrapping element around the component's own, as Saved writes it: the first first_child
// is the wrapper, the second the component. The result is null when the component refuses the
// data.
std::unique_ptr<CSpriteAnimationCtrl> Loaded(const std::string& xml) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(xml.c_str()));
    return CSpriteAnimationCtrl::CreateFromData(doc.first_child().first_child());
}

TEST_F(SpriteAnimationTransitionTest, ASavedTransitionResumesInWholeMilliseconds) {
    ASSERT_TRUE(Anim().StartImageTransition(L"b.png", L"c.png", 300, false));
    // The fraction shows where rounding takes place: the save keeps 150.75, and the loaded
    // component continues from 150.
    Anim()._data.frame_passed_ms = 150.75f;
    const std::string xml = Saved(Anim());
    // Matching whole pieces of text fixes the names and the order of the attributes as well as
    // their values.
    EXPECT_THAT(xml, HasSubstr(R"(<CSpriteAnimationCtrl anim_name="a.png" frame_idx="0" frame_passed_ms="150.75" )"
                               R"(frame_duration_ms="300" )"));
    EXPECT_THAT(xml,
                HasSubstr(R"(<ImageTransitionInfo _is_image_transition="true" dest_texture_name_in_images="b.png" )"
                          R"(alpha_texture_name_in_images="c.png" sync_cmd="false" src_script_idx="0"/>)"));
    const auto loaded = Loaded(xml);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsImageTransitionRunning());
    EXPECT_EQ(loaded->_data.frame_passed_ms, 150.f);
    EXPECT_EQ(loaded->_data.frame_duration_ms, 300);
    EXPECT_EQ(loaded->GetNextTransitionTextureInfo()->texture->getFilepath().GetText(), Image(L"b.png"));
    ASSERT_TRUE(loaded->GetAlphaTransitionTexture());
}

TEST_F(SpriteAnimationTransitionTest, AnimationsAreSavedByNameAndLoadedAtTheirFrame) {
    Define(L"pair", 0, {L"1", L"a.png", L"100", L"b.png", L"100"});
    ASSERT_TRUE(Anim().loadTextureFromFile(L"pair"));
    Step(1);
    // The definition of "pair" is still registered here, so the saved name is enough to find the
    // frames again, and the saved index selects b.png.
    const auto loaded = Loaded(Saved(Anim()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetAnimName(), L"pair");
    EXPECT_EQ(loaded->_data.frame_idx, 1);
    EXPECT_EQ(loaded->GetCurrentTextureInfo()->texture->getFilepath().GetText(), Image(L"b.png"));
}

// Each row stops at a different check, and the expected text is the source text of the condition
// that failed. A null result alone would not tell which check refused the data.
TEST_F(SpriteAnimationTransitionTest, BrokenSavesAreRefusedWithTheirChecks) {
    const struct Case {
        const char* name;
        std::string xml;
        std::string check;
    } cases[] = {
        {"another element", R"(<c><CMask/></c>)", R"(tstring(component_node.name()) == L"CSpriteAnimationCtrl")"},
        {"a missing image",
         R"(<c><CSpriteAnimationCtrl anim_name="gone.png"><ImageTransitionInfo/></CSpriteAnimationCtrl></c>)",
         R"(component->loadTextureFromFile(component_node.attribute(L"anim_name").as_string()))"},
        {"no transition element", R"(<c><CSpriteAnimationCtrl anim_name="a.png"/></c>)", "ImageTransitionInfo_node"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Loaded(c.xml));
        EXPECT_THAT(runner->FailedChecks(), Contains(HasSubstr("FAILED CHECK: " + c.check)));
    }
}

}  // namespace
}  // namespace tdl::test
