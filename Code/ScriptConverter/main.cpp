#include <array>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/ScriptConverter.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Log/StartupError.h"
#include "Platform/Memory/Allocator.h"

// The script converter: started from a folder one level below a game project, it rewrites
// the project's script folders so that every command carries its English name. Arguments
// are ignored. Exit code 0, or -1 when the stream loader or the command manager cannot be
// brought up.
int main() {
    using namespace tdl;
    // Each worker of the conversion reads, converts and writes one file after another.
    platform::RetainFreedMemory();

    CStreamLoadMgr& loader = CStreamLoadMgr::Create(std::uint8_t{1});
    const tstring projectDirectory = L"../";
    if (!loader.Init(projectDirectory, projectDirectory)) return -1;
    if (!CLogMgr::Exists()) CLogMgr::Create(loader);
    if (!CCommandMgr::Create().Init()) {
        if (const tstring reason = StartupError::Take(); !reason.empty()) {
            std::cerr << NHelper::wideToUtf8(reason) << std::endl;
        }
        return -1;
    }

    static const std::array<tstring, 2> folders{L"Scripts/", L"Plugins/"};
    for (const tstring& folder : folders) {
        std::cout << "converting directory: " << NHelper::wideToUtf8(folder) << std::endl;
        const bool converted = ConvertScriptDirectory(folder);
        std::cout << (converted ? "complete" : "failed") << std::endl;
    }

    // Waits for a key, so that the console stays readable; the end of the input counts.
    std::getchar();

    CLogMgr::Destroy();
    CStreamLoadMgr::Destroy();
    return 0;
}
