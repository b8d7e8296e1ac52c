/*
 * Installs a callback through which the variable parser manager asks for the backlog's scroll
 * position, getting no value without a backlog.
 */
#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/VNState/Entities.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"

// How the variables read the backlog's scroll position.

namespace tdl {

void CoreMgr::WireBacklogScrollSource() {
    if (!CVarParserMgr::Exists()) return;
    CVarParserMgr::GetInstance().SetBacklogScrollPositionSource([]() -> std::optional<double> {
        // Looked up on each call, so the callback holds no backlog of its own.
        const auto& backlog = CoreHelper::Entities().pBacklog;
        if (!backlog) return std::nullopt;
        return backlog->GetScrollPosition();
    });
}

}  // namespace tdl
