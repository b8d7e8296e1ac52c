#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/MovieTest.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr std::int32_t kReturn = 13;

// `wait movieFin` lets its parser go on once a movie is over, however the movie got there.
TEST_F(MovieTest, AMovieWaitEndsWhenAMovieIsOver) {
    struct Case {
        const char* name;
        std::string script;
        int heldFrames;  // frames the wait still holds
        std::function<void()> between;
        int releasedBy;  // frames after which it was let go
    };
    const Case cases[] = {
        {"the movie's end", "movie m1 other.mpg 0 0 1\nwait movieFin\nnote after\n", 3, {}, 8},
        {"the end, once a running volume tween is done",
         "movie m1 other.mpg 0 0 1\nvolume m1 0% 1000\nwait movieFin\nnote after\n",
         12,
         {},
         20},
        {"the movie's destruction", "movie m1 intro.mpg 0 0 1 repeat\nwait movieFin userCanEnd\nnote after\n", 3,
         [] { ASSERT_TRUE(Movie(L"m1")->Destroy()); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script, c.heldFrames);
        EXPECT_THAT(notes, IsEmpty());
        if (c.between) c.between();
        Step(c.releasedBy);
        EXPECT_THAT(notes, Contains(L"after"));
    }
}

// A script waiting for a movie under another one that waits for something else goes on too.
TEST_F(MovieTest, AMovieWaitBelowTheTopParserEndsWithTheMovie) {
    Run("movie m1 intro.mpg 0 0 1 repeat\nwait movieFin\nnote after\n");
    ASSERT_EQ(MainState(), ParserState::WAIT_MOVIEFIN);
    project.Write("Data/Scripts/sub.txt", "wait 5000\n");
    const NFilepath path(L"Scripts/sub.txt");
    ASSERT_TRUE(CParserMgr::GetInstance().PushParser(Parser::Create(path.GetText(), path, ScriptType::parallel)));
    Step(3);
    ASSERT_NE(CParserMgr::GetInstance().CurParser(), CParserMgr::GetInstance().MainParser());
    ASSERT_TRUE(Movie(L"m1")->Destroy());
    Step(1);
    EXPECT_NE(MainState(), ParserState::WAIT_MOVIEFIN);
}

TEST_F(MovieTest, WithoutAMovieThereIsNothingToWaitFor) {
    Run("wait movieFin\nnote after\n");
    EXPECT_THAT(notes, ElementsAre(L"after"));
}

TEST_F(MovieTest, ALoopingMovieHoldsItsWaitUntilThePlayerEndsIt) {
    Run("movie m1 other.mpg 0 0 1 repeat\nwait movieFin userCanEnd\nnote after\n", 30);
    EXPECT_THAT(notes, IsEmpty());
    EXPECT_EQ(StateOf(L"m1"), PlayState::playing);
    EXPECT_EQ(MainState(), ParserState::WAIT_MOVIEFIN_FREE);
}

// The player's right click and `continueRead` (here from the enter key) end a wait the
// player may end, and only the wait: the movie plays on.
TEST_F(MovieTest, ThePlayerEndsOnlyAWaitThePlayerMayEndAndTheMoviePlaysOn) {
    struct Case {
        const char* name;
        const char* wait;
        InputReport input;
        const wchar_t* logged;
        bool ends;
    };
    const InputReport rightClick = InputReport::EngineKey(L"r.click", false);
    const InputReport enter = InputReport::PlatformKey(kReturn, false);
    const Case cases[] = {
        {"a right click, the player may end", "wait movieFin userCanEnd", rightClick, L"UpdateMouse::END MOVIE", true},
        {"a right click, the player may not end", "wait movieFin", rightClick, L"UpdateMouse::END MOVIE", false},
        {"continueRead, the player may end", "wait movieFin userCanEnd", enter, L"UpdateKeyboard::END MOVIE", true},
        {"continueRead, the player may not end", "wait movieFin", enter, L"UpdateKeyboard::END MOVIE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("keyDown enter continueRead\nmovie m1 intro.mpg 0 0 1 repeat\n" + std::string(c.wait) + "\nnote after\n",
            2);
        ASSERT_THAT(notes, IsEmpty());
        runner->Log();
        runner->Host().Input().Queue(c.input);
        Step(2);
        if (c.ends) {
            EXPECT_THAT(runner->Log(), Contains(c.logged));
            EXPECT_THAT(notes, ElementsAre(L"after"));
        } else {
            EXPECT_THAT(runner->Log(), Not(Contains(c.logged)));
            EXPECT_THAT(notes, IsEmpty());
            EXPECT_EQ(MainState(), ParserState::WAIT_MOVIEFIN);
        }
        ASSERT_TRUE(Movie(L"m1"));
        EXPECT_EQ(StateOf(L"m1"), PlayState::playing);
        EXPECT_EQ(Movie(L"m1")->GetMovie()->GetPlayState(), PlayState::playing);
    }
}

// The player ends the current parser's wait only: a script waiting for the movie under a
// parallel script that waits for something else holds.
TEST_F(MovieTest, ThePlayerEndsNoMovieWaitBelowTheCurrentParser) {
    Run("keyDown enter continueRead\nmovie m1 intro.mpg 0 0 1 repeat\nwait movieFin userCanEnd\nnote after\n");
    project.Write("Data/Scripts/sub.txt", "wait 5000\n");
    const NFilepath path(L"Scripts/sub.txt");
    ASSERT_TRUE(CParserMgr::GetInstance().PushParser(Parser::Create(path.GetText(), path, ScriptType::parallel)));
    Step(2);
    runner->Host().Input().Queue(InputReport::EngineKey(L"r.click", false));
    runner->Host().Input().Queue(InputReport::PlatformKey(kReturn, false));
    Step(2);
    EXPECT_EQ(MainState(), ParserState::WAIT_MOVIEFIN_FREE);
    EXPECT_THAT(notes, IsEmpty());
}

// A rollback to a point before the movie takes the movie and its wait away; the script
// reads on from the point, makes the movie anew and waits for its end once. (A rollback
// stops the drawing, which the game's rollback event lets go again.)
TEST_F(MovieTest, ARollbackOverAMovieTakesItsWaitAway) {
    Run("event rollback after allowRender true\nkeyDown enter rollback\nnote before\nrollback_point\n"
        "movie m1 intro.mpg 0 0 1\nwait movieFin\nnote after\n",
        3);
    ASSERT_EQ(MainState(), ParserState::WAIT_MOVIEFIN);
    const std::shared_ptr<NObj> first = getObjWithName(L"m1");
    runner->Host().Input().Queue(InputReport::PlatformKey(kReturn, false));
    Step(2);
    Settle();
    EXPECT_NE(getObjWithName(L"m1"), first);
    EXPECT_EQ(MainState(), ParserState::WAIT_MOVIEFIN);
    EXPECT_THAT(notes, ElementsAre(L"before"));
    Step(12);
    EXPECT_THAT(notes, ElementsAre(L"before", L"after"));
}

// A rollback to a point taken while the script waited for a movie brings the movie back
// from its start and the wait with it, which the movie's end lets go again.
TEST_F(MovieTest, ARollbackIntoAMovieWaitWaitsForTheMovieAgain) {
    constexpr std::int32_t kKeyA = 97;
    Run("event rollback after allowRender true\nkeyDown enter rollback\nkeyDown a rollback_point\n"
        "movie m1 intro.mpg 0 0 1\nwait movieFin\nnote after\nwait 60000\n",
        2);
    runner->Host().Input().Queue(InputReport::PlatformKey(kKeyA, false));
    Step(12);
    ASSERT_THAT(notes, ElementsAre(L"after"));
    ASSERT_EQ(MainState(), ParserState::WAIT_TIME);

    runner->Host().Input().Queue(InputReport::PlatformKey(kReturn, false));
    Step(2);
    EXPECT_EQ(MainState(), ParserState::WAIT_MOVIEFIN);
    EXPECT_EQ(StateOf(L"m1"), PlayState::playing);
    EXPECT_THAT(notes, ElementsAre(L"after"));
    Step(12);
    EXPECT_THAT(notes, ElementsAre(L"after", L"after"));
}

}  // namespace
}  // namespace tdl::test
