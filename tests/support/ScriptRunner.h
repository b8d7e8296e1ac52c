#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/HostApp.h"
#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "90.Utility/tstring.h"
#include "support/EngineRun.h"
#include "support/TestClock.h"

namespace tdl {
class Parser;
}

namespace tdl::test {

class TempProject;

// The engine, started by the core on a temporary project without a window, with no parser
// until a test starts one, running scripts frame by frame through the core's own frame step:
//
//     test::TempProject project;
//     project.Write("Data/Scripts/main.txt", "...");
//     test::ScriptRunner runner(project);
//     runner.Start(L"main.txt");
//     runner.RunUntilIdle();
//     EXPECT_EQ(runner.Var(L"x"), L"3");
//     EXPECT_THAT(runner.Log(), Contains(L"unmatched line: 'foo'"));
//
// Time moves only by the frames stepped (the test clock), and the files a frame reads in the
// background have arrived before the next one starts, as in the player at a fixed time step:
// a count of frames plays the same however busy the machine. The command file is the one
// given in the options, applied in the language `lang`.
class ScriptRunner {
public:
    struct Options {
        bool gameplay = true;                    // play mode; false runs as the editor reads scripts
        RunMode runMode = RunMode::application;  // the core's run mode
        double frameMs = 1000.0 / 60.0;          // the time one StepFrames frame takes
        std::wstring lang = L"eng";
        std::string commandFile;  // command-file XML; empty for one that renames nothing
        int width = 64;           // the game's size in the settings
        int height = 48;
    };

    explicit ScriptRunner(const TempProject& project);
    ScriptRunner(const TempProject& project, Options options);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Makes `name` a command of the table, taking any number of arguments, run by
    // `handler`: the probe through which a test's script makes a line wait, fail or take
    // time, or looks at what a command receives.
    void AddCommand(const tstring& name, std::function<CommandResult(const ParseInfo&)> handler);

    // Starts the main parser on Data/Scripts/<script>, ready to read at the next frame;
    // false when the parser manager refused.
    bool Start(const tstring& script);

    // Runs `step` in every frame after the clock moved and before the core's step (an audio
    // loopback renders the frame's time there).
    void AddFrameStep(std::function<void()> step) { _frameSteps.push_back(std::move(step)); }

    // One frame each: the clock moves on by `frameMs`, the host's scripted input (Host().Input())
    // due now is reported, then the core's update step runs
    // (objects, tweens, the parsers, the fixed steps due, the queued event functions), and
    // the stream loader's background reads end (EngineRun::StepFrame). Stops early when
    // they do not.
    void StepFrames(int frames);
    // The core's render step, due or not: the scene drawn into the window the host names
    // (a test's GL window target).
    void Render();
    // Steps frames until no parser can go on by itself (it waits for the user or an
    // outside event, or its script has ended) and no event function is queued, or the
    // engine has closed; at most `maxFrames`. Answers the frames stepped.
    int RunUntilIdle(int maxFrames = 1000);

    // The value of a variable as script text (a string without quotes, numbers as the
    // expression language prints them): the main parser's script-local variables first,
    // then the user variables. Nothing when no such variable exists.
    std::optional<std::wstring> Var(const tstring& name);
    // Writes a user variable at the current line.
    void SetVar(const tstring& name, const VNVar& value);

    // What was logged since the last call, one entry per log call, without the line end.
    std::vector<std::wstring> Log();
    // The texts of the failed checks reported since the last call.
    std::vector<std::string> FailedChecks();

    Parser& MainParser();
    TestClock& Clock();
    RecordingHost& Host();

private:
    bool StepFrame();
    bool Idle();

    Options _options;
    std::vector<std::function<void()>> _frameSteps;
    std::optional<EngineRun> _engine;
};

}  // namespace tdl::test
