#include "88.Managers/ParserMgr/ParseHandler.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/LogMgr/LineRun.h"
#include "88.Managers/LogMgr/LogClock.h"
#include "88.Managers/ParserMgr/CurParsePosition.h"
#include "88.Managers/ParserMgr/Parser/LineForms.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "88.Managers/VarParserMgr/VarParser/Splices.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"
#include "89.Misc/MemoryRanOut.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

namespace {

// A text line's {{...}} groups expanded into plain text: nothing evaluates it again.
tstring ExpandBraces(const tstring& text) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().EvalBracesInText(text, true) : text;
}

// A command's {{...}} groups expanded into `output`, their string values standing in as
// placeholders of `values`: the parentheses step evaluates the line once more, and a text
// that a variable holds must be read as that text, never as an expression. `groups` is
// where the braces stand when the line's form kept it.
void ExpandBraces(std::wstring_view text, const BraceGroups* groups, Calc::Splices& values, tstring& output) {
    if (!CVarParserMgr::Exists()) {
        output.assign(text);
        return;
    }
    CVarParserMgr::GetInstance().ExpandBraces(text, groups, true, nullptr, &values, output);
}

tstring ExpandParentheses(std::wstring_view text, const Calc::Splices& values) {
    return CVarParserMgr::Exists() ? CVarParserMgr::GetInstance().ExpandParentheses(text, true, &values)
                                   : tstring(text);
}

// An expression command may assign variables: they get an entry for this line first.
void OpenVariableEntries(const std::weak_ptr<Parser>& owner) {
    if (const std::shared_ptr<Parser> parser = owner.lock()) parser->Variables.pushCurVal();
    if (CoreHelper::SysVars_Exists()) CoreHelper::SysVars().userVars.pushCurVal();
}

// The command line a command keeps as written, after its head: the line leaves it to work its
// groups out when it runs.
void AppendKeptLine(const LineForms::Command& written, ParseInfo& info) {
    info.tokens.insert(info.tokens.end(), written.keptTokens.begin(), written.keptTokens.end());
    for (tstring* text : {&info.line, &info.line_non_parsed}) {
        for (const tstring& token : written.keptTokens) {
            if (!text->empty()) *text += L' ';
            *text += token;
        }
    }
}

// The slow-line timer's label for the handler `handler`.
tstring SlowLineLabel(const void* handler) {
    const auto& of = *static_cast<const ParseHandler*>(handler);
    return fmt::format(L"ParseLine_Actual: {} (parse_type: {})", of.line, static_cast<int>(of.parse_type));
}

// A command that memory ran out for, while its groups were worked out or as it ran: refused,
// named by its first word as written (cut short: it may be a long expression), and the game
// reads on as after any failed command: a wait the command put its parser into goes with it.
CommandResult RefuseForMemory(std::wstring_view command, Parser* parser, std::optional<ParserState> before) {
    SayCommandMemoryRanOut(command);
    if (parser && before && !IsWaitOrYieldState(*before) && IsWaitOrYieldState(parser->getParserState())) {
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
    return CommandResult::failed;
}

// The parser the line runs for, found once per line: its commands receive it in their
// ParseInfo.
Parser* ParserWithId(int unique_id) {
    return CParserMgr::Exists() ? CParserMgr::GetInstance().GetParserByUniqueId(unique_id) : nullptr;
}

// The parser whose reading state the line moves: its owner, else the current parser.
Parser* ParserForLine(Parser* owner) {
    if (owner || !CParserMgr::Exists()) return owner;
    CParserMgr& mgr = CParserMgr::GetInstance();
    return mgr.HasMainParser() ? mgr.CurParser() : nullptr;
}

}  // namespace

ParseHandler::ParseHandler(tstring line_, ParseType parse_type_) : line(std::move(line_)), parse_type(parse_type_) {}

ParseHandler ParseHandler::PartOfLine(tstring part, ParseType parse_type_, std::size_t macro_room_) {
    ParseHandler handler(std::move(part), parse_type_);
    handler.macros_seen = LineMacroOrder::Latest();
    handler.macro_room = macro_room_;
    handler.is_part = true;
    return handler;
}

ParseHandler ParseHandler::RewrittenPart(tstring part, ParseType parse_type_, std::size_t macro_room_) {
    ParseHandler handler = PartOfLine(std::move(part), parse_type_, macro_room_);
    handler.start_rewritten = true;
    return handler;
}

