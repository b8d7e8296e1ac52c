#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "87.CmdHandlers/MovieTest.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/CommandMgr/Commands/Command.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "Platform/Media/Image.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::IsEmpty;

// Adds saving, loading and single commands to the movie fixture. A test needs an engine from Run
// or Begin before it calls these helpers, since they work on the global managers.
class MovieSaveTest : public MovieTest {
protected:
    void TearDown() override {
        CoreHelper::SetMainParserLineStandIn(std::nullopt);
        MovieTest::TearDown();
    }
    // Each call appends a new slot element to the same document. The returned node is a handle
    // into that tree, so edits made through it are what a later Load reads.
    pugi::xml_node Save() {
        pugi::xml_node slot = saved.append_child("slot");
        EXPECT_TRUE(CObjMgr::GetInstance().SaveToData(slot));
        return slot;
    }
    // Finds the saved element of m1 among the children of the root object. The name is compared as
    // a std::string, by content and not by pointer.
    static pugi::xml_node MovieElement(const pugi::xml_node& slot) {
        for (const pugi::xml_node obj : slot.child("Entities").child("obj").child("children").children()) {
            if (obj.attribute("name").as_string() == std::string("m1")) return obj;
        }
        // A null node: pugixml lets child and attribute be called on it and gives empty values, so
        // a missing movie fails the expectations without a crash.
        return {};
    }
    static bool Load(const pugi::xml_node& slot) { return CObjMgr::GetInstance().CreateFromData(slot); }
    // Runs a command line outside any script, at the line the test stands in.
    static CommandResult RunCommand(std::shared_ptr<NCommand> CommandTable::*command, const wchar_t* text) {
        // The command is picked by a pointer to a member of the command table, and the second half
        // of the returned pair is its result.
        ParseInfo info(text);
        info.parse_type = ParseType::other_source;
        return (CCommandMgr::GetInstance().Commands()->*command)->try_ExecuteCommand(info).second;
    }

    // Owns every node that Save hands out, so it has to outlive them; as a member it lasts for the
    // whole test.
    pugi::xml_document saved;
};

TEST_F(MovieSaveTest, EveryPropertyComesBackAndThePlayStateIsKept) {
    Run("movie m1 intro.mpg 0 0 1 repeat\nmovieChromakey m1 #00FF00 0.4 0.1 0.2 true\nmovieFinishType m1 1\n"
        "movie m2 other.mpg 0 0 1 repeat\npause m2\n");
    const pugi::xml_node slot = Save();
    const pugi::xml_node properties = MovieElement(slot).child("properties");
    EXPECT_STREQ(properties.attribute("playFilename").as_string(), "/movies/intro.mpg");
    EXPECT_TRUE(properties.attribute("repeat").as_bool());
    EXPECT_TRUE(properties.attribute("chromakey_use").as_bool());
    EXPECT_TRUE(properties.attribute("chromakey_debug").as_bool());
    // Channels are saved on the 0 to 255 scale, so the green of #00FF00 reads 255 and not 1.
    EXPECT_EQ(properties.child("chromakey").attribute("g").as_float(), 255.f);
    EXPECT_FLOAT_EQ(properties.attribute("similarity").as_float(), 0.4f);
    EXPECT_FLOAT_EQ(properties.attribute("smoothness").as_float(), 0.1f);
    EXPECT_FLOAT_EQ(properties.attribute("spill").as_float(), 0.2f);
    EXPECT_EQ(properties.attribute("on_finish_display_type").as_int(), 1);

    ASSERT_TRUE(Load(slot));
    Step(2);
    NMovie* loaded = Movie(L"m1");
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->IsRepeating());
    const sMovie& state = loaded->GetState();
    EXPECT_TRUE(state.chromakey.use && state.chromakey.debug);
    // The command gave six hex digits; the colour comes back with full alpha.
    EXPECT_EQ(state.chromakey.colour, (CoreMath::Colour{0, 255, 0, 255}));
    EXPECT_FLOAT_EQ(state.chromakey.spill, 0.2f);
    EXPECT_EQ(state.on_finish_display_type, 1);
    EXPECT_EQ(StateOf(L"m1"), PlayState::playing);
    // The play state is held twice, in the object's component and in the video buffer, and the two
    // must agree after a load.
    EXPECT_EQ(loaded->GetMovie()->GetPlayState(), PlayState::playing);
    EXPECT_EQ(StateOf(L"m2"), PlayState::paused);
    EXPECT_EQ(Movie(L"m2")->GetMovie()->GetPlayState(), PlayState::paused);
}

