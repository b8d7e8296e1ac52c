#include "88.Managers/CommandMgr/ScriptConverter.h"

#include "88.Managers/ParserMgr/ParseHandler.h"
#include "89.Misc/Helper.h"

namespace tdl {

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
    if (!command.isAcceptedName(word)) return;
    const auto [entry, inserted] = _toEnglish.try_emplace(word, Mapping{english, &command});
    if (inserted || entry->second.command == &command) return;

    const auto owner = commands.commandTokenMap.find(word);
    const NCommand* ownerCommand = owner == commands.commandTokenMap.end() ? nullptr : owner->second.get();
    const NCommand* held = entry->second.command;
    const bool replace = ownerCommand == &command ||
                         (ownerCommand != held && command._english_name < held->_english_name);
    if (replace) entry->second = Mapping{std::move(english), &command};
}

tstring ScriptConverter::ToEnglishCommandToken(const tstring& token) const {
    const auto found = _toEnglish.find(token);
    return found == _toEnglish.end() ? token : found->second.english;
}

tstring ScriptConverter::ConvertScriptText(const tstring& text) const {
    // A byte-order mark belongs to the file, not to its first line: without this a text
    // line at the top of a file with a mark would be taken for a command line.
    const std::size_t start = (!text.empty() && text[0] == 0xFEFF) ? 1 : 0;

    tstring out;
    out.reserve(text.size() + text.size() / 8);
    bool text_mode = false;
    tstring line;
    for (std::size_t pos = start;;) {
        const std::size_t lineFeed = text.find(L'\n', pos);
        const std::size_t end = lineFeed == tstring::npos ? text.size() : lineFeed;
        line.assign(text, pos, end - pos);

        if (!line.empty()) {
            bool command = true;
            if (NHelper::firstNonSpaceChar(line) == L'~') {
                text_mode = false;
            } else if (text_mode) {
                command = false;
            } else if (line[0] == L'"' || (line.size() >= 2 && line[0] == L'-' && line[1] == L'"')) {
                text_mode = true;
                command = false;
            }
            if (command) {
                AppendCommandLine(line, out);
            } else {
                out += line;
            }
        }
        if (lineFeed == tstring::npos) break;
        out += L'\n';
        pos = lineFeed + 1;
    }
    return out;
}

void ScriptConverter::AppendCommandLine(const tstring& line, tstring& out) const {
    const std::vector<tstring> tokens =
        ParseHandler::Tokenize(NHelper::trim(line), {.keep_comment = true, .split_quotes = false});
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const tstring& token = tokens[i];
        if (i > 0) out += L' ';
        // The word right after the command is an argument (often an object name) and is
        // never mapped; command words given as later arguments are.
        const bool mapped = i != 1 && token[0] != L'"' && token.compare(0, 2, L"//") != 0;
        if (mapped) {
            AppendMappedToken(token, out);
        } else {
            out += token;
        }
    }
}

// "~" (first) and "." are marks in front of a command word: they are kept and the word
// after them is mapped.
void ScriptConverter::AppendMappedToken(const tstring& token, tstring& out) const {
    std::size_t markEnd = 0;
    if (token[markEnd] == L'~') ++markEnd;
    if (markEnd < token.size() && token[markEnd] == L'.') ++markEnd;
    out.append(token, 0, markEnd);
    if (markEnd == 0) {
        out += ToEnglishCommandToken(token);
    } else {
        out += ToEnglishCommandToken(token.substr(markEnd));
    }
}

}  // namespace tdl
