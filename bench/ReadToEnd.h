#pragma once

#include <chrono>
#include <tuple>

#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "support/ScriptRunner.h"

namespace tdl::bench {

// Reads the started main script to its end, frame by frame, and answers the seconds it
// took. The line guard stops each frame after 5000 lines, as it does in the engine; the
// loop lets the parser go on as a continuing player would.
inline double ReadToEnd(test::ScriptRunner& runner) {
    Parser& main = runner.MainParser();
    const auto start = std::chrono::steady_clock::now();
    while (!main.IsEndOfScript()) {
        runner.StepFrames(1);
        if (main.getParserState() == ParserState::PARSE_FIN_MAYBE_INFINITE_LOOP) {
            std::ignore = main.setParserState(ParserState::PARSE_CONT);
        }
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tdl::bench
