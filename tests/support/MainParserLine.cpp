/*
 * Sets core state for a test's duration; it lives in the core, so instances alive together would
 * overwrite each other's.
 */
#include "support/MainParserLine.h"

#include "00.Core/CoreHelper.h"

namespace tdl::test {

MainParserLine::MainParserLine(std::int32_t line) {
    CoreHelper::CoreVars(true).gameplaymode = false;
    Set(line);
}

MainParserLine::~MainParserLine() {
    CoreHelper::SetMainParserLineStandIn(std::nullopt);
    CoreHelper::CoreVars(true);
}

void MainParserLine::Set(std::int32_t line) { CoreHelper::SetMainParserLineStandIn(line); }

}  // namespace tdl::test
