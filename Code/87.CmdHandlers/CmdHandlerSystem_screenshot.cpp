#include <memory>

#include "00.Core/CoreHelper.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/RenderMgr/RenderMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "89.Misc/HelperTime.h"
#include "90.Utility/Foundation/WideFormat.h"

// The picture of the current frame, kept in Screenshots/ under the time it was taken.

namespace tdl::NCommands {

namespace {

// "Screenshots/ss<date>_<time>.png"; a name already taken within the same second gets
// "_2", "_3", ... so that no earlier picture is replaced.
tstring FreeScreenshotPath() {
    const tstring stem = L"Screenshots/ss" + NHelper::getCurrentTimeString(L"%y%m%d_%H%M%S");
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    tstring path = stem + L".png";
    for (int copy = 2; loader.HasFile(NFilepath(path), StreamDirectory::write); ++copy) {
        path = fmt::format(L"{}_{}.png", stem, copy);
    }
    return path;
}

}  // namespace

CommandResult Execute_screenshot(const ParseInfo&) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    if (!CRenderMgr::Exists() || !CStreamLoadMgr::Exists()) return CommandResult::failed;
    const std::shared_ptr<Texture> shot = CRenderMgr::GetInstance().GetScreenshot();
    // The texture logs why nothing was written.
    return shot->saveAsPng(FreeScreenshotPath()) ? CommandResult::success : CommandResult::failed;
}

}  // namespace tdl::NCommands
