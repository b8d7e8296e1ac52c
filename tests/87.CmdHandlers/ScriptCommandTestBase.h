#pragma once

#include <string>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/ParserMgr/ScriptServices.h"

namespace tdl::test {

// Scripts of the script-control commands: the parser probes, plus `prev`, which records the
// result of the command before it, and services a test can fill in.
class ScriptCommandTest : public ParserTestBase {
protected:
    void TearDown() override { ScriptServices::Installed() = ScriptServices(); }

    // Writes the scripts (name, text) and main.txt, starts main.txt and caches the others.
    ScriptRunner& Start(const std::string& main, const std::vector<std::pair<std::string, std::string>>& others = {},
                        ScriptRunner::Options options = {}) {
        for (const auto& [name, text] : others) Script(name, text);
        ScriptRunner& run = StartMain(main, std::move(options));
        for (const auto& other : others) Preload(std::wstring(other.first.begin(), other.first.end()));
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        runner->Log();
        return run;
    }

    std::vector<int> results;
};

}  // namespace tdl::test
