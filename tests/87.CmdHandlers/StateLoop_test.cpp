/*
 * Checks a loop object that runs one script for the parent "hero", sending it to the bookmark of
 * the current state. Most tests add a loop to the object manager, step frames, and then look at
 * the names the script noted and at the parser found under the custom id "hero". The parser
 * appears, moves, pauses and goes away during frame steps, so a change to the loop is checked
 * after StepFrames and not directly after the call. Saving and loading work on an XML node with no
 * frame run.
 */
#include <pugixml.hpp>

#include <algorithm>

#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "81.Components/Playable/CPlayable.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "VarCommandTest.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::IsEmpty;

// State loops made as the stateLoop command makes them, for the parent "hero", on a script
// whose bookmarks st_idle and st_walk each note their name, wait and end.
class StateLoopTest : public VarCommandTest {
protected:
    void SetUp() override {
        // Each bookmark notes once and then waits, so over a few frames a second note means that
        // the script was sent to a bookmark again.
        Script("loop.txt",
               "bookmark st_idle\nnote idle\ndelay 1000\nscript_fin\n"
               "bookmark st_walk\nnote walk\ndelay 1000\nscript_fin\n");
        VarCommandTest::SetUp();
        Preload(L"loop.txt");
    }

    // The bookmark is the prefix and the state joined: "st_" and "idle" give st_idle. A failed add
    // is only EXPECTed because ASSERT needs a function that returns void.
    std::shared_ptr<NStateLoop> Make(const wchar_t* state) {
        auto loop = NStateLoop::Create(L"hero_loop", L"hero", L"loop.txt", L"st_", state);
        EXPECT_TRUE(CObjMgr::GetInstance().AddToEntities(loop));
        return loop;
    }
    static Parser* LoopParser() { return Mgr().GetParserByCustomId(L"hero"); }
    // False also when there is no parser, so a test of pausing first has to see it true.
    static bool AllowParse() { return LoopParser() && LoopParser()->run_info.allow_parse.getCurVal(true); }
};

TEST_F(StateLoopTest, TheFirstFixedStepStartsTheScriptAtTheStatesBookmark) {
    Make(L"idle");
    EXPECT_FALSE(LoopParser()) << "creating a loop starts nothing";
    runner->StepFrames(3);
    EXPECT_THAT(notes, Contains(L"idle"));
    EXPECT_TRUE(AllowParse());
}

TEST_F(StateLoopTest, AStateChangeSendsTheScriptToTheNewBookmark) {
    const auto loop = Make(L"idle");
    runner->StepFrames(3);
    notes.clear();
    EXPECT_TRUE(loop->SetState(L"idle"));
    runner->StepFrames(3);
    EXPECT_THAT(notes, IsEmpty()) << "the same state moves nothing";
    // The quotes are taken off before the state is kept, so the bookmark is st_walk.
    EXPECT_TRUE(loop->SetState(L"\"walk\""));
    runner->StepFrames(3);
    EXPECT_THAT(notes, testing::ElementsAre(L"walk"));
    EXPECT_EQ(loop->GetState().state, L"walk");
}

TEST_F(StateLoopTest, AnEndedScriptStartsAgainAtTheCurrentState) {
    Make(L"idle");
    runner->StepFrames(3);
    // These 90 frames outlast the delay once: two notes in all, and no third start yet.
    runner->StepFrames(90);
    EXPECT_EQ(std::count(notes.begin(), notes.end(), L"idle"), 2);
}

TEST_F(StateLoopTest, TheScriptPausesWhileTheLoopIsNotActive) {
    const auto loop = Make(L"idle");
    runner->StepFrames(3);
    ASSERT_TRUE(AllowParse());
    CPlayable& playable = loop->GetState().GetComponent<CPlayable>();
    playable.SetPlayState(PlayState::paused, false);
    runner->StepFrames(3);
    EXPECT_FALSE(AllowParse());
    EXPECT_FALSE(loop->SetState(L"walk")) << "refused while not active";
    EXPECT_EQ(loop->GetState().state, L"idle");
    playable.SetPlayState(PlayState::playing, false);
    runner->StepFrames(3);
    EXPECT_TRUE(AllowParse());

    // The play state stays playing here; another screen space on top of the stack is enough to
    // pause the script.
    Sys().screenSpaceStack.pushCurVal().push_back({L"menu", 0, false, L""});
    runner->StepFrames(3);
    EXPECT_FALSE(AllowParse());
    Sys().screenSpaceStack.pushCurVal().pop_back();
    runner->StepFrames(3);
    EXPECT_TRUE(AllowParse());
}

TEST_F(StateLoopTest, DestroyingTheLoopEndsItsScript) {
    Make(L"idle");
    runner->StepFrames(3);
    ASSERT_TRUE(LoopParser());
    getObjWithName(L"hero_loop")->Destroy();
    runner->StepFrames(3);
    EXPECT_FALSE(LoopParser());
}

// The state is a bookmark's name as it stands: a blank, a quote or braces in it are never
// read again as separate tokens or as an expression.
TEST_F(StateLoopTest, AStateIsTakenAsOneWordNeverExpandedAgain) {
    // Were the state read again, {{v}} would become idle and "idle walk" would split, and either
    // could reach st_idle and leave a note.
    SetUser(L"v", Str(L"idle"), VNVarRange::DATA);
    struct Case {
        const char* name;
        const wchar_t* state;
        std::wstring message;
    };
    const Case cases[] = {
        {"Blank", L"idle walk",
         L"[warp_to_bookmark] bookmark: 'st_idle walk' does not exist. \nscript will be in invalid state."},
        {"Braces", L"{{v}}",
         L"[warp_to_bookmark] bookmark: 'st_{{v}}' does not exist. \nscript will be in invalid state."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        notes.clear();
        Make(c.state);
        runner->StepFrames(3);
        EXPECT_THAT(notes, IsEmpty());
        EXPECT_THAT(Messages(), Contains(c.message));
        // The name hero_loop and the parser id hero are used again by the next case, so this loop
        // has to be gone first.
        getObjWithName(L"hero_loop")->Destroy();
        runner->StepFrames(1);
    }
}

TEST_F(StateLoopTest, SaveAndLoadKeepTheFourFieldsAndStartNothing) {
    const auto loop = Make(L"walk");
    pugi::xml_document doc;
    pugi::xml_node parent = doc.append_child("children");
    ASSERT_TRUE(loop->SaveObjToDataDFS(parent));
    auto loaded = NStateLoop::CreateFromData(parent.child("obj"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState().parent_name, L"hero");
    EXPECT_EQ(loaded->GetState().loop_cmd_filepath, L"loop.txt");
    EXPECT_EQ(loaded->GetState().loop_cmd_bookmark_prefix, L"st_");
    EXPECT_EQ(loaded->GetState().state, L"walk");
    EXPECT_FALSE(LoopParser());

    // Without its properties node the object still loads, with empty texts in the fields.
    parent.child("obj").remove_child("properties");
    loaded = NStateLoop::CreateFromData(parent.child("obj"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetState().parent_name, L"");
    EXPECT_EQ(loaded->GetState().state, L"");
}

}  // namespace
}  // namespace tdl::test
