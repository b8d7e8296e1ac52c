// The expression evaluator against Lua 5.3 on the same work: five expressions
// (arithmetic, comparisons, string concatenation, list indexing, a built-in call) evaluated
// one million times each, then the same loop as a Lua chunk in this process. Prints the
// time of each and their ratio, by the clock and in process CPU time (which the machine's
// load sways less). The Lua text spells out the left-to-right order the
// expression language uses, so both compute the same values (checked at the end). Each side
// reads its results as Lua's loop does: numbers as numbers, and the string's length where it
// stands (the engine's value holds the text between its quotes), without a copy of its text:
// the engine's values come as a caller that reads a number takes them (EvaluateValue).
//
// The expressions run twice: with the variable manager alone, and again with the parser
// manager in place, which wires the script-local variables and the script location into
// every name read as the running engine does (no parser holds locals here, so each read
// only asks).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/ListToken.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

namespace {

using tdl::Calc::Token;
using Clock = std::chrono::steady_clock;

constexpr int kIterations = 1000000;

const wchar_t* const kExpressions[] = {
    L"(a + b) * 2 - c / 4", L"a < b && (c >= 10)", L"s + \"x\"", L"l[i]", L"tdBenchMax(a, c)",
};

constexpr const char* kLuaChunk = R"(
local sum, trues, len = 0, 0, 0
for n = 1, ITERATIONS do
  sum = sum + ((a + b) * 2 - c) // 4
  if a < b and c >= 10 then trues = trues + 1 end
  len = len + #(s .. "x")
  sum = sum + l[i + 1]
  sum = sum + benchMax(a, c)
end
return sum, trues, len
)";

int LuaMax(lua_State* L) {
    const lua_Integer x = luaL_checkinteger(L, 1);
    const lua_Integer y = luaL_checkinteger(L, 2);
    lua_pushinteger(L, x > y ? x : y);
    return 1;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

double CpuSecondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// One run of the engine's side: its times and what it computed.
struct Run {
    double seconds = 0;
    double cpuSeconds = 0;
    double sum = 0;
    long trues = 0;
    long len = 0;
};

Run RunExpressions(tdl::Calc::VarParser& parser) {
    Run run;
    const auto start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    for (int n = 0; n < kIterations; ++n) {
        run.sum += parser.EvaluateValue(kExpressions[0], true).number;
        run.trues += parser.EvaluateValue(kExpressions[1], true).type == tdl::Calc::TokenType::BTRUE ? 1 : 0;
        run.len += static_cast<long>(parser.EvaluateValue(kExpressions[2], true).token->literal.size()) - 2;
        run.sum += parser.EvaluateValue(kExpressions[3], true).number;
        run.sum += parser.EvaluateValue(kExpressions[4], true).number;
    }
    run.seconds = Seconds(Clock::now() - start);
    run.cpuSeconds = CpuSecondsSince(cpuStart);
    return run;
}

}  // namespace

int main() {
    tdl::HostApp app(tdl::RunMode::application);
    tdl::CoreMgr::Create(&app);
    tdl::CoreMgr::GetInstance().vnstates.push_back(std::make_shared<tdl::VNState>());
    tdl::CLogMgr::Create();  // inactive: nothing is written
    tdl::CVarParserMgr::Create();
    auto& mgr = tdl::CVarParserMgr::GetInstance();

    auto& vars = tdl::CoreHelper::SysVars().userVars.getCurVal(false);
    vars[L"a"].value = std::make_shared<Token>(3.0);
    vars[L"b"].value = std::make_shared<Token>(4.0);
    vars[L"c"].value = std::make_shared<Token>(12.0);
    vars[L"i"].value = std::make_shared<Token>(1.0);
    vars[L"s"].value = Token::MakeString(L"name");
    auto list = std::make_shared<tdl::Calc::ListToken>();
    for (int k = 0; k < 3; ++k) list->elements.push_back(std::make_shared<Token>(10.0 * (k + 1)));
    vars[L"l"].value = list;
    mgr.RegisterFunction(L"tdBenchMax", [](const tdl::CVarParserMgr::Args& args, tdl::Calc::VarParser& parser) {
        if (args.size() != 2 || !args[0]->IsNumber() || !args[1]->IsNumber()) {
            parser.PushInvalidInput();
            return Token::MakeInvalid();
        }
        return std::make_shared<Token>(std::max(args[0]->number, args[1]->number));
    });

    tdl::Calc::VarParser& parser = *mgr.GetVarParser();
    const Run alone = RunExpressions(parser);
    tdl::CParserMgr::Create();
    const Run wired = RunExpressions(parser);
    tdl::CParserMgr::Destroy();

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushinteger(L, 3), lua_setglobal(L, "a");
    lua_pushinteger(L, 4), lua_setglobal(L, "b");
    lua_pushinteger(L, 12), lua_setglobal(L, "c");
    lua_pushinteger(L, 1), lua_setglobal(L, "i");
    lua_pushstring(L, "name"), lua_setglobal(L, "s");
    lua_createtable(L, 3, 0);
    for (int k = 1; k <= 3; ++k) lua_pushinteger(L, 10 * k), lua_rawseti(L, -2, k);
    lua_setglobal(L, "l");
    lua_pushcfunction(L, LuaMax), lua_setglobal(L, "benchMax");
    lua_pushinteger(L, kIterations), lua_setglobal(L, "ITERATIONS");
    const auto luaStart = Clock::now();
    const std::clock_t luaCpuStart = std::clock();
    if (luaL_loadstring(L, kLuaChunk) != LUA_OK || lua_pcall(L, 0, 3, 0) != LUA_OK) {
        std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
        return 1;
    }
    const double luaSeconds = Seconds(Clock::now() - luaStart);
    const double luaCpuSeconds = CpuSecondsSince(luaCpuStart);
    const double luaSum = static_cast<double>(lua_tointeger(L, -3));
    const long luaTrues = static_cast<long>(lua_tointeger(L, -2));
    const long luaLen = static_cast<long>(lua_tointeger(L, -1));
    lua_close(L);

    for (const Run& run : {alone, wired}) {
        if (run.sum != luaSum || run.trues != luaTrues || run.len != luaLen) {
            std::fprintf(stderr, "results differ: %.0f/%.0f %ld/%ld %ld/%ld\n", run.sum, luaSum, run.trues, luaTrues,
                         run.len, luaLen);
            return 1;
        }
    }
    const auto print = [&](const char* name, const Run& run) {
        std::printf("%s %.3f s (%.0f ns per evaluation; CPU %.3f s); ratio %.1f (CPU %.1f)\n", name, run.seconds,
                    run.seconds * 1e9 / (5.0 * kIterations), run.cpuSeconds, run.seconds / luaSeconds,
                    run.cpuSeconds / luaCpuSeconds);
    };
    std::printf("lua 5.3:                    %.3f s (CPU %.3f s)\n", luaSeconds, luaCpuSeconds);
    print("expressions:               ", alone);
    print("expressions, parser wired: ", wired);
    tdl::CVarParserMgr::Destroy();
    tdl::CLogMgr::Destroy();
    tdl::CoreMgr::Destroy();
    return 0;
}
