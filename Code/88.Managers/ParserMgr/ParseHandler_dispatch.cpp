#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ParserMgr/CurParsePosition.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"

// Lines run on behalf of objects and events, and the operations handlers share.

namespace tdl {

namespace {

// The parser manager's event-running flag, held while an event line is pending or
// running. Its body clears the flag once it has run; a body dropped from the queue unrun
// (the queue is cleared by jumps, screen spaces and loads) clears it when the last pending
// event line is gone, so the parsers are never held for ever.
class EventRunningHold {
public:
    EventRunningHold() {
        ++PendingCount();
        SetFlag(1);
    }
    ~EventRunningHold() {
        if (--PendingCount() == 0 && !_ran) SetFlag(0);
    }
    EventRunningHold(const EventRunningHold&) = delete;
    EventRunningHold& operator=(const EventRunningHold&) = delete;

    void Ran() {
        _ran = true;
        SetFlag(0);
    }

private:
    static int& PendingCount() {
        static int count = 0;
        return count;
    }
    static void SetFlag(int value) {
        if (CParserMgr::Exists()) CParserMgr::GetInstance().SetEventRunning(value);
    }

    bool _ran = false;
};

void Dispatch(int unique_id, ParseHandler& handler, bool withEventFlag, std::uint8_t pushMode) {
    if (handler.line.empty()) return;
    std::shared_ptr<EventRunningHold> hold;
    if (withEventFlag && handler.is_event) hold = std::make_shared<EventRunningHold>();
    handler.parse_type = ParseType::other_source;
    tstring name = handler.line;
    auto body = [moved = std::move(handler), unique_id, hold]() mutable {
        if (!moved.may_run || moved.may_run()) moved.ParseLine_Actual(unique_id, true, CommandResult::success);
        if (hold) hold->Ran();
    };
    handler.line.clear();
    handler.source_text.clear();
    handler.may_run = nullptr;
    CoreState* core = CoreHelper::IsGameplayMode() ? CoreState::Current() : nullptr;
    if (core) {
        EventFunction ef;
        ef.kind = EventKind::command_line;
        ef.name = std::move(name);
        ef.body = std::move(body);
        core->PushEventFunction(ef, pushMode);
        return;
    }
    body();
}

int UniqueIdOf(const Parser* parser) { return parser ? parser->run_info.unique_id : -1; }

// A text of the parse position set for the time of a call and put back however the call
// ends: memory may run out in the expression the call works out, and the game goes on.
class SetForCall {
public:
    SetForCall(tstring& slot, tstring value) : _slot(slot), _kept(std::exchange(slot, std::move(value))) {}
    ~SetForCall() { _slot = std::move(_kept); }
    SetForCall(const SetForCall&) = delete;
    SetForCall& operator=(const SetForCall&) = delete;

private:
    tstring& _slot;
    tstring _kept;
};

void RunWithLineFrom(tstring source, const tstring& text, const std::function<void()>& fn) {
    const SetForCall set(CurParsePosition::Source(), std::move(source));
    ParseHandler::RunWithCurParseLine(text, fn);
}

}  // namespace

void ParseHandler::DispatchLine(int unique_id, ParseHandler& handler) {
    Dispatch(unique_id, handler, true, kQueueOnce);
}

void ParseHandler::DispatchLineNoEventFlag(int unique_id, ParseHandler& handler, std::uint8_t pushMode) {
    Dispatch(unique_id, handler, false, pushMode);
}

void ParseHandler::DispatchLineOnBaseParser(ParseHandler& handler) {
    const Parser* base = CParserMgr::Exists() ? CParserMgr::GetInstance().BaseParser() : nullptr;
    DispatchLine(UniqueIdOf(base), handler);
}

void ParseHandler::DispatchLineOnCurParser(ParseHandler& handler) {
    const Parser* current = CParserMgr::Exists() ? CParserMgr::GetInstance().CurParser() : nullptr;
    DispatchLineNoEventFlag(UniqueIdOf(current), handler);
}

void ParseHandler::RunWithCurParseLine(const tstring& text, const std::function<void()>& fn) {
    const SetForCall line(CurParsePosition::Line(), text);
    const SetForCall written(CurParsePosition::Written(), tstring());
    if (fn) fn();
}

void ParseHandler::RunWithObjectLine(const tstring& obj_name, const tstring& text, const std::function<void()>& fn) {
    RunWithLineFrom(ObjectSourceText(obj_name), text, fn);
}

void ParseHandler::RunWithScriptLine(const tstring& text, const std::function<void()>& fn) {
    RunWithLineFrom(tstring(), text, fn);
}

tstring ParseHandler::GetCurParseLineInfo() {
    tstring info = L"line: " + CurParsePosition::Line();
    if (!CurParsePosition::Source().empty()) info += L", source: " + CurParsePosition::Source();
    return info;
}

tstring ParseHandler::GetCurParseDebugText() {
    // Read without the accessors' checks: this text is part of every failed-check report.
    std::int32_t index = -1;
    if (CParserMgr::Exists()) {
        CParserMgr& mgr = CParserMgr::GetInstance();
        if (const Parser* current = mgr.GetParserAtIndex_Optional(mgr.GetCurParserIndex())) {
            index = current->run_info._stack_index;
        }
    }
    const tstring& written = CurParsePosition::Written();
    tstring text = fmt::format(L"cur parse line: {}\nscript index: {}",
                               written.empty() ? CurParsePosition::Line() : written, index);
    if (!CurParsePosition::Source().empty()) text += L"\nsource: " + CurParsePosition::Source();
    return text;
}

tstring ParseHandler::GetCurParseLine() { return CurParsePosition::Line(); }

tstring ParseHandler::JoinTokensFrom(const std::vector<tstring>& tokens, int start) {
    tstring joined;
    for (std::size_t i = static_cast<std::size_t>(std::max(start, 0)); i < tokens.size(); ++i) {
        joined += tokens[i];
        joined += L' ';
    }
    if (!joined.empty()) joined.pop_back();
    return joined;
}

Parser* ParseHandler::GetParserOfParseInfo(const ParseInfo& source) {
    if (!CParserMgr::Exists()) return nullptr;
    CParserMgr& mgr = CParserMgr::GetInstance();
    if (const std::shared_ptr<Parser> owner = source.SourceParser()) return owner.get();
    return mgr.CurParser();
}

tstring ParseHandler::ParserStateToString(ParserState state) {
    // WAIT_STATE_UPDATE has no printed name of its own: it logs as a number, as every
    // number without a name does.
    const std::string_view name = ParserStateName(state);
    if (name.empty() || state == ParserState::WAIT_STATE_UPDATE) {
        return fmt::format(L"INVALID: {}", static_cast<std::size_t>(state));
    }
    return tstring(name.begin(), name.end());
}

}  // namespace tdl