ParseHandler ParseHandler::KeptLine(tstring line_, std::uint64_t macros_seen_) {
    ParseHandler handler(std::move(line_), ParseType::other_source);
    handler.macros_seen = macros_seen_;
    return handler;
}

ParseHandler::ParseHandler(const tstring& obj_name, tstring line_, std::uint64_t macros_seen_)
    : ParseHandler(KeptLine(std::move(line_), macros_seen_)) {
    source_text = ObjectSourceText(obj_name);
}

tstring ParseHandler::ObjectSourceText(const tstring& obj_name) { return fmt::format(L"obj: '{}'", obj_name); }

CommandResult ParseHandler::ParseLine_Actual(int unique_id, bool command_mode, CommandResult prev_result) {
    // Keeps the parsers alive should a command of the line load a save.
    const CParserMgr::InUse inUse;
    const LogClock clock(&SlowLineLabel, this, 0.5f, &_lastLineEndNs);
    tstring& current = CurParsePosition::Line();
    current = line;
    CurParsePosition::Written().clear();
    // Most lines have no source text, nor had the line before.
    tstring& source = CurParsePosition::Source();
    if (source != source_text) source = source_text;
    if (!current.empty() && current.front() == L'\uFEFF') current.erase(0, 1);

    if (prev_result == CommandResult::in_block_comment) {
        current = NHelper::trim(current);
        const bool closes = current.size() >= 2 && current.ends_with(L"*/");
        return closes ? CommandResult::success : CommandResult::in_block_comment;
    }

    Parser* owner = ParserWithId(unique_id);
    Parser* parser = ParserForLine(owner);
    // The run the line's reports belong to. A line its parser reads from its script is a run
    // of its own, which the parser keeps while it reads the line again to resume it (after a
    // wait for a file, say). A line a command runs now (a condition's command, an object's
    // line) is a line of that command's run; any other line runs once.
    std::optional<LineRun> once;
    std::optional<LineRun::Scope> run;
    std::optional<LineRun::Line> within;
    // A line its parser reads from its script may stop at a command and go on there later.
    bool ownRun = false;
    if (!command_mode && parser && !parser->_line_run.InUse()) {
        if (!parser->run_info.continue_parsing_command_index) {
            parser->_line_run.Clear();
            parser->_resume_path.Clear();
        }
        ownRun = parse_type == ParseType::own_script;
        run.emplace(parser->_line_run);
    } else if (LineRun* enclosing = LineRun::Current()) {
        within.emplace(*enclosing);
    } else {
        run.emplace(once.emplace());
    }
    if (parser && !current.empty() && NHelper::firstNonSpaceChar(current) == L'~') {
        parser->parsing_scenario.setCurVal(false);
    }
    const bool textLine = !command_mode && parser && parser->parsing_scenario.getCurVal(true);
    if (!textLine) current.resize(StripLineComment(current).size());
    if (!current.empty() && current.back() == L'\r') current.pop_back();
    if (textLine) return ExecuteTextLine(parser, prev_result);
    return ExecuteCommandLine(unique_id, Source(owner), parser, prev_result, ownRun);
}

const std::weak_ptr<Parser>& ParseHandler::Source(Parser* owner) {
    // While the parser kept lives it is the one at its address; once it has gone, the
    // pointer kept for it has expired.
    if (owner != _scratch.owner || _scratch.source.expired()) {
        _scratch.source = owner ? owner->weak_from_this() : std::weak_ptr<Parser>();
        _scratch.owner = owner;
    }
    return _scratch.source;
}

CommandResult ParseHandler::ExecuteTextLine(Parser* parser, CommandResult prev_result) {
    tstring& current = CurParsePosition::Line();
    parser->run_info.continue_parsing_command_index.reset();
    const ParserState before = parser->getParserState();
    CommandResult result = CommandResult::success;
    try {
        current = ExpandBraces(current);
        ParseInfo info;
        info.line = NHelper::trimStart(current);
        info.parse_type = ParseType::own_script;
        info.line_already_read = line_already_read;
        info.prev_result = prev_result;

        const bool newLine = info.line.starts_with(L'"');
        if (!newLine && !info.line.starts_with(L"-\"")) info.line = L"-\"" + info.line;
        const SyntaxCommands syntax;
        // Without a command table no handler shows text: the dispatch reports the line.
        const CommandTable* table = syntax.Table();
        result = !table    ? ExecuteParseInfo(info)
                 : newLine ? table->line->_execfunc(info)
                           : table->lineCont->_execfunc(info);
    } catch (const std::bad_alloc&) {
        result = RefuseForMemory(NHelper::trimView(current).starts_with(L'"') ? L"\"" : L"-\"", parser, before);
    }
    UpdateContinueIndex(result, 0, 1, parser);
    return result;
}

