#include <fmt/xchar.h>
#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RecordedGlobals.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

// The global document: loaded once, written by the global save, removed on request.

namespace tdl {

namespace {

// A global file that is there but cannot be read would be lost at the next write: it is
// kept beside, under its own name + ".unreadable", before anything replaces it. It is moved
// there, not copied: one too large to read would take its memory to copy.
void KeepUnreadableGlobalFile() {
    if (!CStreamLoadMgr::Exists()) return;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    const NFilepath stored = NHelperXML::getStoredFilepath(NHelperXML::getGlobalSaveFilepath());
    if (!loader.HasFile(stored, StreamDirectory::write)) return;
    const NFilepath copy(stored.GetText() + L".unreadable");
    if (loader.MoveFile(stored, copy, StreamDirectory::write)) {
        LogOrPrint(fmt::format(L"global file: '{}' cannot be read. kept as: '{}'", stored.GetText(), copy.GetText()),
                   LOG_ERROR);
    } else {
        LogOrPrint(
            fmt::format(L"global file: '{}' cannot be read, nor kept as: '{}'", stored.GetText(), copy.GetText()),
            LOG_ERROR);
    }
}

}  // namespace

pugi::xml_document& CGameStateMgr::GetGlobalDoc() {
    if (!_global_doc) {
        _global_doc = std::make_shared<pugi::xml_document>();
        _recorded_globals->Forget();
        // A missing file leaves the document empty: a first run has none.
        if (!NHelperXML::LoadFile_FromWriteDirectory(*_global_doc, NHelperXML::getGlobalSaveFilepath())) {
            _global_doc->reset();
            KeepUnreadableGlobalFile();
        }
    }
    _global_doc_changed = true;
    return *_global_doc;
}

bool CGameStateMgr::record_global_variables() {
    _global_doc_deleted = false;
    pugi::xml_document& doc = GetGlobalDoc();
    const VNVarTable* vars = CoreHelper::SysVars_Exists() ? &CoreHelper::SysVars().userVars.getCurVal(true) : nullptr;
    pugi::xml_node old = doc.child("GlobalVars");
    if (vars && old && _recorded_globals->Holds(*vars)) return true;
    // Built apart, so that a variable that cannot be written leaves the element as it was.
    pugi::xml_document built;
    pugi::xml_node globalVarsNode = built.append_child("GlobalVars");
    VNVarList recorded;
    if (vars) {
        for (const auto& varPair : *vars) {
            if (varPair.second.range != VNVarRange::GLOBAL) continue;
            if (!TDL_CHECK_AS(varPair.second.SaveObjToData(globalVarsNode, varPair.first),
                              "varPair.second.SaveObjToData(globalVarsNode, varPair.first.c_str())")) {
                return false;
            }
            recorded.push_back(varPair);
        }
    }
    if (old) {
        doc.insert_copy_before(globalVarsNode, old);
        doc.remove_child(old);
    } else {
        doc.append_copy(globalVarsNode);
    }
    _recorded_globals->Keep(std::move(recorded));
    return true;
}

bool CGameStateMgr::SaveGlobalInfo(bool force) {
    if (!_global_doc || (!force && !_global_doc_changed)) return true;
    record_global_variables();
    // Every save writes the global file, whose variables rarely change between two saves.
    return NHelperXML::SaveFileIfChanged(*_global_doc, NHelperXML::getGlobalSaveFilepath());
}

bool CGameStateMgr::DeleteGlobalInfo() {
    bool removed = true;
    if (_global_doc) {
        // A file never written is gone already.
        const NFilepath stored = NHelperXML::getStoredFilepath(NHelperXML::getGlobalSaveFilepath());
        removed =
            CStreamLoadMgr::Exists() && (!CStreamLoadMgr::GetInstance().HasFile(stored, StreamDirectory::write) ||
                                         CStreamLoadMgr::GetInstance().RemoveFile(stored, StreamDirectory::write));
    }
    _global_doc.reset();
    _recorded_globals->Forget();
    _global_doc_changed = false;
    _global_doc_deleted = true;
    return removed;
}

}  // namespace tdl
