#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "87.CmdHandlers/MovieTest.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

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

}  // namespace
}  // namespace tdl::test
