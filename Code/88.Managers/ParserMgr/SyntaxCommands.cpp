#include "88.Managers/ParserMgr/SyntaxCommands.h"

#include <algorithm>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl {

namespace {

// Every line asks this of a few names: most lines differ at the first character already.
bool StartsWith(std::wstring_view text, const tstring& prefix) {
    return !prefix.empty() && !text.empty() && text.front() == prefix.front() && text.starts_with(prefix);
}

}  // namespace

SyntaxCommands::SyntaxCommands() {
    if (CCommandMgr::Exists() && CCommandMgr::GetInstance()._commands) _table = CCommandMgr::GetInstance().Commands();
}

tstring SyntaxCommands::FirstWord(std::wstring_view text) { return tstring(FirstWordView(text)); }

std::wstring_view SyntaxCommands::FirstWordView(std::wstring_view text) {
    std::size_t end = 0;
    while (end < text.size() && !NHelper::isSpaceChar(text[end])) ++end;
    return text.substr(0, end);
}

bool SyntaxCommands::IsLuaLine(std::wstring_view text) const { return _table && StartsWithCommand(text, *_table->lua); }

bool SyntaxCommands::IsConditionLine(std::wstring_view text) const {
    return _table && IsConditionWord(FirstWord(text));
}

bool SyntaxCommands::IsConditionChainLine(std::wstring_view text) const {
    if (!_table) return false;
    const std::wstring_view word = FirstWordView(text);
    if (_chainJudged && word == _chainWord) return _chainAnswer;
    _chainWord.assign(word);
    _chainAnswer = IsConditionWord(_chainWord) || _table->velse->checkCommandNameMatch(_chainWord);
    _chainJudged = true;
    return _chainAnswer;
}

bool SyntaxCommands::IsConditionWord(const tstring& word) const {
    return _table->vif->checkCommandNameMatch(word) || _table->elseif->checkCommandNameMatch(word);
}

bool SyntaxCommands::IsMacroDefinition(std::wstring_view text) const {
    return _table && (StartsWithCommand(text, *_table->macro) || StartsWithCommand(text, *_table->commandMacro));
}

bool SyntaxCommands::IsMacroCommandWord(std::wstring_view word) const {
    return _table && (StartsWithName(word, *_table->macro) || StartsWithName(word, *_table->commandMacro));
}

std::vector<tstring> SyntaxCommands::ChainLinks(std::wstring_view line) const {
    std::vector<tstring> links;
    const NCommand* velse = _table ? _table->velse.get() : nullptr;
    // Most lines hold no name of else at all: one search per name settles them.
    const bool holdsElse = velse && std::any_of(velse->_accepted_names.begin(), velse->_accepted_names.end(),
                                                [&](const tstring& name) { return line.find(name) != line.npos; });
    std::size_t start = 0;
    if (holdsElse) {
        std::vector<std::wstring_view> words;
        NHelper::tokenizeLineViews(line, {}, words);
        tstring word;
        bool afterElse = false;
        for (const std::wstring_view each : words) {
            word.assign(each);
            if (afterElse && _table->vif->checkCommandNameMatch(word)) {
                const auto at = static_cast<std::size_t>(each.data() - line.data());
                links.emplace_back(line.substr(start, at - start));
                start = at;
            }
            afterElse = velse->checkCommandNameMatch(word);
        }
    }
    links.emplace_back(line.substr(start));
    return links;
}

bool SyntaxCommands::StartsWithCommand(std::wstring_view text, const NCommand& command) {
    if (StartsWithName(text, command)) return true;
    return !text.empty() && text.front() == L'~' && StartsWithName(text.substr(1), command);
}

bool SyntaxCommands::StartsWithName(std::wstring_view text, const NCommand& command) {
    return StartsWith(text, command._token_name) || StartsWith(text, command._english_name);
}

}  // namespace tdl