TEST_F(MovieSaveTest, AMovieWhoseFileIsGoneDrawsNothingAndEndsAWait) {
    Run("movie m1 intro.mpg 0 0 1 repeat\n");
    const pugi::xml_node slot = Save();
    // Written in the form a save uses, lower case under /movies/, but naming a file the project
    // does not have.
    MovieElement(slot).child("properties").attribute("playFilename").set_value("/movies/gone.mpg");
    ASSERT_TRUE(Load(slot));
    runner->Log();
    Step(1);
    NMovie* loaded = Movie(L"m1");
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->GetMovie()->IsOpen());
    // The wait is set on the parser directly. One 40 ms frame is far too short for intro.mpg's 10
    // pictures, so a wait that ends in it did not end by playing through.
    std::ignore = CParserMgr::GetInstance().MainParser()->setParserState(ParserState::WAIT_MOVIEFIN);
    Step(1);
    EXPECT_NE(MainState(), ParserState::WAIT_MOVIEFIN);
}

TEST_F(MovieSaveTest, AnElementWithoutPropertiesLoadsAMovieThatShowsNothing) {
    Run("movie m1 intro.mpg 0 0 1\n");
    const pugi::xml_node slot = Save();
    pugi::xml_node element = MovieElement(slot);
    element.remove_child("properties");
    ASSERT_TRUE(Load(slot));
    Step(2);
    ASSERT_TRUE(Movie(L"m1"));
    EXPECT_FALSE(Movie(L"m1")->GetMovie()->IsOpen());
    EXPECT_EQ(Movie(L"m1")->GetState().on_finish_display_type, 0);
}

TEST_F(MovieSaveTest, OutsidePlayModeMovingBackOverSetMovieShowsTheEarlierFile) {
    Begin();
    // Set after Begin, whose default options ask for play mode.
    CoreHelper::CoreVars().gameplaymode = false;
    CoreHelper::SetMainParserLineStandIn(1);
    ASSERT_EQ(RunCommand(&CommandTable::movie, L"movie m1 intro.mpg 0 0 1"), CommandResult::success);
    CoreHelper::SetMainParserLineStandIn(2);
    ASSERT_EQ(RunCommand(&CommandTable::setMovie, L"setMovie m1 other.mpg"), CommandResult::success);
    Step(1);
    ASSERT_EQ(Movie(L"m1")->GetMovie()->getFilepath(), NFilepath(L"Movies/other.mpg"));
    // The object's next update at the earlier line.
    CoreHelper::SetMainParserLineStandIn(1);
    // Update is called directly, without a step or a drawing, so the return to the earlier file is
    // shown to happen in the update itself.
    Movie(L"m1")->Update();
    EXPECT_EQ(Movie(L"m1")->getPlayFilepath(), NFilepath(L"Movies/intro.mpg"));
    EXPECT_EQ(Movie(L"m1")->GetMovie()->getFilepath(), NFilepath(L"Movies/intro.mpg"));
    CoreHelper::CoreVars().gameplaymode = true;
}