CommandResult ParseHandler::ExecuteCommandLine(int unique_id, const std::weak_ptr<Parser>& source, Parser* parser,
                                               CommandResult prev_result, bool ownRun) {
    tstring& current = CurParsePosition::Line();
    const SyntaxCommands syntax;
    const std::wstring_view trimmed = NHelper::trimView(current);
    bool blank = trimmed.empty();
    stopped = false;
    LineText text;
    text.room = macro_room;
    text.seen = macros_seen;
    // A line that starts with commands the line macros leave as written has the rest read once
    // they have run; a definition later on the line has the commands from it on read once it
    // has run.
    const bool leftAsWritten = syntax.IsLeftAsWritten(trimmed);
    bool keptDefinition = false;
    try {
        if (std::optional<tstring> expanded =
                ApplyLineMacros(trimmed, syntax, text.seen, start_rewritten, text.room, &keptDefinition)) {
            current = std::move(*expanded);
            blank = NHelper::trimView(current).empty();
        }
        if (blank) {
            if (parser) parser->run_info.continue_parsing_command_index.reset();
            return CommandResult::nothing_executed;
        }

        // Held for the line's time: a command may load another script into the parser.
        text.form = parse_type == ParseType::own_script && parser && LineForms::Caching()
                        ? parser->_line_forms.Get(current, syntax)
                        : std::make_shared<const LineForms::Form>(LineForms::Make(current, syntax, false));
    } catch (const std::bad_alloc&) {
        // A line too long for memory to rewrite or split into its commands: refused whole,
        // before any of its commands ran.
        if (parser) parser->run_info.continue_parsing_command_index.reset();
        return RefuseForMemory(current, parser, std::nullopt);
    }
    text.count = static_cast<int>(text.form->size());
    if (leftAsWritten) text.unread = 1;
    if (keptDefinition) text.unread = NextDefinition(*text.form, 1, syntax);
    int start = 0;
    if (resume_at) {
        start = resume_at->index;
    } else if (parse_type == ParseType::own_script && parser && parser->run_info.continue_parsing_command_index &&
               !is_part) {
        start = *parser->run_info.continue_parsing_command_index;
        if (!TDL_CHECK_AS_IN(start >= 0, "start_parsing_command_index >= 0", "ParseLine_Actual"))
            return CommandResult::invalid_continuation;
    }
    // A place a slot gave is checked against the line as the script holds it now.
    const bool fromSlot = ownRun && parser->_resume_path.TakeFromSlot();
    if (start > 0) {
        const LineText atStart = text;
        // The line as it was read when it stopped, its macros' rewrites made again.
        ReadByMacros(text, start, syntax);
        if (start >= text.count && resume_at) {
            parser->_resume_path.Drop(CParserMgr::ScriptLinePlace(*parser));
            return CommandResult::success;
        }
        if (start >= text.count && fromSlot) {
            ResumePath::SayIndexPastTheLine(CParserMgr::ScriptLinePlace(*parser));
            parser->_resume_path.Clear();
            text = atStart;
            start = 0;
        }
    }

    CommandResult result = CommandResult::success;
    if (start >= text.count) {
        if (parse_type == ParseType::own_script && parser) parser->run_info.continue_parsing_command_index.reset();
    }
    CommandResult previous = prev_result;
    Scratch& scratch = _scratch;
    bool warnUnheld = warn_unheld_commands && parser;
    // The line or the part goes on at the command it stopped at: nothing before it runs again.
    const bool goesOn = resume_at || (ownRun && !parser->_resume_path.Empty());
    for (int index = start; index < text.count; ++index) {
        // The commands after one that has run are read after it (ReadByMacros), whether the line
        // runs from its start or goes on after a wait.
        if (index > start) ReadByMacros(text, index, syntax);
        // What the command reports from its expansion on is its own.
        const LineRun::Command place(index);
        const LineForms::Command& written = text.At(index);
        std::wstring_view command = written.text;
        if (!command.empty() && command.front() == L'.') {
            if (parse_type == ParseType::other_source) {
                LogOrPrint(tstring(L"sync command cannot be from non-script source"), LOG_ERROR);
                return CommandResult::failed;
            }
            command.remove_prefix(1);
            if (parser) std::ignore = parser->setParserState(ParserState::TRY_WAIT_CMDFIN);
        }

        ParseInfo& info = scratch.info;
        // A command refused for memory puts no wait of its own on the parser.
        const std::optional<ParserState> before =
            parser ? std::optional<ParserState>(parser->getParserState()) : std::nullopt;
        try {
            // A command that asked to run again (after a wait for a file) runs with the values its
            // groups were given: a line's groups are worked out once a run of the line.
            const bool resumed = index == start && goesOn && TakeResumed(parser, index, ownRun, info);
            // Where the path goes on in a part, the command it goes on at chose that part: a
            // place where none stands does not fit the line.
            if (index == start && goesOn && !parser->_resume_path.Empty() && !syntax.IsConditionChainLine(command)) {
                parser->_resume_path.Drop(CParserMgr::ScriptLinePlace(*parser));
                if (!ownRun) return CommandResult::success;
                parser->_resume_path.Clear();
            }
            if (!resumed && !ExpandCommand(written, command, parser, source, syntax, info)) continue;
            info.parse_type = parse_type;
            info.source_parser_unique_id = unique_id;
            // A record that names the parser already keeps its pointer: an assignment would
            // change two atomic counts on every command.
            if (info.source_parser.owner_before(source) || source.owner_before(info.source_parser)) {
                info.source_parser = source;
            }
            info.line_already_read = line_already_read;
            info.prev_result = previous;
            info.macro_room = text.room;
            info.resumable = ownRun || resumable;
            // A command that is one expression has done its work by being evaluated.
            if (written.expression) continue;

            current = info.line;
            // Error reports show the command as written: its expanded form may read as a line
            // never written, where a call's parentheses were replaced by the call's value.
            if (tstring& asWritten = CurParsePosition::Written(); info.line_as_written != info.line) {
                asWritten = info.line_as_written;
            } else {
                asWritten.clear();
            }
            const std::uint64_t generation = CParserMgr::Generation();
            const bool waitedBefore = warnUnheld && IsWaitState(parser->getParserState());
            result = ExecuteParseInfo(info);
            // A load replaced the parsers: the rest of the line belonged to the old game.
            if (generation != CParserMgr::Generation()) return result;
            // The place it went on at did not fit: the line runs the command it stopped at anew.
            if (info.resumable && parser && parser->_resume_path.Dropped()) {
                if (!ownRun) return result;
                parser->_resume_path.Clear();
                --index;
                continue;
            }
            previous = result;
            // A part that stops here to go on later holds the commands after it: the command
            // waits for a file, or a part it ran stopped.
            if (resumable && parser &&
                (result == CommandResult::wait_threaded_fetch || parser->_resume_path.PartStopped())) {
                parser->_resume_path.Stop(index, info);
                stopped = true;
                break;
            }
            if (warnUnheld && !waitedBefore && index < text.count - 1 && IsWaitState(parser->getParserState())) {
                WarnUnheldCommands(*parser, info.line_as_written);
                warnUnheld = false;
            }
            if (UpdateContinueIndex(result, index, text.count, parser)) {
                if (ownRun && parser->run_info.continue_parsing_command_index == index) {
                    parser->_resume_path.Stop(index, info);
                }
                break;
            }
        } catch (const std::bad_alloc&) {
            previous = result = RefuseForMemory(command, parser, before);
            if (UpdateContinueIndex(result, index, text.count, parser)) break;
        }
    }
    if (parser && parser->getParserState() == ParserState::TRY_WAIT_CMDFIN) {
        std::ignore = parser->setParserState(ParserState::PARSE_CONT);
    }
    return result;
}

