/*
 * Fills the text layout's hooks with lambdas that capture nothing and look up their manager at
 * each call, so managers may come and go after installation. Each lambda first tests that its
 * source exists and otherwise falls back to a neutral result: nullopt, false, the text unchanged,
 * or no action. Removal overwrites the whole set with empty hooks.
 */
#include "88.Managers/ResourceMgrs/FontMgr/TextLayoutServices.h"

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/Format/TextLayoutHooks.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

namespace tdl {

void InstallTextLayoutHooks() {
    TextLayoutHooks& hooks = TextLayoutHooks::Installed();
    hooks.styleCommandMatches = [](const tstring& name, const std::vector<tstring>& tokens) -> std::optional<bool> {
        if (!CCommandMgr::Exists()) return std::nullopt;
        const auto& commands = CCommandMgr::GetInstance()._data.commandMap;
        const auto found = commands.find(name);
        // An unknown name or a null entry gives nullopt, which stays distinct from false: a known
        // command whose tokens do not match.
        if (found == commands.end() || !found->second) return std::nullopt;
        return found->second->checkCommandMatch(tokens);
    };
    hooks.evalText = [](const tstring& text) {
        return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalText(text) : text;
    };
    hooks.parserWaitsForTextInput = [] {
        if (!CParserMgr::Exists()) return false;
        const Parser* parser = CParserMgr::GetInstance().CurParser();
        return parser && parser->getParserState() == ParserState::WAIT_TEXTINPUT;
    };
    hooks.parserWaitsForReader = [] {
        if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return false;
        const Parser* parser = CParserMgr::GetInstance().CurParser();
        return parser && parser->getParserState() == ParserState::PARSE_FIN;
    };
    hooks.endTextDisplayWait = [] {
        if (!CParserMgr::Exists() || !CParserMgr::GetInstance().HasMainParser()) return;
        Parser* parser = CParserMgr::GetInstance().CurParser();
        // Only a parser in WAIT_TEXTDISPLAYFIN is moved on; one that waits for text input or has
        // finished keeps its state.
        if (parser && parser->getParserState() == ParserState::WAIT_TEXTDISPLAYFIN) {
            std::ignore = parser->setParserState(ParserState::PARSE_CONT);
        }
    };
    hooks.isBacklogFormattingBox = [](const NTextbox& box) {
        if (!CoreHelper::SysVars_Exists()) return false;
        const auto& backlog = CoreHelper::Entities().pBacklog;
        // Compares addresses, so only the backlog's own textbox object counts, not another with
        // equal content.
        return backlog && backlog->GetTextbox().get() == &box;
    };
    hooks.tableRow = [](const NFilepath& table, int row) -> std::optional<tstring> {
        if (!CCSVMgr::Exists()) return std::nullopt;
        return CCSVMgr::GetInstance().get_line(table, row);
    };
}

void RemoveTextLayoutHooks() { TextLayoutHooks::Installed() = TextLayoutHooks(); }

}  // namespace tdl
