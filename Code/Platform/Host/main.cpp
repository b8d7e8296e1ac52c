// tdl-player: runs a game project the way the game's own executable in its folder would.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "89.Misc/HelperRandom.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/SettingsProblem.h"
#include "90.Utility/Log/StartupError.h"
#include "Platform/Audio/FixedStepMix.h"
#include "Platform/Audio/WavExport.h"
#include "Platform/Debug/Console.h"
#include "Platform/Debug/TerminalText.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Host/HeadlessHost.h"
#include "Platform/Host/InputScript.h"
#include "Platform/Host/OutputFiles.h"
#include "Platform/Host/PlayerOptions.h"
#include "Platform/Host/SdlHost.h"
#include "Platform/Media/PngExport.h"
#include "Platform/Memory/Allocator.h"
#include "Platform/Time/SteadyClock.h"
#include "Platform/Time/WallClock.h"

namespace {

using namespace tdl;

enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,
    kExitUsage = 2,
    kExitNoProject = 3,
};

constexpr int kCloseRequestEvent = 1;
constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::chrono::milliseconds kFetchWaitLimit{60'000};

std::atomic<bool> g_signalledClose{false};

void OnCloseSignal(int) { g_signalledClose = true; }

int Fail(int code, const std::string& message) {
    // One write: the log's own lines, written by other threads, never split the line.
    std::cerr << platform::TerminalText("tdl-player: " + message + "\n");
    return code;
}

// Empty when the folder is a project the player can run; else why not.
std::string ProjectProblem(const std::string& folder) {
    if (!platform::IsFolder(folder)) return "no project folder at '" + folder + "'";
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return "the project folder '" + folder + "' cannot be read";
    if (NHelperXML::FolderHasSettingsFile(folder)) return {};
    return "the project folder '" + folder + "' has no settings file (Config/settings.xml)";
}

// The engine's clocks when every frame is to take the same time: moved only by Advance. The
// calendar (the dates of saves, the time texts) starts at 2000-01-01 00:00:00 UTC and moves
// with the game's clock, so that a run shows the same dates whenever it is played.
class FixedStepClock {
public:
    explicit FixedStepClock(long stepMs) : _stepNs(stepMs * kNsPerMs) {
        platform::SetSteadyClockSource([this] { return _nowNs.load(); });
        platform::SetWallClockSource([this] { return kStartDate + (_nowNs.load() - kStartNs) / kNsPerSecond; });
    }
    ~FixedStepClock() {
        platform::SetWallClockSource({});
        platform::SetSteadyClockSource({});
    }
    FixedStepClock(const FixedStepClock&) = delete;
    FixedStepClock& operator=(const FixedStepClock&) = delete;

    void Advance() { _nowNs += _stepNs; }

private:
    static constexpr std::int64_t kStartNs = 1'000'000'000;
    static constexpr std::int64_t kNsPerSecond = 1'000'000'000;
    static constexpr std::int64_t kStartDate = 946'684'800;  // 2000-01-01 00:00:00 UTC

    std::int64_t _stepNs;
    // The stream loader's worker reads the time while the frame loop moves it.
    std::atomic<std::int64_t> _nowNs = kStartNs;
};

// At a fixed step the log numbers the frames as the input file and --screenshot-at count
// them. What the loader's worker logs is written once the frame has waited for it, so that
// the log is the same however fast the disk and however busy the machine.
void BeginFixedStepFrame(FixedStepClock& clock, long frame) {
    clock.Advance();
    if (CLogMgr::Exists()) CLogMgr::GetInstance().BeginFrame(frame);
}

// The files the frame asked for are read now, between frames (ReadBetweenFrames), so that
// every script that waits for one goes on at the same frame however fast the disk is.
void EndFixedStepFrame() {
    std::ignore = CStreamLoadMgr::GetInstance().ReadFrameFetches(kFetchWaitLimit);
    if (CLogMgr::Exists()) CLogMgr::GetInstance().EndFrame();
}

// A close asked for by the user or the system: the VN layer's close event while a script
// runs, the core's quit request otherwise (the layer does not run then).
void RequestClose() {
    const bool scriptRuns = CParserMgr::Exists() && CParserMgr::GetInstance().GetParserCount() > 0;
    if (scriptRuns && CVNLayerMgr::Exists()) {
        CVNLayerMgr::GetInstance().QueueSystemEvent(kCloseRequestEvent);
    } else {
        CoreHelper::CoreVars().quitRequested = true;
    }
}

// The frame shown as a PNG file, written atomically: complete or absent.
bool WriteScreenshot(PlayerHost& host, const std::string& path) {
    const std::optional<platform::Image> frame = host.ShownFrame();
    return frame && platform::ExportPng(*frame, path);
}

// The mix so far as a WAV file, written atomically: complete or absent.
bool WriteMix(const platform::audio::FixedStepMix& mix, const std::string& path) {
    using platform::audio::FixedStepMix;
    return platform::audio::ExportWav16(mix.Recording(), FixedStepMix::kChannels, FixedStepMix::kFrequency, path);
}

// At a fixed step the sound is mixed on the game's clock, into memory, before the engine's
// audio manager starts (it then plays into that device); without one it plays in real time on
// the device the manager opens. With --audio-out an empty WAV is written at once, so that a
// path that cannot take the file ends the run before its first frame.
std::unique_ptr<platform::audio::FixedStepMix> OpenMix(const PlayerOptions& options, std::string& error) {
    if (!options.fixedTimeStepMs) return nullptr;
    const bool record = !options.audioOut.empty();
    auto mix = std::make_unique<platform::audio::FixedStepMix>(*options.fixedTimeStepMs, record);
    if (!record) return mix;
    if (!mix->IsOpen()) {
        error = "there is no mix to write to '" + options.audioOut + "': the loopback device is not available";
    } else if (!WriteMix(*mix, options.audioOut)) {
        error = "the mix cannot be written to '" + options.audioOut + "'";
    }
    if (!error.empty()) return nullptr;
    return mix;
}

// Where the author finds the log, for a closing line.
std::string LogPlace(const std::string& logPath, bool written) {
    return written ? "the log is at '" + logPath + "'" : "no log was written";
}

// A failed start-up is said in one line; what led to it is in the log, and printed above it
// only when everything is asked for.
void EndFailedStartup(platform::Console& console, const PlayerOptions& options) {
    if (options.verbose) {
        console.Release();
    } else {
        console.Discard();
    }
}

// The frames of a run that started, with its screenshots; the exit code.
int PlayFrames(CoreMgr& core, PlayerHost& host, const PlayerOptions& options, std::optional<InputScript>& input,
               FixedStepClock* clock, platform::audio::FixedStepMix* mix, const std::string& logPlace) {
    int code = kExitOk;
    std::vector<bool> shotWritten(options.frameShots.size(), false);
    long lastShotFrame = 0;
    for (const PlayerOptions::FrameShot& shot : options.frameShots) lastShotFrame = std::max(lastShotFrame, shot.frame);
    for (long frame = 1; !core.IsClosed() && (!options.frames || frame <= *options.frames); ++frame) {
        if (clock) BeginFixedStepFrame(*clock, frame);
        host.KeepShownFrames(!options.screenshot.empty() || frame <= lastShotFrame);
        if (input) input->QueueFrame(frame, host.Input());
        host.PumpEvents();
        if (host.CloseRequested() || g_signalledClose.exchange(false)) RequestClose();
        core.Tick(false);
        core.Render(false);
        if (mix) mix->RenderFrame();
        if (clock) EndFixedStepFrame();
        for (std::size_t i = 0; i < options.frameShots.size(); ++i) {
            const PlayerOptions::FrameShot& shot = options.frameShots[i];
            if (shot.frame != frame || core.IsClosed()) continue;
            shotWritten[i] = WriteScreenshot(host, shot.path);
        }
    }
    for (std::size_t i = 0; i < options.frameShots.size(); ++i) {
        const PlayerOptions::FrameShot& shot = options.frameShots[i];
        if (shotWritten[i]) continue;
        code = Fail(kExitFailed, "the screenshot of frame " + std::to_string(shot.frame) + " was not written to '" +
                                     shot.path + "'; " + logPlace);
    }
    if (!options.screenshot.empty()) {
        // A game that ended by itself left no last frame to take.
        const std::string reason = core.IsClosed() ? ": the game ended before the last frame" : "";
        if (!reason.empty() || !WriteScreenshot(host, options.screenshot)) {
            code = Fail(kExitFailed,
                        "the screenshot was not written to '" + options.screenshot + "'" + reason + "; " + logPlace);
        }
    }
    return code;
}

int Play(const PlayerOptions& options) {
    const std::string folder = platform::WithSlash(options.projectFolder);
    if (const std::string problem = ProjectProblem(folder); !problem.empty()) return Fail(kExitNoProject, problem);
    std::string error;
    std::optional<InputScript> input;
    if (!options.inputFile.empty()) {
        input = InputScript::Read(options.inputFile, error);
        if (!input) return Fail(kExitUsage, error);
    }
    if (const std::string problem = OutputFiles(options).NotAFile(); !problem.empty()) {
        return Fail(kExitFailed, problem);
    }

    std::signal(SIGINT, OnCloseSignal);
    std::signal(SIGTERM, OnCloseSignal);
    std::unique_ptr<FixedStepClock> clock;
    if (options.fixedTimeStepMs) clock = std::make_unique<FixedStepClock>(*options.fixedTimeStepMs);
    // A run at a fixed step draws the same random numbers every time; a seed of its own
    // chooses another sequence, also in real time.
    if (options.fixedTimeStepMs || options.seed) {
        NHelper::seedRandomGenerators(static_cast<std::uint32_t>(options.seed.value_or(PlayerOptions::kFixedStepSeed)));
    }
    const std::unique_ptr<platform::audio::FixedStepMix> mix = OpenMix(options, error);
    if (!error.empty()) return Fail(kExitFailed, error);

    // The host's GL context comes first: the engine's start-up checks it.
    std::unique_ptr<PlayerHost> host;
    if (options.headless) {
        host = HeadlessHost::Create(RunMode::application, error);
        if (!host) return Fail(kExitFailed, "no headless OpenGL ES 3 context: " + error);
    } else {
        host = SdlHost::Create(RunMode::application, error);
        if (!host) return Fail(kExitFailed, "no window with an OpenGL ES 3 context: " + error);
    }

    // Made before the engine and gone after it: the log manager hands the output back to it.
    platform::Console console({.verbose = options.verbose});
    console.Hold();
    // The game's folder is both where it reads and, as for an executable in its folder, where it writes.
    const tstring directory = NHelper::utf8ToWide(folder);
    CStreamLoadMgr::Create(std::uint8_t{1});
    if (!CStreamLoadMgr::GetInstance().Init(directory, directory)) {
        EndFailedStartup(console, options);
        return Fail(kExitFailed, "the project folder '" + folder + "' cannot be used for reading and writing");
    }
    if (clock) CStreamLoadMgr::GetInstance().ReadBetweenFrames();
    host->TrustSaveFilesOnce(options.trustSaves);
    CoreMgr& core = CoreMgr::Create(host.get());
    const bool started = core.Init();
    // Asked now: a game that ends itself takes the log manager with it.
    const std::string logPlace =
        LogPlace(folder + "debug.txt", CLogMgr::Exists() && CLogMgr::GetInstance().WritesFile());
    int code = kExitOk;
    std::string startupFailure;
    if (started) {
        // The start-up's warnings before the frames' output.
        CLogMgr::GetInstance().Flush();
        console.Release();
        code = PlayFrames(core, *host, options, input, clock.get(), mix.get(), logPlace);
    } else {
        // The reason in the author's terms, where a step of the start-up could give one.
        const std::string reason = NHelper::wideToUtf8(StartupError::Take());
        startupFailure = "the engine did not start" + (reason.empty() ? "" : ": " + reason) + "; " + logPlace;
    }
    if (!options.audioOut.empty() && !WriteMix(*mix, options.audioOut)) {
        code = Fail(kExitFailed, "the mix was not written to '" + options.audioOut + "'");
    }
    core.CloseEngine();
    CoreMgr::Destroy();
    CStreamLoadMgr::GetInstance().StopWorker();
    CStreamLoadMgr::Destroy();
    if (started) return code;
    EndFailedStartup(console, options);
    return Fail(kExitFailed, startupFailure);
}

}  // namespace

int main(int argc, char** argv) {
    platform::ShareHeapsAcrossThreads();
    platform::MapLargeBlocksApart();
    std::string error;
    const auto options = PlayerOptions::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (options) error = OutputFiles(*options).Clash();
    if (!options || !error.empty()) {
        std::cerr << platform::TerminalText("tdl-player: " + error + "\n") << PlayerOptions::kUsage << "\n";
        return kExitUsage;
    }
    return Play(*options);
}
