/*
 * Ends the game by raising a quit flag that is acted on elsewhere, and stops the main parser from
 * reading on.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Log/Log.h"

// Ending the game.

namespace tdl::NCommands {

CommandResult ExecuteEndGame(const ParseInfo&) {
    HostApp* app = CoreHelper::App();
    // A missing host counts as not being the application, so the line is logged and ignored.
    if (!app || app->RunMode() != RunMode::application) {
        LogOrPrint(tstring(L"[ExecuteEndGame] EDITOR MODE) IGNORING CMD: endGame."), LOG_INFO);
        return CommandResult::success;
    }
    LogOrPrint(tstring(L"[ExecuteEndGame] APPLICATION MODE) endGame."), LOG_INFO);
    // The handler still returns normally after this, so the parser is stopped separately to keep
    // later script lines from running.
    CoreHelper::CoreVars().quitRequested = true;
    if (CParserMgr::Exists()) {
        if (Parser* main = CParserMgr::GetInstance().MainParser()) {
            std::ignore = main->setParserState(ParserState::FORBID_READ);
        }
    }
    return CommandResult::success;
}

CommandResult Execute_endGame(const ParseInfo& info) { return ExecuteEndGame(info); }

}  // namespace tdl::NCommands
