#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <cstring>
#include <iterator>
#include <new>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreState.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "80.Obj/Camera/NCamera.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/Text/Backlog/NBacklog.h"
#include "80.Obj/Text/Textbox/NTextbox.h"
#include "88.Managers/CSVMgr/CSVMgr.h"
#include "88.Managers/ColliderMgr/ColliderMgr.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RollbackDocument.h"
#include "88.Managers/ObjMgr/ObjMgr.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/PathfinderMgr/PathfinderMgr.h"
#include "88.Managers/TimeMgr/TimeMgr.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "88.Managers/VarParserMgr/HeldTexts.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/XmlMemoryWatch.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Memory/AllocationFailures.h"

// The save loader and the rollback points: a load replaces the whole running game from a
// save document, or, when it cannot, leaves the game as it was.

namespace tdl {

namespace {

// The engine event a finished load raises, with the kind of its registered command.
constexpr int kLoadEventKind = 1;

void LogLoadProblem(const tstring& text) { LogOrPrint(text, LOG_ERROR); }

void LogLoadFailed(const tstring& slot) { LogOrPrint(fmt::format(L"load failed. slot: '{}'", slot), LOG_ERROR); }

bool StepFailed(const char* step) {
    LogLoadProblem(fmt::format(L"load step failed: {}", NHelper::utf8ToWide(step)));
    return false;
}

// Runs a command the load ends with, as the engine's own line without a source parser.
void RunAfterLoad(CCommandMgr::CommandSlot command, const wchar_t* argument, const char* checkText) {
    ParseInfo info;
    info.tokens = {tstring(), tstring(argument)};
    TDL_CHECK_AS(CCommandMgr::RunHandler(command, info) == CommandResult::success, checkText);
}

}  // namespace

bool CGameStateMgr::CheckSaveDocument(const pugi::xml_document& doc, std::shared_ptr<SysVars>& sysVars) {
    // A file cut between two elements still parses: only the whole row of elements is a save.
    pugi::xml_node element = doc.first_child();
    for (const char* expected : kSaveElements) {
        while (element && element.type() != pugi::node_element) element = element.next_sibling();
        if (!element || std::strcmp(element.name(), expected) != 0) {
            LogLoadProblem(fmt::format(L"save data: element '{}' expected, found '{}'", NHelper::utf8ToWide(expected),
                                       NHelper::utf8ToWideEscaped(element ? element.name() : "")));
            return false;
        }
        element = element.next_sibling();
    }
    std::optional<tstring> unreadable;
    sysVars = SysVars::CreateFromSlot(doc, unreadable);
    if (unreadable) {
        LogLoadProblem(fmt::format(L"save data: variable '{}' cannot be read", *unreadable));
        return false;
    }
    if (!sysVars) {
        LogLoadProblem(L"save data: 'SysVars' cannot be read");
        return false;
    }
    return true;
}

bool CGameStateMgr::RebuildFrom(const pugi::xml_document& doc, std::shared_ptr<SysVars> sysVars, SysVarsOrigin origin) {
    CObjMgr::GetInstance().RemoveEntities();
    CParserMgr& parsers = CParserMgr::Recreate();
    if (!parsers.InitFromData(doc)) return StepFailed("CParserMgr::InitFromData(doc)");
    if (!CCSVMgr::Recreate().InitFromData(doc)) return StepFailed("CCSVMgr::InitFromData(doc)");
    if (!parsers.HasMainParser()) return StepFailed("CParserMgr::MainParser()");
    CoreHelper::CurVNState().pSysVars = std::move(sysVars);
    if (origin == SysVarsOrigin::loaded && !CVNLayerMgr::GetInstance().LoadSettings(false)) {
        return StepFailed("CVNLayerMgr::LoadSettings(false)");
    }
    // A tree that did not come back whole is no restored scene.
    if (!CObjMgr::GetInstance().CreateFromData(doc)) return StepFailed("CObjMgr::CreateFromData(doc)");
    if (!CTweenMgr::Recreate().CreateFromData(doc)) return StepFailed("CTweenMgr::CreateFromData(doc)");
    if (!CColliderMgr::Recreate().CreateFromData(doc)) return StepFailed("CColliderMgr::CreateFromData(doc)");
    if (CPathfinderMgr::Exists() && !CPathfinderMgr::GetInstance().CreateFromData(doc)) {
        return StepFailed("CPathfinderMgr::CreateFromData(doc)");
    }
    // A backlog that cannot be read is left out, and the game goes on without one.
    if (const pugi::xml_node backlog = doc.child("SysEntities").child("Backlog")) {
        CoreHelper::Entities().pBacklog = NBacklog::CreateFromData(backlog.child("obj"));
    }
    std::shared_ptr<NCamera> camera = NCamera::CreateFromData(doc.child("SysEntities").child("Camera").child("obj"));
    if (!camera) return StepFailed("NCamera::CreateFromData(camera_node)");
    CoreHelper::Entities().pCamera = std::move(camera);
    // A slot without a cursor (or with one that cannot be made) keeps the running one.
    const pugi::xml_node cursorNode = doc.child("SysEntities").child("MouseCursor").child("obj");
    if (!cursorNode.empty()) {
        if (std::shared_ptr<NCursor> cursor = NCursor::CreateFromData(cursorNode)) {
            CoreHelper::Entities().pMouseCursor = std::move(cursor);
        }
    }
    parsers.MainParser()->LoadCurReadlineTracker();
    return true;
}

bool CGameStateMgr::RebuildWhole(const pugi::xml_document& doc, std::shared_ptr<SysVars> sysVars,
                                 SysVarsOrigin origin) {
    // Memory running out part-way is a step that fails: what was rebuilt so far is replaced
    // again by the game put back. It is counted, as the caller's watch tells by it.
    try {
        return RebuildFrom(doc, std::move(sysVars), origin);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailed();
        LogLoadProblem(L"load step failed: memory ran out");
        return false;
    }
}

void CGameStateMgr::RestoreAfterFailedLoad(const pugi::xml_document& backup, const HeldTexts& backupTexts,
                                           std::shared_ptr<SysVars> running, std::deque<RollbackPoint> points) {
    const HeldTexts::Reading reading(backup, backupTexts);
    if (!running || !RebuildWhole(backup, std::move(running), SysVarsOrigin::running_game)) {
        LogLoadProblem(L"the game could not be put back as it was before the load");
    }
    _rollback_points = std::move(points);
    CoreHelper::CoreVars().engineState = EngineState::normal;
}

bool CGameStateMgr::FinishLoad(bool is_rollback) {
    LogOrPrint(tstring(L"LOAD COMPLETE \n\n"), LOG_INFO);
    CoreHelper::CoreVars().engineState = EngineState::normal;
    if (CoreState* core = CoreState::Current()) {
        core->NoteStateReplaced();
        core->ClearEventFunctionsExcept({});
    }
    CObjMgr::GetInstance().Update();
    if (CPathfinderMgr::Exists()) CPathfinderMgr::GetInstance().Update();
    const auto& backlog = CoreHelper::Entities().pBacklog;
    if (const auto textarea = CoreHelper::SysVars().GetCurUseTextarea(); backlog && textarea) {
        backlog->pushNewLine(textarea->GetState().WrittenText(), true);
    }
    if (is_rollback) {
        // The point where the rollback lands, which memory does not suffice for, is refused
        // with its reason as any other point is; the rollback itself is done, and finishes.
        const NHelperXML::XmlMemoryWatch memory;
        if (!AddRollbackPoint() && !memory.RanOut()) return false;
    }
    RunAfterLoad(&CommandTable::allowRender, L"false",
                 "NCommands::Execute_allowRender(info) == CommandResult::success");
    RunAfterLoad(&CommandTable::inputLock, L"true", "NCommands::Execute_inputLock(info) == CommandResult::success");
    if (CTimeMgr::Exists()) CTimeMgr::GetInstance().ResetFrameTimers();
    CParserMgr::GetInstance().UpdateBaseParserIndex();
    CVNLayerMgr::GetInstance().TriggerEvent(is_rollback ? L"rollback" : L"load", kLoadEventKind);
    ScriptSide::Installed().DrainEventFunctionsNow();
    return true;
}

bool CGameStateMgr::execute_load(pugi::xml_document& doc, bool is_rollback) {
    CoreVars& core = CoreHelper::CoreVars();
    std::shared_ptr<SysVars> sysVars;
    HeldTexts backupTexts;
    Document backup;
    std::deque<RollbackPoint> points;
    std::shared_ptr<SysVars> running;
    // Nothing of the running game is replaced yet: memory running out on the way refuses the
    // load, and the game goes on as it was.
    const NHelperXML::XmlMemoryWatch memory;
    bool checked = false;
    memory.Run([&] {
        checked = CheckSaveDocument(doc, sysVars);
        if (!checked) return;
        // The loaded game reads its global variables back from the global document, which
        // holds them as the last save or rollback point wrote them. A key, a button, a timer,
        // an event or Lua may have changed them since: they are the player's, not the story's,
        // so the values they have now are written first. Global data deleted on purpose, and
        // not recorded again since, is not written back.
        if (!_global_doc_deleted && CoreHelper::SysVars_Exists()) record_global_variables();
        if (CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()) {
            CParserMgr::GetInstance().MainParser()->SaveCurReadlineTracker();
        }
        // The running game, kept to be put back should a step of the load fail. It leaves the
        // global document alone: the load reads the global variables back from there.
        // Kept in memory, it holds the long texts of the running game's variables as they are.
        backup = BuildSaveDocument(GlobalVarsRecord::leave, SysVarsElement::left_out, &backupTexts);
        points = _rollback_points;
        // Its system variables are set aside whole, as a copy: a save document holds of them
        // only what a slot holds, so the temporary variables, the in-memory values and the
        // unsaved settings would otherwise end with a load that never happened; and the
        // teardown at the start of the rebuild writes into the record in place (the retired
        // parsers close their screen spaces).
        const std::shared_ptr<SysVars>& current = CoreHelper::CurVNState().pSysVars;
        running = current ? std::make_shared<SysVars>(*current) : nullptr;
    });
    if (memory.RanOut()) {
        LogLoadProblem(L"load refused: memory ran out before the game was replaced");
    } else if (checked && !backup) {
        LogLoadProblem(L"load refused: the running game could not be kept to return to");
    }
    if (memory.RanOut() || !backup) {
        core.engineState = EngineState::normal;
        return false;
    }
    LogOrPrint(tstring(L"\nLOAD STARTED"), LOG_INFO);
    if (!RebuildWhole(doc, std::move(sysVars), SysVarsOrigin::loaded)) {
        RestoreAfterFailedLoad(*backup, backupTexts, std::move(running), std::move(points));
        return false;
    }
    if (!is_rollback) ClearRollbackPoints();
    return FinishLoad(is_rollback);
}

bool CGameStateMgr::LoadSlotFile(const NFilepath& slot) {
    pugi::xml_document doc;
    if (!NHelperXML::LoadFile_FromWriteDirectory(doc, NFilepath(slot.GetText() + L".xml"))) {
        CoreHelper::CoreVars().engineState = EngineState::normal;
        return false;
    }
    return execute_load(doc, false);
}

bool CGameStateMgr::LoadRollbackPoint(const std::vector<RollbackPoint>& taken) {
    const RollbackPoint& point = taken.back();
    // Memory running out anywhere on the way leaves the game as it was (execute_load puts it
    // back), and the points where they were: the player can go back once memory suffices.
    const NHelperXML::XmlMemoryWatch memory;
    pugi::xml_document doc;
    const HeldTexts::Reading reading(doc, point.second->Held());
    bool unpacked = false;
    memory.Run([&] { unpacked = point.second->Unpack(doc); });
    if (memory.RanOut()) {
        LogLoadProblem(
            fmt::format(L"rollback point '{}' cannot be read back: memory ran out while it was read", point.first));
    } else if (!unpacked) {
        LogLoadProblem(fmt::format(L"rollback point '{}' cannot be read back", point.first));
    } else if (execute_load(doc, true)) {
        return true;
    }
    if (memory.RanOut()) _rollback_points.insert(_rollback_points.begin(), taken.begin(), taken.end());
    LogLoadFailed(point.first);
    return false;
}

void CGameStateMgr::QueueLoad(std::function<void()> work) {
    CoreState* core = CoreState::Current();
    if (!TDL_CHECK(core)) return;
    EventFunction ef;
    ef.kind = EventKind::general;
    ef.body = std::move(work);
    core->PushEventFunction(ef, 0);
}

bool CGameStateMgr::loadSaveData(const NFilepath& slot) {
    CoreVars& core = CoreHelper::CoreVars();
    if (!TDL_CHECK_AS(core.engineState == EngineState::normal,
                      "tdl::CoreHelper::CoreVars().engineState == EngineState::normal")) {
        return false;
    }
    core.engineState = EngineState::loading_save;
    if (core.runMode == RunMode::no_managers) {
        if (LoadSlotFile(slot)) return true;
        LogLoadFailed(slot.GetText());
        return false;
    }
    SaveGlobalInfo(false);
    QueueLoad([slot] {
        if (!GetInstance().LoadSlotFile(slot)) LogLoadFailed(slot.GetText());
    });
    return true;
}

NFilepath CGameStateMgr::GetRollbackSlotName() {
    tstring script;
    std::int32_t line = 0;
    if (CParserMgr::Exists() && CParserMgr::GetInstance().HasMainParser()) {
        const Parser* main = CParserMgr::GetInstance().MainParser();
        script = main->_filepath_from_tdl_top.RelativeText();
        line = main->run_info.readlineno;
    }
    return NFilepath(L"_rollback_" + script + L"_" + std::to_wstring(line));
}

bool CGameStateMgr::AddRollbackPoint() {
    if (!CoreHelper::IsGameplayMode()) return true;
    SaveDataOptions options;
    options.in_memory = true;
    options.take_screenshot = true;
    if (!saveSaveData(GetRollbackSlotName(), options)) return false;
    TrimRollbackPoints();
    return true;
}

void CGameStateMgr::TrimRollbackPoints() {
    if (!CoreHelper::SysVars_Exists()) return;
    const std::int32_t max = CoreHelper::SysVars().rollbackPointsMax.getCurVal(true);
    if (max <= 0) return;
    while (std::ssize(_rollback_points) > max) _rollback_points.pop_back();
}

void CGameStateMgr::ClearRollbackPoints() { std::deque<RollbackPoint>().swap(_rollback_points); }

bool CGameStateMgr::Rollback() {
    if (!CoreHelper::IsGameplayMode() || _rollback_points.empty()) return true;
    const NFilepath current = GetRollbackSlotName();
    // The points taken off the front, the one gone back to last.
    std::vector<RollbackPoint> taken;
    while (NFilepath(_rollback_points.front().first) == current) {
        if (_rollback_points.size() == 1) return true;
        taken.push_back(std::move(_rollback_points.front()));
        _rollback_points.pop_front();
    }
    taken.push_back(std::move(_rollback_points.front()));
    _rollback_points.pop_front();
    if (CoreHelper::CoreVars().runMode == RunMode::no_managers) return LoadRollbackPoint(taken);
    QueueLoad([taken = std::move(taken)] { GetInstance().LoadRollbackPoint(taken); });
    return true;
}

}  // namespace tdl
