/*
 * Decides whether a tokenized line belongs to a command, runs the handler and turns its result
 * into a log message and a parser state. try_ExecuteCommand drives this: token count first, then
 * the command word against the accepted names, then handler, message and source parser in that
 * order. The Reset methods rebuild the accepted names and AddCommandName extends them, sharing
 * those of non-prefix commands through the manager's commandTokenMap. Matching here reads only the
 * command's own list, not that map.
 */
#include "88.Managers/CommandMgr/Commands/Command.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <tuple>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// What fills a result message's second placeholder.
enum class MessageDetail : std::uint8_t { none, source_parser, line };

struct ResultMessage {
    const wchar_t* format;  // null: the result logs nothing here
    int kind;
    MessageDetail detail;
};

// The message each result carries, indexed by the result's number; the first placeholder is
// the command's current name.
constexpr ResultMessage kResultMessages[] = {
    {},  // success
    {},  // nothing_executed
    {},  // chain_closed
    {},  // chain_open
    {},  // in_block_comment
    {},  // skipped
    {},  // 6
    {L"Command: {} failed. assuming handled", LOG_INFO, MessageDetail::none},
    {L"Command: {} only works in play mode.", LOG_INFO, MessageDetail::none},
    {L"Command: {} only works in app mode", LOG_INFO, MessageDetail::none},
    {L"Command: {} only works when executed within a script. will fail ex. through key triggers", LOG_INFO,
     MessageDetail::none},
    {L"Command: {} triggered with invalid source_parser_unique_id: {}", LOG_ERROR, MessageDetail::source_parser},
    {},  // failed: already reported
    {L"Command: {} is not_implemented.", LOG_ERROR, MessageDetail::none},
    {L"Command: {} is deprecated.", LOG_ERROR, MessageDetail::none},
    {L"Command: {} error. invalid tokens: {}", LOG_ERROR, MessageDetail::line},
    {},  // unmatched_line: the dispatch logs its own
    {},  // invalid_continuation
    {},  // retry
    {},  // wait_threaded_fetch: the source parser waits instead
};
// Checks the number of rows, not their order: two swapped rows still compile and log the wrong
// message.
static_assert(std::size(kResultMessages) == kCommandResultCount, "one message entry per CommandResult number");

}  // namespace

// Bounds count the command word too: min 2 with max 0 becomes 2 to 2, the word and exactly one
// argument.
NCommand::NCommand(const tstring& name, Handler handler, const std::vector<tstring>& suffixes, std::int32_t min,
                   std::int32_t max, std::int32_t prefix)
    : _min(min),
      _max(max == 0 ? min : max),
      _suffixes(suffixes),
      _token_name(name),
      _english_name(name),
      _is_prefix(prefix),
      _execfunc(std::move(handler)) {
    // The name equals the English name here, so AddCommandName finds it already accepted and
    // construction enters nothing in the manager's map.
    Reset_WithCommandToken(name);
}

// The English name goes back in first, so it stays valid in every command language. With English
// name `a`, suffix `!` and new name `b`, the accepted list becomes a, a!, b, b!.
void NCommand::Reset_WithCommandToken(const tstring& new_token_name) {
    if (!TDL_CHECK(!new_token_name.empty())) return;
    _token_name = new_token_name;
    _accepted_names.clear();
    _names.clear();
    _accepted_names.push_back(_english_name);
    _names.insert(_english_name);
    for (const tstring& suffix : _suffixes) _accepted_names.push_back(_english_name + suffix);
    AddCommandName(new_token_name);
}

void NCommand::Reset_WithCommandTokens(const tstring& main_new_token_name, const std::unordered_set<tstring>& aliases) {
    // Tested here as well because the reset below refuses an empty name by returning early, and
    // the aliases would then be added to the old names.
    if (!TDL_CHECK(!main_new_token_name.empty())) return;
    Reset_WithCommandToken(main_new_token_name);
    for (const tstring& alias : aliases) {
        if (!alias.empty()) AddCommandName(alias);
    }
}

