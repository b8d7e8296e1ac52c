#pragma once

#include <cstdint>
#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "90.Utility/tstring.h"

namespace tdl {

// One registered script command: its token-count bounds, its names in every language of
// the command file, and its handler. Created by the command table only; renamed only while
// the command manager applies the command file, then read.
class NCommand {
public:
    using Handler = std::function<CommandResult(const ParseInfo&)>;

    // `max` 0 means "no optional arguments" and becomes `min`; -1 means no limit.
    // A `min` of -1 switches the count test off.
    NCommand(const tstring& name, Handler handler, const std::vector<tstring>& suffixes, std::int32_t min,
             std::int32_t max, std::int32_t prefix);

    // Makes `new_token_name` the current name; the names accepted so far are forgotten
    // (texts already entered in the manager's map stay there).
    void Reset_WithCommandToken(const tstring& new_token_name);
    // The current name and the aliases given by the command file.
    void Reset_WithCommandTokens(const tstring& main_new_token_name, const std::unordered_set<tstring>& aliases);
    // Accepts `name` and `name` with each suffix; a non-prefix command also enters them in
    // the manager's map of command words, without taking a text another command has.
    void AddCommandName(const tstring& name);

    // Whether `tokens` is a line of this command: its count within the bounds and its
    // command word one of the command's names.
    bool checkCommandMatch(const std::vector<tstring>& tokens) const;
    bool checkCommandNameMatch(const tstring& token) const;
    bool isAcceptedName(const tstring& text) const;
    bool startsWithAcceptedName(const tstring& text) const;

    // Runs the handler when `info.tokens` is a line of this command and logs the message
    // its result carries. The flag is false when the command did not take the line.
    std::pair<bool, CommandResult> try_ExecuteCommand(const ParseInfo& info) const;

    const std::int32_t _min;
    const std::int32_t _max;
    const std::vector<tstring> _suffixes;
    tstring _token_name;  // the name in the current command language
    const tstring _english_name;
    std::vector<tstring> _accepted_names;  // every name, and every name with each suffix
    std::unordered_set<tstring> _names;    // the English name and the added names, unsuffixed
    const std::int32_t _is_prefix;         // 1: takes any command word starting with a name
    Handler _execfunc;                     // set once more when the command handlers register theirs

private:
    void LogResultMessage(const ParseInfo& info, CommandResult result) const;
    bool ApplyResultToSourceParser(const ParseInfo& info, CommandResult result) const;
};

}  // namespace tdl
