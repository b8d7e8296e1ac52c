#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/ScriptConverter.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/SettingsProblem.h"
#include "90.Utility/Log/StartupError.h"
#include "Platform/Debug/Console.h"
#include "Platform/Debug/TerminalText.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Memory/Allocator.h"

namespace {

using namespace tdl;

// The exit codes: a build step that runs the converter tells from them whether every
// script folder was converted.
constexpr int kExitConverted = 0;     // every folder converted, or not there to convert
constexpr int kExitFolderFailed = 1;  // a folder failed and was left as it was
constexpr int kExitFailedStart = -1;  // the converter did not start

// The progress line of a folder's result.
const char* ResultText(ScriptConverter::FolderResult result) {
    switch (result) {
        case ScriptConverter::FolderResult::converted: return "complete";
        case ScriptConverter::FolderResult::missing: return "skipped";
        case ScriptConverter::FolderResult::failed: break;
    }
    return "failed";
}

// A start-up that failed: the managers go while the console still takes their last lines
// (the log manager hands the output back to it), and the author reads the one sentence that
// names the file and the fault; what led to it is in debug.txt. A step that gives no
// sentence leaves the warnings and errors it printed instead.
int EndFailedStart(platform::Console& console) {
    const tstring reason = StartupError::Take();
    CCommandMgr::Destroy();
    CLogMgr::Destroy();
    CStreamLoadMgr::Destroy();
    if (reason.empty()) {
        console.Release();
    } else {
        console.Discard();
        // One write: a line is never split.
        std::cerr << platform::TerminalText(NHelper::wideToUtf8(reason) + "\n") << std::flush;
    }
    return kExitFailedStart;
}

}  // namespace

// The script converter: started from a folder one level below a game project, it rewrites
// the project's script folders so that every command carries its English name. Arguments
// are ignored. Exit code 0 when every folder was converted (a missing one is skipped), 1 when
// a folder failed (a script not UTF-8 or too large, a folder move refused, ...), -1 when the
// folder above holds no settings file the engine can use or the stream loader or the command
// manager cannot be brought up. The standard output holds its progress alone ("converting
// directory: " and each folder's result, and a failed folder move), for a build step to read;
// the standard error shows the log's warnings and errors (the whole log is in debug.txt).
int main() {
    // Each worker of the conversion reads, converts and writes one file after another.
    platform::RetainFreedMemory();

    // A folder that is no project's gets nothing written into it: the loader would make its
    // folders there before the settings are read. The settings file is read first, from the
    // disk, and a folder whose settings the engine cannot use is no project.
    const std::string projectFolder = "../";
    const std::optional<tstring> settingsProblem = NHelperXML::SettingsFileProblemIn(projectFolder);
    if (!settingsProblem) {
        const std::string folder = platform::WithSlash(platform::RealPath(projectFolder).value_or(projectFolder));
        std::cerr << platform::TerminalText(
                         "'" + folder +
                         "' has no settings file (Config/settings.xml): tdl-convert converts the project one folder "
                         "above the one it is started in\n")
                  << std::flush;
        return kExitFailedStart;
    }
    if (!settingsProblem->empty()) {
        std::cerr << platform::TerminalText(NHelper::wideToUtf8(*settingsProblem) + "\n") << std::flush;
        return kExitFailedStart;
    }

    // Made before the managers and gone after them; held until they have started.
    platform::Console console({});
    console.Hold();
    CStreamLoadMgr& loader = CStreamLoadMgr::Create(std::uint8_t{1});
    const tstring projectDirectory = NHelper::utf8ToWide(projectFolder);
    if (!loader.Init(projectDirectory, projectDirectory)) return EndFailedStart(console);
    if (!CLogMgr::Exists()) CLogMgr::Create(loader);
    if (!CCommandMgr::Create().Init()) return EndFailedStart(console);
    // The start-up's warnings before the progress.
    CLogMgr::GetInstance().Flush();
    console.Release();

    static const std::array<tstring, 2> folders{L"Scripts/", L"Plugins/"};
    int exitCode = kExitConverted;
    for (const tstring& folder : folders) {
        std::cout << "converting directory: " << NHelper::wideToUtf8(folder) << std::endl;
        const ScriptConverter::FolderResult result = ConvertScriptDirectory(folder);
        std::cout << ResultText(result) << std::endl;
        if (result == ScriptConverter::FolderResult::failed) exitCode = kExitFolderFailed;
    }

    // Waits for a key, so that the console stays readable; the end of the input counts.
    std::getchar();

    // The managers' last words go to debug.txt while the log still takes them.
    CCommandMgr::Destroy();
    CLogMgr::Destroy();
    CStreamLoadMgr::Destroy();
    return exitCode;
}
