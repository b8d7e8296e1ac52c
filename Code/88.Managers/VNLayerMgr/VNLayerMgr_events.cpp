#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/LineMacroOrder.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "90.Utility/Foundation/WideFormat.h"

namespace tdl {

namespace {

constexpr int kCloseRequest = 1;

// The event's command line runs as a line of the base parser (queued in play mode), with
// `source` as the location that what it creates records.
void DispatchOnBaseParser(const tstring& source, const SysVars::EventCommand& command) {
    ParseHandler handler = ParseHandler::KeptLine(command.cmd, command.cmd_macros_seen);
    handler.source_text = source;
    handler.is_event = true;
    ParseHandler::DispatchLineOnBaseParser(handler);
}

}  // namespace

void CVNLayerMgr::QueueSystemEvent(const int& code) { sysEventQueue.push_back(code); }

void CVNLayerMgr::ProcessSystemEvents() {
    while (!sysEventQueue.empty()) {
        const int code = sysEventQueue.front();
        sysEventQueue.pop_front();
        if (code != kCloseRequest || CoreHelper::CoreVars().runMode != RunMode::application) continue;
        // The system-range variables reach the project settings before anything may end.
        CCommandMgr::RunWithAnEmptyLine(&CommandTable::saveSystemVars);
        if (TriggerEvent(L"close_signal", 1)) return;
        CoreHelper::CoreVars().quitRequested = true;
    }
}

void CVNLayerMgr::SetEventCommand(const tstring& name, const int& kind, const tstring& commandLine) {
    CoreHelper::SysVars().events.pushCurVal()[name][kind] = {commandLine, LineMacroOrder::Latest()};
}

bool CVNLayerMgr::TriggerEvent(const tstring& name, const int& kind) {
    const SysVars::Events& events = CoreHelper::SysVars().events.getCurVal(true);
    const auto byName = events.find(name);
    if (byName == events.end()) return false;
    const auto byKind = byName->second.find(kind);
    if (byKind == byName->second.end() || byKind->second.cmd.empty()) return false;
    DispatchOnBaseParser(fmt::format(L"event: '{}' type: '{}'", name, kind), byKind->second);
    return true;
}

}  // namespace tdl
