#pragma once

#include <algorithm>
#include <chrono>
#include <string>

#include "88.Managers/CommandMgr/ParseType.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "support/ScriptRunner.h"

namespace tdl::bench {

// The save benches' game: `variables` data variables v0, v1, ... and `objects` variable
// checkers watch0, watch1, ..., each watching the variable of its number, after one frame.
// Saves are dated with a constant, so that one game saved twice is the same bytes.
inline void FillGame(test::ScriptRunner& runner, int variables, int objects) {
    runner.SetVar(L"vn_save_time_format", VNVar(tstring(L"saved"), VNVarRange::SYSTEM));
    for (int i = 0; i < variables; ++i) {
        runner.SetVar(L"v" + std::to_wstring(i), VNVar(static_cast<float>(i), VNVarRange::DATA));
    }
    for (int i = 0; i < objects; ++i) {
        ParseHandler line(L"varChecker watch" + std::to_wstring(i) + L" v" + std::to_wstring(i) + L" {",
                          ParseType::other_source);
        line.ParseLine_Actual(0, true, CommandResult::success);
    }
    runner.StepFrames(1);
}

// The shortest of `rounds` runs of `work`, in seconds; -1 when a run answers false.
template <class Work>
double BestSeconds(int rounds, Work work) {
    double best = 1e30;
    for (int i = 0; i < rounds; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace tdl::bench
