/*
 * Tells from the start of a script line which of the commands known to the line syntax it names.
 * Conditions, assignments and kept lines compare the whole first word, while lua and the macro
 * commands need only a matching beginning. The constructor fetches the command table once, and
 * without it each question is answered with no or npos.
 */
#include "88.Managers/ParserMgr/SyntaxCommands.h"

#include <algorithm>
#include <vector>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl {

namespace {

// Every line asks this of a few names: most lines differ at the first character already.
bool StartsWith(std::wstring_view text, const tstring& prefix) {
    // An empty prefix would match every text, so a command without a name must match nothing. The
    // emptiness tests also have to precede front().
    return !prefix.empty() && !text.empty() && text.front() == prefix.front() && text.starts_with(prefix);
}

}  // namespace

SyntaxCommands::SyntaxCommands() {
    // The table is only borrowed from the command manager and stays null when there is none.
    if (CCommandMgr::Exists() && CCommandMgr::GetInstance()._commands) _table = CCommandMgr::GetInstance().Commands();
}

tstring SyntaxCommands::FirstWord(std::wstring_view text) { return tstring(FirstWordView(text)); }

std::wstring_view SyntaxCommands::FirstWordView(std::wstring_view text) {
    std::size_t end = 0;
    while (end < text.size() && !NHelper::isSpaceChar(text[end])) ++end;
    // The view points into the given text and must not outlive it. A text that starts with a blank
    // gives an empty word.
    return text.substr(0, end);
}

bool SyntaxCommands::IsLuaLine(std::wstring_view text) const { return _table && StartsWithCommand(text, *_table->lua); }

bool SyntaxCommands::IsConditionLine(std::wstring_view text) const {
    return _table && IsConditionWord(FirstWord(text));
}

bool SyntaxCommands::IsConditionChainLine(std::wstring_view text) const {
    if (!_table) return false;
    const std::wstring_view word = FirstWordView(text);
    // The flag is needed beside the word: an empty first word equals the initial _chainWord and
    // would otherwise get an answer that was never worked out.
    if (_chainJudged && word == _chainWord) return _chainAnswer;
    _chainWord.assign(word);
    _chainAnswer = IsConditionWord(_chainWord) || _table->velse->checkCommandNameMatch(_chainWord);
    _chainJudged = true;
    return _chainAnswer;
}

bool SyntaxCommands::IsConditionWord(const tstring& word) const {
    return _table->vif->checkCommandNameMatch(word) || _table->elseif->checkCommandNameMatch(word);
}

bool SyntaxCommands::IsAssignmentWord(const tstring& word) const {
    if (!_table) return false;
    for (const auto* command :
         {&_table->var, &_table->datavar, &_table->globalvar, &_table->systemvar, &_table->temp_globalvar}) {
        if ((*command)->checkCommandNameMatch(word)) return true;
    }
    return false;
}

std::size_t SyntaxCommands::KeptLineStart(std::wstring_view command) const {
    if (!_table) return std::wstring_view::npos;
    // Asked of every command of every new line: the word is not copied.
    const std::wstring_view word = FirstWordView(command);
    const auto names = [word](const NCommand& of) {
        return std::ranges::any_of(of._accepted_names, [word](const tstring& name) { return name == word; });
    };
    int kept = 0;
    if (names(*_table->event)) {
        kept = kEventCommandToken;
    } else if (names(*_table->soundChecker)) {
        kept = kSoundCheckerCommandToken;
    } else {
        return std::wstring_view::npos;
    }
    std::vector<std::wstring_view> tokens;
    NHelper::tokenizeKeepingGroups(command, tokens);
    const auto at = static_cast<std::size_t>(kept);
    // The tokens are views into `command`, so the pointer difference is the offset. In "event a b
    // say hi" token 3 is "say", which gives 10; with fewer than four tokens there is no kept line.
    return at < tokens.size() ? static_cast<std::size_t>(tokens[at].data() - command.data()) : std::wstring_view::npos;
}

bool SyntaxCommands::IsMacroDefinition(std::wstring_view text) const {
    return _table && (StartsWithCommand(text, *_table->macro) || StartsWithCommand(text, *_table->commandMacro));
}

bool SyntaxCommands::IsMacroCommandWord(std::wstring_view word) const {
    // No leading "~" is skipped here, unlike in IsMacroDefinition.
    return _table && (StartsWithName(word, *_table->macro) || StartsWithName(word, *_table->commandMacro));
}

bool SyntaxCommands::StartsWithCommand(std::wstring_view text, const NCommand& command) {
    if (StartsWithName(text, command)) return true;
    // Just one "~" is skipped, so a name after "~~" does not match.
    return !text.empty() && text.front() == L'~' && StartsWithName(text.substr(1), command);
}

bool SyntaxCommands::StartsWithName(std::wstring_view text, const NCommand& command) {
    return StartsWith(text, command._token_name) || StartsWith(text, command._english_name);
}

}  // namespace tdl
