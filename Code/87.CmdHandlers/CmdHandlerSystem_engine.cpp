#include <cstdint>
#include <limits>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "89.Misc/HelperTokens.h"

// The switches of the engine itself: the breakpoint, the script's strictness, the voice play
// type and the touch filter of the current screen space.

namespace tdl::NCommands {

CommandResult Execute_breakpoint(const ParseInfo&) {
    if (CoreHelper::CoreVars().runMode == RunMode::application || !CoreHelper::IsGameplayMode()) {
        return CommandResult::failed_assumed_handled;
    }
    CoreHelper::CoreVars().engineState = EngineState::breakpoint;
    return CommandResult::success;
}

CommandResult Execute_errorOnNoCommandMatch(const ParseInfo& info) {
    if (!NHelper::checkTokensAreBools(info.tokens, {1})) return CommandResult::invalid_tokens;
    CoreHelper::SysVars().errorOnNoCommandMatch.setCurVal(info.tokens[1] == L"true");
    return CommandResult::success;
}

CommandResult Execute_errorOnSameLayerObjects(const ParseInfo&) { return CommandResult::success; }

CommandResult Execute_voicePlayType(const ParseInfo& info) {
    if (!CoreHelper::IsGameplayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    // The method is a byte: a value that would wrap into another method is refused.
    const int method = ScriptShared::LeadingInteger(info.tokens[1]);
    if (method < 0 || method > std::numeric_limits<std::uint8_t>::max()) return CommandResult::invalid_tokens;
    SysVars& sys = CoreHelper::SysVars();
    sys.sysVoicePlayConfig.setCurVal(SysVars::VoicePlayConfig{static_cast<std::uint8_t>(method), 0});
    sys.trimAllToCurLine();
    return CommandResult::success;
}

CommandResult Execute_touchFilterRange(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    SysVars& sys = CoreHelper::SysVars();
    const tstring screenSpace = sys.TopScreenSpaceName(true);
    sys.touchFilterRange.pushCurVal()[screenSpace] = ScriptShared::LeadingInteger(info.tokens[1]);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
