/*
 * Sets the mouse cursor's image and the delay after which it hides. Both handlers fail without a
 * cursor object; the image goes to that object, while the delay is only written to SysVars.
 */
#include <optional>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "89.Misc/HelperTokens.h"
#include "90.Utility/Check/FailedCheck.h"

// The mouse cursor's image and its automatic hiding.

namespace tdl::NCommands {

namespace {

constexpr const wchar_t* kNoImage = L"none";

// The pointer is borrowed from Entities and may be null even after the check, so callers must test
// it. The function name only tells the report which handler asked.
NCursor* MouseCursor(const char* function) {
    NCursor* cursor = CoreHelper::Entities().pMouseCursor.get();
    std::ignore = TDL_CHECK_AS_IN(cursor != nullptr, "tdl::CoreHelper::Entities().pMouseCursor", function);
    return cursor;
}

}  // namespace

CommandResult Execute_mouseCursor(const ParseInfo& info) {
    NCursor* cursor = MouseCursor("Execute_mouseCursor");
    if (!cursor) return CommandResult::failed;
    const tstring image = ScriptShared::EvalText(info.tokens[1]);
    // Handled before the fetch, so that "none" is not requested as a texture.
    if (isCmdOption(image, kNoImage))
        return cursor->SetImage(kNoImage) ? CommandResult::success : CommandResult::failed;
    if (info.parse_type == ParseType::own_script && CTextureMgr::Exists()) {
        const std::optional<CommandResult> fetch =
            CTextureMgr::GetInstance().TriggerFetchResource_IfNeeded(image, StreamLifetime::temporary);
        // A script line ends here with the fetch's answer, before SetImage changes the cursor.
        if (fetch) return *fetch;
    }
    return cursor->SetImage(image) ? CommandResult::success : CommandResult::failed;
}

CommandResult Execute_mouseCursorAutoHide(const ParseInfo& info) {
    if (!MouseCursor("Execute_mouseCursorAutoHide")) return CommandResult::failed;
    SysVars& sys = CoreHelper::SysVars();
    if (info.tokens[1] == L"false") {
        // Off is stored as 0, which is why a written delay of 0 or less is refused below; 500 is
        // stored as 500.
        sys.mouseCursorAutoHide_ms.setCurVal(0);
        return CommandResult::success;
    }
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const int ms = ScriptShared::LeadingInteger(info.tokens[1]);
    if (ms <= 0) return CommandResult::invalid_tokens;
    sys.mouseCursorAutoHide_ms.setCurVal(ms);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
