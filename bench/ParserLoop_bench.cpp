// Times the script interpreter's reading loop against Lua 5.3 on the same work.
//
// Generates a script of one million lines that compute with variables: each line evaluates
// arithmetic or a condition in double braces ({{...}}) through the expression language and
// hands the result to the block marker `{`, the cheapest command there is (the variable and
// condition commands are not part of this build). Expressions have no operator precedence,
// so conditions are written with parentheses. The script runs through the parser in play
// mode, frame after frame, the way the engine reads it. The same computations, one statement
// per line, form a Lua chunk that is loaded and run in the same process. Prints the best
// time of each and their ratio, by the clock and in process CPU time (which the machine's
// load sways less).
//
//   ParserLoop_bench [lines] [rounds]
//
// Build it in a release tree for figures worth quoting. The project is written to a
// temporary folder and removed afterwards.

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <tuple>

#include "88.Managers/ParserMgr/ParserMgr.h"
#include "ReadToEnd.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;

// The script lines and their Lua counterparts, used in turn.
struct Line {
    const char* script;
    const char* lua;
};

const Line kLines[] = {
    {"{ {{n + 1}} {{n * 2 - 3}}", "x = n + 1; y = n * 2 - 3"},
    {"{ {{(n > 3) && (n < 100)}}", "z = n > 3 and n < 100"},
    {"{ {{(n + 7) % 5}} {{n / 4}}", "x = (n + 7) % 5; y = n / 4"},
    {"{ {{(n == 12) || (n != 13)}}", "z = n == 12 or n ~= 13"},
};

std::string Generate(int lines, bool lua) {
    std::string text = lua ? "n = 12\n" : "";
    for (int i = 0; i < lines; ++i) {
        const Line& line = kLines[static_cast<std::size_t>(i) % std::size(kLines)];
        text += lua ? line.lua : line.script;
        text += '\n';
    }
    return text;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// A run's seconds by the clock and in process CPU time; negative when it failed.
struct Times {
    double wall = -1;
    double cpu = -1;
};

double CpuSecondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// Loads the script and reads it whole through the engine, as Lua's time holds loading the
// chunk and running it.
Times RunScript(const tdl::test::TempProject& project) {
    tdl::test::ScriptRunner runner(project);
    runner.SetVar(L"n", tdl::VNVar(12.0f, tdl::VNVarRange::TEMP_GLOBAL));
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    if (!runner.Start(L"bench.txt")) return {};
    const double load = Seconds(Clock::now() - start);
    const double wall = load + tdl::bench::ReadToEnd(runner);
    return {wall, CpuSecondsSince(cpuStart)};
}

Times RunLua(const std::string& chunk) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    const bool ok =
        luaL_loadbuffer(lua, chunk.data(), chunk.size(), "bench") == LUA_OK && lua_pcall(lua, 0, 0, 0) == LUA_OK;
    const Times times{Seconds(Clock::now() - start), CpuSecondsSince(cpuStart)};
    if (!ok) std::fprintf(stderr, "lua: %s\n", lua_tostring(lua, -1));
    lua_close(lua);
    return ok ? times : Times{};
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", Generate(lines, false));
    const std::string chunk = Generate(lines, true);

    Times bestScript{1e9, 1e9};
    Times bestLua{1e9, 1e9};
    for (int round = 0; round < rounds; ++round) {
        const Times script = RunScript(project);
        const Times lua = RunLua(chunk);
        if (script.wall < 0 || lua.wall < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        bestScript = {std::min(bestScript.wall, script.wall), std::min(bestScript.cpu, script.cpu)};
        bestLua = {std::min(bestLua.wall, lua.wall), std::min(bestLua.cpu, lua.cpu)};
    }
    std::printf(
        "lines: %d\ninterpreter (load + run): %.3f s (%.0f ns/line, %.0f lines/s; CPU %.0f ns/line)\n"
        "lua 5.3 (load + run): %.3f s (%.0f ns/line; CPU %.0f ns/line)\nratio interpreter / lua: %.1f (CPU %.1f)\n",
        lines, bestScript.wall, bestScript.wall * 1e9 / lines, lines / bestScript.wall, bestScript.cpu * 1e9 / lines,
        bestLua.wall, bestLua.wall * 1e9 / lines, bestLua.cpu * 1e9 / lines, bestScript.wall / bestLua.wall,
        bestScript.cpu / bestLua.cpu);
    return 0;
}
