/*
 * Serves the script commands that fetch a resource before it is needed, release resources, and set
 * the bound for automatic release. A preload turns its path token into a normalised path and picks
 * a manager, by folder or extension, to do the fetch. With cacheLight, or when no manager claims
 * the path, the general stream loader takes it instead. A fetch answers with an optional result,
 * and one helper turns that into the result of the command.
 */
#include <cstdint>
#include <optional>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/Buffers/CModelBuffer.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/AudioMgr/AudioMgr.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperNumbers.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

// Resources loaded ahead of their use, and the release of those nothing uses any more.

namespace tdl::NCommands {

namespace {

// A megabyte is a million bytes here, not 1048576: a script's 512 becomes a bound of 512000000.
constexpr std::int64_t kBytesPerMegabyte = 1000000;

// Whether the normalised path lies in a resource folder anywhere along it ("BGM/" finds
// "/bgm/" in "/voices/bgm/a.ogg" as well).
bool InFolder(const NFilepath& path, const wchar_t* folder) {
    // The folder goes through NFilepath as well, so both sides of the search have the same normal
    // form.
    return path.GetText().find(NFilepath(folder).GetText()) != tstring::npos;
}

template <class Mgr>
bool Supports(const tstring& extension) {
    // Exists() is asked first, so a manager that is not there claims no extension and the next
    // test gets its turn.
    return Mgr::Exists() && Mgr::GetInstance().GetSupportedExtensions().contains(extension);
}

// What a fetch request answers, as the command's result: none goes on with 0.
CommandResult Finished(const std::optional<CommandResult>& fetch) { return fetch.value_or(CommandResult::success); }

}  // namespace

CommandResult Execute_preLoad(const ParseInfo& info) {
    // A copy, because the options are popped off its end while info stays const.
    std::vector<tstring> tokens = info.tokens;
    // The slash is looked for in the token as written, before it is evaluated.
    if (!tokens[1].starts_with(L"/")) return CommandResult::invalid_tokens;
    bool light = false;
    // Options are taken from the end, cacheLight before forever, so their order matters: "forever
    // cacheLight" sets both, while after "cacheLight forever" only forever is seen.
    if (isCmdOption(tokens.back(), L"cacheLight")) {
        tokens.pop_back();
        light = true;
    }
    StreamLifetime lifetime = StreamLifetime::temporary;
    if (isCmdOption(tokens.back(), L"forever")) {
        tokens.pop_back();
        lifetime = StreamLifetime::persistent;
    }

    const NFilepath path = NFilepath::CreateFromScriptPath(L"/", ScriptShared::EvalText(tokens[1]));
    const tstring& text = path.GetText();
    // The last dot counts, so "a.b.ogg" has the extension "ogg"; a path with no dot is refused.
    const std::size_t dot = text.rfind(L'.');
    if (dot == tstring::npos) return CommandResult::invalid_tokens;
    const tstring extension = text.substr(dot + 1);

    if (!light) {
        // The folder alone is enough: a .png below BGM/ goes to the audio manager. If that manager
        // is missing the command fails and does not fall through to the later tests.
        if (InFolder(path, L"BGM/") || InFolder(path, L"SFX/") || Supports<CAudioMgr>(extension)) {
            return CAudioMgr::Exists()
                       ? Finished(CAudioMgr::GetInstance().TriggerFetchResource_IfNeeded(path, lifetime))
                       : CommandResult::failed;
        }
        if (InFolder(path, L"Fonts/") || Supports<CFontMgr>(extension)) {
            return CFontMgr::Exists() ? Finished(CFontMgr::GetInstance().TriggerFetchResource_IfNeeded(path, lifetime))
                                      : CommandResult::failed;
        }
        if (InFolder(path, L"Images/") || Supports<CTextureMgr>(extension)) {
            return CTextureMgr::Exists()
                       ? Finished(CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(text, lifetime))
                       : CommandResult::failed;
        }
        // The lifetime is not passed on for a model, so forever changes nothing in this branch.
        if (InFolder(path, L"Models/") || extension == L"glb") {
            // Models load at once on this thread into the buffer manager's cache.
            const bool loaded = CBufferMgr::Exists() && CModelBuffer::Shared(text) != nullptr;
            return loaded ? CommandResult::success : CommandResult::failed;
        }
    }
    return Finished(CStreamLoadMgr::TriggerFetchResource_ForCommand(path, lifetime, StreamDirectory::data));
}

CommandResult Execute_releaseUnusedMemory(const ParseInfo& info) {
    const bool force = isTokenCmdOption(info.tokens, 1, L"all");
    Release_UnusedResources(force);
    return CommandResult::success;
}

CommandResult Execute_releaseUnusedMemoryAutoBound(const ParseInfo& info) {
    if (!NHelper::checkStringIsNumber(info.tokens[1])) return CommandResult::invalid_tokens;
    // The bound is unsigned: a negative one would wrap to a bound no game reaches.
    const std::int64_t megabytes = ScriptShared::LeadingInteger(info.tokens[1]);
    if (megabytes < 0) return CommandResult::invalid_tokens;
    LogOrPrint(fmt::format(L"setting releaseUnusedMemoryAutoBound: {} mbs", megabytes), LOG_INFO);
    CoreHelper::SysVars().releaseUnusedMemoryAutoBound.setCurVal(
        static_cast<std::uint64_t>(megabytes * kBytesPerMegabyte));
    return CommandResult::success;
}

}  // namespace tdl::NCommands
