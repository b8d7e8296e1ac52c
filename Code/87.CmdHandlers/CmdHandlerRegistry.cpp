#include "87.CmdHandlers/CmdHandlerRegistry.h"

#include <array>
#include <utility>

#include "87.CmdHandlers/CmdHandlerScript.h"
#include "87.CmdHandlers/CmdHandlerSound.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "87.CmdHandlers/CmdHandlerVar.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"

namespace tdl::NCommands {

void RegisterHandlers(CCommandMgr& commands) {
    using Entry = std::pair<CCommandMgr::CommandSlot, CommandResult (*)(const ParseInfo&)>;
    static constexpr std::array<Entry, 81> kHandlers{{
        {&CommandTable::continueRead, Execute_continueRead},
        {&CommandTable::wait, Execute_wait},
        {&CommandTable::bookmark, Execute_bookmark},
        {&CommandTable::blockCommentStart, Execute_blockCommentStart},
        {&CommandTable::jump, Execute_jump},
        {&CommandTable::finaljump, Execute_finaljump},
        {&CommandTable::srcScriptJump, Execute_srcScriptJump},
        {&CommandTable::script, Execute_script},
        {&CommandTable::parallel_script, Execute_parallel_script},
        {&CommandTable::script_fin, Execute_script_fin},
        {&CommandTable::script_fin_return_to_main, Execute_script_fin_return_to_main},
        {&CommandTable::pauseLowerScripts, Execute_pauseLowerScripts},
        {&CommandTable::baseScript, Execute_baseScript},
        {&CommandTable::unique_script, Execute_unique_script},
        {&CommandTable::scriptReadType, Execute_scriptReadType},
        {&CommandTable::scriptPrevent, Execute_scriptPrevent},
        {&CommandTable::scriptAllow, Execute_scriptAllow},
        {&CommandTable::scriptAllowAll, Execute_scriptAllowAll},
        {&CommandTable::macroApply, Execute_macroApply},
        {&CommandTable::blockOpen, Execute_blockOpen},
        {&CommandTable::blockClose, Execute_blockClose},
        {&CommandTable::keyDown, Execute_keyDown},
        {&CommandTable::keyUp, Execute_keyUp},
        {&CommandTable::keyPress, Execute_keyPress},
        {&CommandTable::keyTriggerReset, Execute_keyTriggerReset},
        {&CommandTable::keyTriggersActive, Execute_keyTriggersActive},
        {&CommandTable::inputLock, Execute_inputLock},
        {&CommandTable::macro, Execute_macro},
        {&CommandTable::commandMacro, Execute_commandMacro},
        {&CommandTable::stringMacro, Execute_stringMacro},
        {&CommandTable::checkScriptIndex, Execute_checkScriptIndex},
        {&CommandTable::lua, Execute_lua},
        {&CommandTable::SystemMessage, Execute_SystemMessage},
        {&CommandTable::SystemError, Execute_SystemError},
        {&CommandTable::screenSpaceStart, Execute_screenSpaceStart},
        {&CommandTable::screenSpaceOverwrite, Execute_screenSpaceOverwrite},
        {&CommandTable::screenSpaceFin, Execute_screenSpaceFin},
        {&CommandTable::var, Execute_var},
        {&CommandTable::datavar, Execute_datavar},
        {&CommandTable::globalvar, Execute_globalvar},
        {&CommandTable::systemvar, Execute_systemvar},
        {&CommandTable::temp_globalvar, Execute_temp_globalvar},
        {&CommandTable::saveGlobalVars, Execute_saveGlobalVars},
        {&CommandTable::saveSystemVars, Execute_saveSystemVars},
        {&CommandTable::eraseVars, Execute_eraseVars},
        {&CommandTable::vif, Execute_if},
        {&CommandTable::elseif, Execute_velseif},
        {&CommandTable::velse, Execute_else},
        {&CommandTable::clearVars, Execute_clearVars},
        {&CommandTable::varChecker, Execute_varChecker},
        {&CommandTable::varChange, Execute_varChange},
        {&CommandTable::forRun, Execute_forRun},
        {&CommandTable::clearVarContents, Execute_clearVarContents},
        {&CommandTable::save, Execute_save},
        {&CommandTable::load, Execute_load},
        {&CommandTable::quickSave, Execute_quickSave},
        {&CommandTable::quickLoad, Execute_quickLoad},
        {&CommandTable::savedelete, Execute_savedelete},
        {&CommandTable::deleteglobalinfo, Execute_deleteglobalinfo},
        {&CommandTable::rollback, Execute_rollback},
        {&CommandTable::rollback_point, Execute_rollback_point},
        {&CommandTable::rollback_points_clear, Execute_rollback_points_clear},
        {&CommandTable::rollback_point_AutoAdd, Execute_rollback_point_AutoAdd},
        {&CommandTable::rollback_points_max, Execute_rollback_points_max},
        {&CommandTable::noSaveRange, Execute_noSaveRange},
        {&CommandTable::noSaveSSRange, Execute_noSaveSSRange},
        {&CommandTable::saveTextMethod, Execute_saveTextMethod},
        {&CommandTable::waitSaveDataFetch, Execute_waitSaveDataFetch},
        {&CommandTable::allowRender, Execute_allowRender},
        {&CommandTable::soundEffect, Execute_soundEffect},
        {&CommandTable::voice, Execute_voice},
        {&CommandTable::autoVoice, Execute_autoVoice},
        {&CommandTable::setAutoVoice, Execute_setAutoVoice},
        {&CommandTable::voiceReplay, Execute_voiceReplay},
        {&CommandTable::bgvoice, Execute_bgvoice},
        {&CommandTable::syncSound, Execute_syncSound},
        {&CommandTable::soundChecker, Execute_soundChecker},
        {&CommandTable::bgm, Execute_bgm},
        {&CommandTable::bgmAutoContinue, Execute_bgmAutoContinue},
        {&CommandTable::loopRegion, Execute_loopRegion},
        {&CommandTable::logAmplitude, Execute_logAmplitude},
    }};
    for (const auto& [slot, handler] : kHandlers) commands.SetHandler(slot, handler);
}

}  // namespace tdl::NCommands
