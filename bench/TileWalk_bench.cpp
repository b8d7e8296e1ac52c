// A walk command's work on a 256 x 256 walk area with 200 tile objects standing off the
// walk: HasWalkAreaObj (which rebuilds the occupied tiles from the objects) and GetTilePath
// along a 255-tile row, against a plain A* search written here on the same grid and the
// same row, where the straight walk is the only shortest path (the two walks are compared
// before timing). Like the walk, each search first marks the tiles the objects stand on,
// from their list, as they may have moved since the last one. Prints both times and the
// walk's time over A*'s (the target is at most 1.5).
//
//   TileWalk_bench
//
// Build it in a release tree for figures worth quoting.

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <queue>
#include <vector>

#include "80.Obj/Sprite/TileSprite/NTileSprite.h"
#include "80.Obj/Tilemap/NTilemap.h"
#include "81.Components/TileConfiguration/CTileConfiguration.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "support/ImageFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tdl;
using Tile = CPathfinderMgr::Tile;

constexpr int kSide = 256;
constexpr int kObjects = 200;
constexpr int kRuns = 2000;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The tile of object k: spread over the rows below the walk.
Tile ObjectTile(int k) { return {(k * 37) % kSide, 1 + (k * 11) % (kSide - 1)}; }

std::string MapJson() {
    const nlohmann::json document = {{"tilesets",
                                      {{{"image", "./../images/t.png"},
                                        {"firstgid", 1},
                                        {"tilewidth", 32},
                                        {"tileheight", 32},
                                        {"imagewidth", 32},
                                        {"imageheight", 32},
                                        {"margin", 0},
                                        {"spacing", 0},
                                        {"columns", 1},
                                        {"tilecount", 1}}}},
                                     {"infinite", false},
                                     {"orientation", "orthogonal"},
                                     {"width", kSide},
                                     {"height", kSide},
                                     {"tilewidth", 32},
                                     {"tileheight", 32},
                                     {"layers",
                                      {{{"name", "ground"},
                                        {"type", "tilelayer"},
                                        {"visible", true},
                                        {"data", std::vector<int>(kSide * kSide, 1)}}}}};
    return document.dump();
}

// The grid's tiles blocked by the objects standing on them.
std::vector<bool> Blocked(const std::vector<Tile>& standing) {
    std::vector<bool> blocked(kSide * kSide, false);
    for (const Tile& tile : standing) blocked[static_cast<std::size_t>(tile.y * kSide + tile.x)] = true;
    return blocked;
}

// A* with the Manhattan distance over 4-neighbour steps, the occupied tiles blocked.
std::deque<Tile> AStar(const std::vector<bool>& blocked, Tile start, Tile target) {
    const auto index = [](Tile t) { return t.y * kSide + t.x; };
    const auto h = [&](Tile t) { return std::abs(t.x - target.x) + std::abs(t.y - target.y); };
    std::vector<int> cost(kSide * kSide, -1);
    std::vector<int> from(kSide * kSide, -1);
    using Entry = std::pair<int, int>;  // estimate, index
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    cost[static_cast<std::size_t>(index(start))] = 0;
    open.push({h(start), index(start)});
    constexpr Tile kSteps[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    while (!open.empty()) {
        const int at = open.top().second;
        open.pop();
        const Tile tile{at % kSide, at / kSide};
        if (tile == target) break;
        for (const Tile& step : kSteps) {
            const Tile next{tile.x + step.x, tile.y + step.y};
            if (next.x < 0 || next.y < 0 || next.x >= kSide || next.y >= kSide) continue;
            const auto n = static_cast<std::size_t>(index(next));
            if (blocked[n]) continue;
            const int c = cost[static_cast<std::size_t>(at)] + 1;
            if (cost[n] >= 0 && cost[n] <= c) continue;
            cost[n] = c;
            from[n] = at;
            open.push({c + h(next), index(next)});
        }
    }
    std::deque<Tile> path;
    for (int at = index(target); at >= 0; at = from[static_cast<std::size_t>(at)]) {
        path.push_front({at % kSide, at / kSide});
        if (at == index(start)) break;
    }
    return path;
}

}  // namespace

int main() {
    test::TempProject project;
    project.Write("Data/Maps/big.json", MapJson());
    project.Write("Data/Images/t.png", test::Png8(32, 32, 4, std::vector<std::uint8_t>(32 * 32 * 4, 255)));
    test::ScriptRunner runner(project);

    const auto map = NTilemap::Create(L"big", L"big.json", 1);
    if (!map || !CObjMgr::GetInstance().AddToEntities(map) ||
        !CPathfinderMgr::GetInstance().setWalkArea(L"big_ground")) {
        std::fprintf(stderr, "the walk area could not be made\n");
        return 1;
    }
    std::vector<Tile> standing;
    for (int k = 0; k < kObjects; ++k) {
        const auto rock = NTileSprite::Create(L"rock" + std::to_wstring(k), L"t.png", {0, 0});
        if (!rock) return 1;
        const Tile tile = ObjectTile(k);
        rock->GetAbstractState(NStateGetMethod::PUSH).GetComponent<CTileConfiguration>().SetCurrentTileXY(tile);
        CObjMgr::GetInstance().AddToEntities(rock);
        standing.push_back(tile);
    }
    const Tile start{0, 0};
    const Tile target{kSide - 1, 0};
    CPathfinderMgr& pathfinder = CPathfinderMgr::GetInstance();
    if (!pathfinder.HasWalkAreaObj() || pathfinder.GetTilePath(start, target) != AStar(Blocked(standing), start, target) ||
        pathfinder.GetTilePath(start, target).size() != kSide) {
        std::fprintf(stderr, "the walks differ\n");
        return 1;
    }

    std::size_t steps = 0;
    const auto walkStart = Clock::now();
    for (int run = 0; run < kRuns; ++run) {
        if (pathfinder.HasWalkAreaObj()) steps += pathfinder.GetTilePath(start, target).size();
    }
    const double walkMs = MsSince(walkStart);

    const auto searchStart = Clock::now();
    for (int run = 0; run < kRuns; ++run) steps += AStar(Blocked(standing), start, target).size();
    const double searchMs = MsSince(searchStart);

    std::printf("%d walks of %d tiles among %d tile objects (%zu steps)\n", kRuns, kSide - 1, kObjects, steps);
    std::printf("walk command: %.1f ms   plain A*: %.1f ms   ratio: %.2f (target <= 1.5)\n", walkMs, searchMs,
                walkMs / searchMs);
    return 0;
}
