#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "00.Core/HostApp.h"
#include "support/LogCapture.h"
#include "support/TestClock.h"

namespace tdl {
class CoreMgr;
}

namespace tdl::test {

class TempProject;

// A host that counts what the core asked of it.
class RecordingHost : public HostApp {
public:
    using HostApp::HostApp;

    void OnEngineClosed() override { ++closed; }
    void SetWindowTitle(std::string title) override {
        titles.push_back(title);
        HostApp::SetWindowTitle(std::move(title));
    }
    void PresentFrame() override { ++presented; }
    // Kept, and shown as the base host shows them.
    void ShowErrorMessageBox(const std::string& text) override {
        errorBoxes.push_back(text);
        HostApp::ShowErrorMessageBox(text);
    }
    std::optional<platform::Image> ReadFrame() override { return frame; }
    void NotifyDialogue(const std::string& utf8Text) override { dialogues.push_back(utf8Text); }
    void ShowMessageBox(const std::string& text, const std::string& title) override {
        messageBoxes.emplace_back(text, title);
        HostApp::ShowMessageBox(text, title);
    }

    int closed = 0;
    // The error messages shown to the user, in order.
    std::vector<std::string> errorBoxes;
    // What ReadFrame answers: the picture a test has the host show.
    std::optional<platform::Image> frame;
    int presented = 0;
    std::vector<std::string> titles;
    // The dialogue notifications, in order.
    std::vector<std::string> dialogues;
    // The game's message boxes (text, title), in order.
    std::vector<std::pair<std::string, std::string>> messageBoxes;
};

// The whole engine started by the core on a temporary project, the way the player starts
// it: on the test process's GL context (a host given to it brings its own); the managers
// the core leaves alive at close are removed again at the end.
//
//     test::TempProject project;
//     test::EngineRun::WriteGame(project, "main.txt", "x = 1");
//     test::EngineRun engine(project);
//     ASSERT_TRUE(engine.Init());
class EngineRun {
public:
    // The settings (naming the initial script, the game's size, the language and the command
    // file) and the command file, without any script.
    static void WriteConfig(const TempProject& project, const std::string& initialScript, const std::string& lang,
                            const std::string& commandFile, const std::string& settingsExtra = "",
                            const std::string& gameSettings = "", int width = 64, int height = 48);
    // Settings naming the initial script, a window size and the command file; the plain
    // command file; the script under Data/Scripts/. `settingsExtra` goes into the Settings
    // element, `gameSettings` into GameSettings.
    static void WriteGame(const TempProject& project, const std::string& script, const std::string& text,
                          const std::string& settingsExtra = "", const std::string& gameSettings = "");

    explicit EngineRun(const TempProject& project, RunMode runMode = RunMode::application);
    // The engine on `host` instead of a recording one (a host that draws, for instance).
    EngineRun(const TempProject& project, HostApp& host);
    ~EngineRun();
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    bool Init();
    // One frame as the player plays it at a fixed time step, so that a run gives the same
    // frames however busy the machine: the clock moves on by `ms`, `steps` run, the host's
    // scripted input due now is reported and the core's update step runs. The background
    // reads started before the frame (by the last render, or by the test) and in it have
    // landed by the time the frame starts and ends. False when they did not (AwaitBackgroundReads).
    bool StepFrame(double ms, const std::vector<std::function<void()>>& steps = {});
    // Waits until the stream loader's background reads have ended; false, and the test
    // failed, when they take over a minute.
    static bool AwaitBackgroundReads();
    CoreMgr& Core();
    RecordingHost& Host() { return _host; }
    TestClock& Clock() { return _clock; }
    // Debugger-output lines since the last call, without the line end.
    std::vector<std::wstring> Log();
    std::vector<std::string> FailedChecks();

private:
    EngineRun(const TempProject& project, RunMode runMode, HostApp* host);

    TestClock _clock;
    LogCapture _capture;
    RecordingHost _host;
    std::size_t _logRead = 0;
    std::size_t _boxesRead = 0;
};

}  // namespace tdl::test