bool ParseHandler::ExpandCommand(const LineForms::Command& written, std::wstring_view command, const Parser* parser,
                                 const std::weak_ptr<Parser>& source, const SyntaxCommands& syntax, ParseInfo& info) {
    Scratch& scratch = _scratch;
    std::vector<tstring>& rawTokens = scratch.rawTokens;
    // What the line expands: all of the command but a command line it keeps as written.
    const std::wstring_view head = LineForms::Head(written, command);
    // The text the raw tokens were split from, and whether they give it back when joined.
    std::wstring_view tokenText = head;
    bool rawRejoins = written.rejoins;
    // The tokens after the parentheses step are in `evaluatedTokens`, where it changed the text.
    bool evaluatedChanged = false;
    // A condition chain's command is expanded once, when it runs as a line of its own.
    if (written.asWritten) {
        rawTokens = written.tokens;
    } else {
        Calc::Splices values;
        if (!written.plain) ExpandBraces(head, written.braces ? &*written.braces : nullptr, values, scratch.expanded);
        const std::wstring_view withValues = written.plain ? head : std::wstring_view(scratch.expanded);
        if (!values.Empty()) scratch.restored = values.Restore(tstring(withValues));
        tokenText = values.Empty() ? withValues : std::wstring_view(scratch.restored);
        if (written.plain) {
            rawTokens = written.tokens;
        } else if (values.Empty() && written.shape && written.shape->Split(tokenText, rawTokens)) {
            rawRejoins = written.shape->Rejoins();
        } else {
            rawRejoins = NHelper::tokenizeLine(tokenText, {}, rawTokens);
        }
        if (withValues.size() > 2 && LineForms::IsParenthesised(withValues)) OpenVariableEntries(source);
        // Without a "(" the parentheses step gives the text back as it is. An assignment
        // works out its groups itself: each is worked out once.
        if (withValues.find(L'(') != std::wstring_view::npos && !WorksOutItsGroups(rawTokens, syntax)) {
            const tstring evaluated = ExpandParentheses(withValues, values);
            if (evaluated != tokenText) {
                NHelper::tokenizeLine(evaluated, {}, scratch.evaluatedTokens);
                evaluatedChanged = true;
            }
        }
    }
    if (rawTokens.empty() && parser && parser->getParserState() == ParserState::TRY_WAIT_CMDFIN) {
        LogOrPrint(tstring(L"command line starts with sync identifier '.' but no command given"), LOG_ERROR);
        return false;
    }

    std::vector<tstring>& executed = evaluatedChanged ? scratch.evaluatedTokens : rawTokens;
    const bool macro = ApplyCommandMacros(executed, syntax);
    info.tokens.swap(executed);
    // The record's texts are cleared and appended to: assigning over them weighs more,
    // and nothing they are made from lies inside them.
    if (!evaluatedChanged && !macro && rawRejoins) {
        info.line.clear();
        info.line.append(tokenText);
    } else {
        NHelper::joinTokens(info.tokens, info.line);
    }
    if (evaluatedChanged) {
        ApplyCommandMacros(rawTokens, syntax);
        NHelper::joinTokens(rawTokens, info.line_non_parsed);
    } else {
        info.line_non_parsed.assign(info.line);
    }
    if (!written.keptTokens.empty()) AppendKeptLine(written, info);
    info.line_as_written.clear();
    info.line_as_written.append(command);
    return true;
}