// Outside play mode a destroyed movie is only paused: moving back before its destruction
// brings it back, and it plays on where it stopped.
TEST_F(MovieSaveTest, DestroyedOutsidePlayModeAMovieIsPausedAndGoesOnWhereItStopped) {
    Begin();
    CoreHelper::CoreVars().gameplaymode = false;
    CoreHelper::SetMainParserLineStandIn(1);
    ASSERT_EQ(RunCommand(&CommandTable::movie, L"movie m1 intro.mpg 0 0 1"), CommandResult::success);
    constexpr int kPlayedFrames = 4;
    Step(kPlayedFrames);
    CoreHelper::SetMainParserLineStandIn(3);
    // Holding the shared pointer keeps the object, and the buffer taken from it below, reachable
    // after Destroy.
    const std::shared_ptr<NObj> movie = getObjWithName(L"m1");
    ASSERT_TRUE(movie && movie->Destroy());
    VideoBuffer* buffer = dynamic_cast<NMovie&>(*movie).GetMovie();
    EXPECT_EQ(buffer->GetPlayState(), PlayState::paused);
    Step(2);
    EXPECT_EQ(buffer->GetPlayState(), PlayState::paused);

    CoreHelper::SetMainParserLineStandIn(2);
    Step(1);
    EXPECT_EQ(movie->getRunState(), NRunState::alive);
    EXPECT_EQ(buffer->GetPlayState(), PlayState::playing);
    // intro.mpg holds 10 pictures of one frame each: what is left of it ends it.
    constexpr int kPictures = 10;
    int frames = 1;
    // The bound of 20 frames makes a movie that never finishes fail the check below instead of
    // looping forever.
    while (buffer->GetPlayState() != PlayState::finished && frames < 2 * kPictures) {
        Step(1);
        ++frames;
    }
    EXPECT_EQ(buffer->GetPlayState(), PlayState::finished);
    // With 4 of 10 pictures played, at most 10 - 4 + 1 = 7 frames may pass; a movie restarted from
    // its first picture would need more.
    EXPECT_LE(frames, kPictures - kPlayedFrames + 1);
    CoreHelper::CoreVars().gameplaymode = true;
}

// A save draws the frame again for its picture, inside the frame already drawn: that drawing
// must neither move the movie on nor be taken for a slow decode that turns its pictures off.
TEST_F(MovieSaveTest, ASaveWithOrWithoutAPictureLeavesAPlayingMovieAsItWas) {
    project.Write("Data/Movies/grey.mpg", NumberedGreyFrames(50));
    const char* movie = "movie m1 grey.mpg 0 0 1 repeat\n";
    struct Case {
        const char* name;
        std::string script;
        bool byKey;  // the save is a key's command, pressed once the movie plays
    } const cases[] = {
        {"save without a picture", std::string(movie) + "wait 200\nsave 1\nwait 5000\n", false},
        {"save with a picture", std::string(movie) + "wait 200\nsave 1 16 12\nwait 5000\n", false},
        {"quickSave from a key", "keyDown q quickSave 16 12\n" + std::string(movie) + "wait 5000\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string slot = c.byKey ? "SaveData/saveslot0.mcdat" : "SaveData/saveslot1.mcdat";
        // Removes a file left by an earlier case, so that its existence below proves this case
        // saved.
        project.Remove(slot, TempProject::Where::write);
        Begin().Host().frame = platform::Image::Zeroed(platform::PixelFormat::RGBA8, 16, 16);
        // Keeps the engine just begun, since a new one would lose the host frame set above. The 8
        // frames last 320 ms, which carries the script past its wait of 200 ms to the save, and
        // the wait of 5000 ms then keeps it from ending.
        Run(c.script, 8, true);
        if (c.byKey) {
            runner->Host().Input().Queue(InputReport::EngineKey(L"q", false));
            Step(1);
            runner->Host().Input().Queue(InputReport::EngineKey(L"q", true));
            Step(1);
        }
        ASSERT_TRUE(project.Exists(slot, TempProject::Where::write)) << "saved";
        // Each frame of 40 ms shows the movie's next picture of 25 a second, each a grey of its own.
        std::vector<int> shown;
        for (int frame = 0; frame < 5; ++frame) {
            Step(1);
            // The first channel of the pixel at (8, 8), four bytes to a pixel; one channel is
            // enough for a grey.
            shown.push_back(gl->ReadPixels()->Row(8)[8 * 4]);
        }
        // Neighbouring frames are compared, not exact greys, so the check does not depend on which
        // picture the save fell on; a frozen movie would repeat a value.
        for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << "after frame " << i;
        EXPECT_EQ(Movie(L"m1")->GetMovie()->GetPlayState(), PlayState::playing);
        EXPECT_THAT(runner->Host().errorBoxes, IsEmpty());
    }
}

}  // namespace
}  // namespace tdl::test
