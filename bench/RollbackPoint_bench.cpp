// Times and weighs rollback points at two sizes of game, in the same run.
//
// Each size is a game of that many data variables and 200 variable-checker objects, the
// main parser on a script of its own, in play mode. Between two points one variable
// changes, as a story changes a little from one line to the next. Prints, per size, the
// memory each point adds (the allocator's bytes in use before and after) and the best
// time of one AddRollbackPoint, then the ratio of the larger size's costs to the smaller's.
//
//   RollbackPoint_bench [points]
//
// Build it in a release tree for figures worth quoting.

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "SavedGame.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kObjects = 200;

struct Cost {
    double bytes = 0;    // a point's share of the memory in use
    double seconds = 0;  // the fastest point
};

std::size_t BytesInUse() { return mallinfo2().uordblks; }

Cost PointsOf(int variables, int points) {
    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", "\n");
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return {-1, -1};
    tdl::bench::FillGame(runner, variables, kObjects);
    tdl::CGameStateMgr& game = tdl::CGameStateMgr::GetInstance();
    game.ClearRollbackPoints();

    const std::size_t before = BytesInUse();
    double best = 1e30;
    for (int i = 0; i < points; ++i) {
        runner.SetVar(L"v" + std::to_wstring(i % variables), tdl::VNVar(static_cast<float>(-i), tdl::VNVarRange::DATA));
        const auto start = std::chrono::steady_clock::now();
        if (!game.AddRollbackPoint()) return {-1, -1};
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double bytes = static_cast<double>(BytesInUse() - before) / points;
    if (game.RollbackPoints().size() != static_cast<std::size_t>(points)) return {-1, -1};
    game.ClearRollbackPoints();
    return {bytes, best};
}

void Print(int variables, const Cost& cost) {
    std::printf("%6d variables: %9.1f KiB and %7.3f ms a point\n", variables, cost.bytes / 1024.0,
                cost.seconds * 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
    const int points = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
    const Cost small = PointsOf(1000, points);
    const Cost large = PointsOf(10000, points);
    if (small.seconds < 0 || large.seconds < 0) {
        std::printf("a rollback point could not be added\n");
        return 1;
    }
    Print(1000, small);
    Print(10000, large);
    std::printf("10,000 / 1,000 variables: memory %.2f, time %.2f\n", large.bytes / small.bytes,
                large.seconds / small.seconds);
    return 0;
}
