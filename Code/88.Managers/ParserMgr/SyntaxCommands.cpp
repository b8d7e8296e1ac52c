#include "88.Managers/ParserMgr/SyntaxCommands.h"

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "89.Misc/HelperText.h"

namespace tdl {

namespace {

bool StartsWith(const tstring& text, const tstring& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

SyntaxCommands::SyntaxCommands() {
    if (CCommandMgr::Exists() && CCommandMgr::GetInstance()._commands) _table = CCommandMgr::GetInstance().Commands();
}

tstring SyntaxCommands::FirstWord(const tstring& text) {
    std::size_t end = 0;
    while (end < text.size() && !NHelper::isSpaceChar(text[end])) ++end;
    return text.substr(0, end);
}

bool SyntaxCommands::IsLuaLine(const tstring& text) const { return _table && StartsWithCommand(text, *_table->lua); }

bool SyntaxCommands::IsConditionLine(const tstring& text) const { return _table && IsConditionWord(FirstWord(text)); }

bool SyntaxCommands::IsConditionChainLine(const tstring& text) const {
    if (!_table) return false;
    const tstring word = FirstWord(text);
    return IsConditionWord(word) || _table->velse->checkCommandNameMatch(word);
}

bool SyntaxCommands::IsConditionWord(const tstring& word) const {
    return _table->vif->checkCommandNameMatch(word) || _table->elseif->checkCommandNameMatch(word);
}

bool SyntaxCommands::IsMacroDefinition(const tstring& text) const {
    return _table && (StartsWithCommand(text, *_table->macro) || StartsWithCommand(text, *_table->commandMacro));
}

bool SyntaxCommands::IsMacroCommandWord(const tstring& word) const {
    return _table && (StartsWithName(word, *_table->macro) || StartsWithName(word, *_table->commandMacro));
}

bool SyntaxCommands::StartsWithCommand(const tstring& text, const NCommand& command) {
    if (StartsWithName(text, command)) return true;
    return !text.empty() && text.front() == L'~' && StartsWithName(text.substr(1), command);
}

bool SyntaxCommands::StartsWithName(const tstring& text, const NCommand& command) {
    return StartsWith(text, command._token_name) || StartsWith(text, command._english_name);
}

}  // namespace tdl