bool ParseHandler::TakeResumed(Parser* parser, int index, bool ownRun, ParseInfo& info) {
    std::optional<ParseInfo> taken = resume_at ? std::exchange(resume_at->info, std::nullopt)
                                     : ownRun  ? parser->_resume_path.TakeLine(index)
                                               : std::nullopt;
    if (!taken) return false;
    info = std::move(*taken);
    return true;
}

bool ParseHandler::UpdateContinueIndex(CommandResult result, int index, int count, Parser* parser) const {
    // A part that a line macro made of several commands runs them as the same part written
    // by hand runs them: the commands after a wait run at once (WarnUnheldCommands).
    if (parse_type != ParseType::own_script || !parser || is_part) return false;
    auto& resume = parser->run_info.continue_parsing_command_index;
    if (result == CommandResult::retry || result == CommandResult::wait_threaded_fetch) {
        resume = index;
        return true;
    }
    if (index < count - 1 && parser->IsWaitEvent()) {
        resume = index + 1;
        return true;
    }
    resume.reset();
    return false;
}

void ParseHandler::WarnUnheldCommands(const Parser& parser, const tstring& command) {
    LogOrPrint(fmt::format(L"wait inside an if line{}: the commands after '{}' run at once, and the wait holds "
                           L"the next line",
                           CParserMgr::ScriptLinePlace(parser), command),
               LOG_WARNING);
}

CommandResult ParseHandler::ParseLine() {
    const Parser* current = CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()
                                ? CParserMgr::GetInstance().CurParser()
                                : nullptr;
    return ParseLine_Actual(current ? current->run_info.unique_id : -1, true, CommandResult::success);
}

CommandResult ParseHandler::ParseLineOnParser(int unique_id, ParseHandler& handler) {
    return handler.ParseLine_Actual(unique_id, true, CommandResult::success);
}

}  // namespace tdl
