#pragma once

#include <optional>
#include <string>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/SteeredServices.h"

namespace tdl::test {

// One run of scripts of the script-control commands: main.txt and the other scripts, then
// what `note` received, what `prev` saw and messages the log must hold. `script` is the main
// parser's script at the end; empty when the case does not look.
struct ScriptCase {
    const char* name;
    std::string main;
    std::vector<std::pair<std::string, std::string>> others;
    std::vector<std::wstring> notes;
    std::vector<int> results;
    std::vector<std::wstring> messages;
    std::wstring script = {};
};

// Scripts of the script-control commands: the parser probes, plus `prev`, which records the
// result of the command before it, and services a test can steer once it has started.
class ScriptCommandTest : public ParserTestBase {
protected:
    void TearDown() override { services.reset(); }

    // Writes the scripts (name, text) and main.txt, starts main.txt and caches the others.
    ScriptRunner& Start(const std::string& main, const std::vector<std::pair<std::string, std::string>>& others = {},
                        ScriptRunner::Options options = {}) {
        for (const auto& [name, text] : others) Script(name, text);
        services.reset();
        ScriptRunner& run = StartMain(main, std::move(options));
        services.emplace();
        for (const auto& other : others) Preload(std::wstring(other.first.begin(), other.first.end()));
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        runner->Log();
        return run;
    }

    // Starts the case's scripts, lets them run and checks what the case expects.
    ScriptRunner& RunCase(const ScriptCase& c) {
        ScriptRunner& run = Start(c.main, c.others);
        for (int i = 0; i < 3; ++i) run.RunUntilIdle();
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(results, c.results);
        EXPECT_THAT(Messages(), testing::IsSupersetOf(c.messages));
        if (!c.script.empty()) {
            EXPECT_EQ(Mgr().MainParser()->_filepath_from_tdl_top.GetText(), c.script);
        }
        return run;
    }

    std::vector<int> results;
    // Over the started engine's own, until the test ends or starts again.
    std::optional<SteeredServices> services;
};

}  // namespace tdl::test
