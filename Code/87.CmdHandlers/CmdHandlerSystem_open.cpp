#include <optional>
#include <string>

#include "00.Core/CoreHelper.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/CaseInsensitivePaths.h"
#include "Platform/Files/ExistingPathInside.h"
#include "Platform/Shell/DesktopOpen.h"

// Web addresses and the project's own files (a manual, say) opened with the desktop's programs.

namespace tdl::NCommands {

namespace {

constexpr int kAfterEvent = 1;

bool IsWebAddress(const tstring& target) { return target.starts_with(L"http://") || target.starts_with(L"https://"); }

// A file of the data directory, found as the loader finds files (whatever the case of its
// letters); nothing for a name that is empty, names nothing or leads out of the folder.
std::optional<std::string> DataFile(const tstring& name) {
    if (name.empty() || !CStreamLoadMgr::Exists()) return std::nullopt;
    const std::string folder = NHelper::wideToUtf8(CStreamLoadMgr::GetInstance().GetDataDirectory());
    platform::CaseInsensitivePaths paths;
    const std::optional<std::string> found = paths.Resolve(folder, NHelper::wideToUtf8(name));
    if (!found) return std::nullopt;
    return platform::ExistingPathInside(folder, *found);
}

CommandResult CouldNotExecute(const tstring& target) {
    LogOrPrint(fmt::format(L"could not execute: '{}'", target), LOG_ERROR);
    return CommandResult::failed;
}

}  // namespace

CommandResult Execute_open(const ParseInfo& info) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    const NHelperXML::ConfigSettings settings = NHelperXML::getConfigSettings();
    if (settings.node.attribute("disallowOpen").as_bool(false)) {
        const bool handled =
            CVNLayerMgr::Exists() && CVNLayerMgr::GetInstance().TriggerEvent(L"disallow_open", kAfterEvent);
        if (!handled) LogOrPrint(tstring(L"open disallowed on this platform"), LOG_ERROR);
        return CommandResult::success;
    }
    // Only a web address is handed over as written; anything else must be a file of the
    // game's data, so that no script text can make the opener start a program elsewhere.
    const tstring target = ScriptShared::EvalText(info.tokens[1]);
    const std::optional<std::string> opened = IsWebAddress(target) ? NHelper::wideToUtf8(target) : DataFile(target);
    if (!opened) return CouldNotExecute(target);
    if (!platform::OpenWithDesktop(*opened)) return CouldNotExecute(NHelper::utf8ToWide(*opened));
    return CommandResult::success;
}

}  // namespace tdl::NCommands
