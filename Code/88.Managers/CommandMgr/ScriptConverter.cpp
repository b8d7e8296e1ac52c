#include "88.Managers/CommandMgr/ScriptConverter.h"

#include <algorithm>

#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl {

namespace {

// Whether `text` starts with the two characters `first` and `second`; spelled out because
// a literal prefix costs a length count and a compare call for every token.
bool StartsWith(std::wstring_view text, wchar_t first, wchar_t second) {
    return text.size() >= 2 && text[0] == first && text[1] == second;
}

}  // namespace

ScriptConverter::ScriptConverter(const CCommandMgr::Data& commands) {
    // Every non-prefix command is in the word map under its English name, so this visits
    // exactly the commands a script line can name by a whole word.
    for (const auto& [english, command] : commands.commandMap) {
        if (command->_is_prefix) continue;
        AddMapping(commands, command->_token_name, command->_english_name, *command);
        for (const tstring& suffix : command->_suffixes) {
            AddMapping(commands, command->_token_name + suffix, command->_english_name + suffix, *command);
        }
    }
}

// Only the current name and the current name with a suffix are mapped: an alias, even one
// that begins with the current name, is another language's word and stays as written.
// When two commands share a current name, the word goes to the command the engine runs
// for it (the owner in the word map), else to the first English name in byte order, so
// the result never depends on hashing.
void ScriptConverter::AddMapping(const CCommandMgr::Data& commands, const tstring& word, tstring english,
                                 const NCommand& command) {
    if (word.empty() || !command.isAcceptedName(word)) return;
    const auto [entry, inserted] = _toEnglish.try_emplace(word, Mapping{english, &command});
    if (inserted) {
        _shortestWord = std::min(_shortestWord, word.size());
        _longestWord = std::max(_longestWord, word.size());
        _firstCharacters.set(static_cast<std::uint32_t>(word[0]) % _firstCharacters.size());
        return;
    }
    if (entry->second.command == &command) return;

    const auto owner = commands.commandTokenMap.find(word);
    const NCommand* ownerCommand = owner == commands.commandTokenMap.end() ? nullptr : owner->second.get();
    const NCommand* held = entry->second.command;
    const bool replace =
        ownerCommand == &command || (ownerCommand != held && command._english_name < held->_english_name);
    if (replace) entry->second = Mapping{std::move(english), &command};
}

const tstring* ScriptConverter::FindEnglish(std::wstring_view word) const {
    if (word.size() < _shortestWord || word.size() > _longestWord) return nullptr;
    if (!_firstCharacters.test(static_cast<std::uint32_t>(word[0]) % _firstCharacters.size())) return nullptr;
    const auto found = _toEnglish.find(word);
    return found == _toEnglish.end() ? nullptr : &found->second.english;
}

tstring ScriptConverter::ToEnglishCommandToken(const tstring& token) const {
    const tstring* english = FindEnglish(token);
    return english ? *english : token;
}

tstring ScriptConverter::ConvertScriptText(const tstring& text) const {
    std::wstring_view rest = text;
    // A byte-order mark belongs to the file, not to its first line: without this a text
    // line at the top of a file with a mark would be taken for a command line.
    if (!rest.empty() && rest.front() == L'\uFEFF') rest.remove_prefix(1);

    tstring out;
    out.reserve(rest.size() + rest.size() / 8);
    std::vector<std::wstring_view> tokens;
    bool text_mode = false;
    for (;;) {
        const std::size_t lineFeed = rest.find(L'\n');
        const std::wstring_view line = rest.substr(0, lineFeed);

        if (!line.empty()) {
            bool command = true;
            if (NHelper::firstNonSpaceChar(line) == L'~') {
                text_mode = false;
            } else if (text_mode) {
                command = false;
            } else if (line.starts_with(L'"') || StartsWith(line, L'-', L'"')) {
                text_mode = true;
                command = false;
            }
            if (command) {
                AppendCommandLine(line, tokens, out);
            } else {
                out += line;
            }
        }
        if (lineFeed == std::wstring_view::npos) break;
        out += L'\n';
        rest.remove_prefix(lineFeed + 1);
    }
    return out;
}

void ScriptConverter::AppendCommandLine(std::wstring_view line, std::vector<std::wstring_view>& tokens,
                                        tstring& out) const {
    NHelper::tokenizeLineViews(NHelper::trimView(line), {.keep_comment = true, .split_quotes = false}, tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const std::wstring_view token = tokens[i];
        if (i > 0) out += L' ';
        // The word right after the command is an argument (often an object name) and is
        // never mapped; command words given as later arguments are.
        const bool mapped = i != 1 && !token.starts_with(L'"') && !StartsWith(token, L'/', L'/');
        if (mapped) {
            AppendMappedToken(token, out);
        } else {
            out += token;
        }
    }
}

// "~" (first) and "." are marks in front of a command word: they are kept and the word
// after them is mapped.
void ScriptConverter::AppendMappedToken(std::wstring_view token, tstring& out) const {
    std::size_t markEnd = 0;
    if (token.starts_with(L'~')) ++markEnd;
    if (token.substr(markEnd).starts_with(L'.')) ++markEnd;
    out += token.substr(0, markEnd);
    const std::wstring_view word = token.substr(markEnd);
    const tstring* english = FindEnglish(word);
    if (english) {
        out += *english;
    } else {
        out += word;
    }
}

ScriptConverter CurrentScriptConverter() {
    static const CCommandMgr::Data none;
    return ScriptConverter(CCommandMgr::Exists() ? CCommandMgr::GetInstance()._data : none);
}

std::optional<tstring> ConvertScriptFile(const tstring& path) {
    return CurrentScriptConverter().ConvertScriptFile(path);
}

tstring ConvertScriptText(const tstring& text) { return CurrentScriptConverter().ConvertScriptText(text); }

tstring ToEnglishCommandToken(const tstring& token) { return CurrentScriptConverter().ToEnglishCommandToken(token); }

}  // namespace tdl
