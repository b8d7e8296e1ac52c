// Times a Lua function called from script lines against the same calls made from C.
//
// A script of `lua f()` lines runs through the engine in play mode, frame after frame, the
// way the engine reads it: each line is tokenised, its code handed to the engine's Lua state,
// compiled, run, followed by the memory line in the log and a full garbage collection. The
// same number of calls of `f` go straight through the C API (lua_getglobal, lua_pcall) on a
// state of its own. In between, the engine's Load is called directly with the line's code,
// which shows what the script reading adds on top of the Lua state's own work. Prints the
// best time of each and their ratios.
//
//   LuaCall_bench [lines] [rounds]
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
#include <string>
#include <tuple>

#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "ReadToEnd.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFunction = "function f() n = (n or 0) + 1 end";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

std::string Generate(int lines) {
    std::string text = std::string("lua ") + kFunction + "\n";
    for (int i = 0; i < lines; ++i) text += "lua f()\n";
    return text;
}

// The whole script through the parser.
double RunScript(const tdl::test::TempProject& project) {
    tdl::test::ScriptRunner runner(project);
    if (!runner.Start(L"bench.txt")) return -1;
    return tdl::bench::ReadToEnd(runner);
}

// The engine's Load with the line's code, without the script around it.
double RunLoads(const tdl::test::TempProject& project, int calls) {
    tdl::test::ScriptRunner runner(project);
    tdl::CExternScriptMgr& lua = tdl::CExternScriptMgr::GetInstance();
    if (!lua.Load(-1, tdl::tstring(L"function f() n = (n or 0) + 1 end"), tdl::tstring())) return -1;
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) {
        if (!lua.Load(-1, L"f()", tdl::tstring())) return -1;
    }
    return Seconds(Clock::now() - start);
}

double RunCalls(int calls) {
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    bool ok = luaL_dostring(lua, kFunction) == LUA_OK;
    const auto start = Clock::now();
    for (int i = 0; ok && i < calls; ++i) {
        lua_getglobal(lua, "f");
        ok = lua_pcall(lua, 0, 0, 0) == LUA_OK;
    }
    const double seconds = Seconds(Clock::now() - start);
    if (!ok) std::fprintf(stderr, "lua: %s\n", lua_tostring(lua, -1));
    lua_close(lua);
    return ok ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    tdl::test::TempProject project;
    project.Write("Data/Scripts/bench.txt", Generate(lines));

    double bestScript = 1e9;
    double bestLoads = 1e9;
    double bestCalls = 1e9;
    for (int round = 0; round < rounds; ++round) {
        bestScript = std::min(bestScript, RunScript(project));
        bestLoads = std::min(bestLoads, RunLoads(project, lines));
        bestCalls = std::min(bestCalls, RunCalls(lines));
    }
    if (bestScript < 0 || bestLoads < 0 || bestCalls < 0) {
        std::fprintf(stderr, "a run failed\n");
        return 1;
    }
    std::printf(
        "calls: %d\nscript lines `lua f()`: %.3f s (%.0f ns/call)\nengine Load(\"f()\") alone: %.3f s (%.0f "
        "ns/call)\nC API lua_getglobal + lua_pcall: %.3f s (%.0f ns/call)\n"
        "ratio script lines / C calls: %.1f\nratio Load alone / C calls: %.1f\n",
        lines, bestScript, bestScript * 1e9 / lines, bestLoads, bestLoads * 1e9 / lines, bestCalls,
        bestCalls * 1e9 / lines, bestScript / bestCalls, bestLoads / bestCalls);
    return 0;
}