void NCommand::AddCommandName(const tstring& name) {
    // Also stops a text that equals an existing suffixed form: with `a!` accepted, adding `a!`
    // gives no `a!!` and no entry in _names.
    if (isAcceptedName(name)) return;
    _accepted_names.push_back(name);
    _names.insert(name);
    for (const tstring& suffix : _suffixes) _accepted_names.push_back(name + suffix);
    // Prefix commands keep their names to themselves: they are matched by the start of a
    // command word, never looked up whole.
    if (_is_prefix) return;

    if (!CCommandMgr::Exists()) return;
    auto& tokenMap = CCommandMgr::GetInstance()._data.commandTokenMap;
    // The shared pointer to this command comes from the map entry under its English name; until
    // that entry exists, names stay in the command's own list only.
    const auto self = tokenMap.find(_english_name);
    if (self == tokenMap.end()) return;
    // Copied out because the emplace calls below can rehash the map and invalidate the iterator.
    const std::shared_ptr<NCommand> command = self->second;
    for (const tstring& accepted : _accepted_names) tokenMap.emplace(accepted, command);
}

bool NCommand::checkCommandMatch(const std::vector<tstring>& tokens) const {
    const auto n = static_cast<std::int64_t>(tokens.size());
    // Needed even when _min is -1, since tokens[0] is read below.
    if (n == 0) return false;
    // With bounds 2 and 4, counts 2 to 4 pass and 5 fails; with _max -1, every count from 2 up
    // passes.
    const bool withinBounds = n >= _min && (n <= _max || _max == -1);
    if (withinBounds || _min == -1) return checkCommandNameMatch(tokens[0]);
    return false;
}

bool NCommand::checkCommandNameMatch(const tstring& token) const {
    return _is_prefix ? startsWithAcceptedName(token) : isAcceptedName(token);
}

bool NCommand::isAcceptedName(const tstring& text) const {
    return std::find(_accepted_names.begin(), _accepted_names.end(), text) != _accepted_names.end();
}

// An empty accepted name would match every word; the Reset methods keep empty texts out of the
// list.
bool NCommand::startsWithAcceptedName(const tstring& text) const {
    return std::any_of(_accepted_names.begin(), _accepted_names.end(), [&](const tstring& name) {
        return name.size() <= text.size() && text.compare(0, name.size(), name) == 0;
    });
}

std::pair<bool, CommandResult> NCommand::try_ExecuteCommand(const ParseInfo& info) const {
    if (!checkCommandMatch(info.tokens)) return {false, CommandResult::success};
    // Calling an empty std::function would throw, so a command without a handler counts as not
    // having taken the line.
    if (!TDL_CHECK(_execfunc)) return {false, CommandResult::success};
    const CommandResult result = _execfunc(info);
    LogResultMessage(info, result);
    // The handler has already run at this point, so its effects stand although the flag says the
    // line was not taken.
    if (!ApplyResultToSourceParser(info, result)) return {false, CommandResult::success};
    return {true, result};
}

void NCommand::LogResultMessage(const ParseInfo& info, CommandResult result) const {
    const auto index = static_cast<std::size_t>(result);
    // A negative result becomes a huge index through the unsigned cast, so this one comparison
    // rejects numbers on both sides of the table.
    if (index >= std::size(kResultMessages) || kResultMessages[index].format == nullptr) return;
    const ResultMessage& message = kResultMessages[index];
    const tstring detail = message.detail == MessageDetail::line ? info.line
                           : message.detail == MessageDetail::source_parser
                               ? std::to_wstring(info.source_parser_unique_id)
                               : tstring{};
    // The detail is passed for every message; fmt ignores it where the format has only one
    // placeholder.
    LogOrPrint(fmt::format(fmt::runtime(message.format), _token_name, detail), message.kind);
}

// The source parser's side of a run. A result 19 makes the source parser wait for the
// background fetch; after any result, a parser still in TRY_WAIT_CMDFIN (a sync line whose
// command set no wait of its own) goes back to PARSE_CONT.
bool NCommand::ApplyResultToSourceParser(const ParseInfo& info, CommandResult result) const {
    // Without a living source parser only wait_threaded_fetch fails, as nothing could wait; other
    // results pass and change no state.
    const std::shared_ptr<Parser> source = CParserMgr::Exists() ? info.SourceParser() : nullptr;
    if (result == CommandResult::wait_threaded_fetch) {
        Parser* target_parser = source.get();
        if (!TDL_CHECK_AS(target_parser != nullptr, "target_parser")) return false;
        std::ignore = target_parser->setParserState(ParserState::WAIT_THREADED_RESOURCE_FETCH);
    }
    if (source && source->getParserState() == ParserState::TRY_WAIT_CMDFIN) {
        std::ignore = source->setParserState(ParserState::PARSE_CONT);
    }
    return true;
}

}  // namespace tdl
