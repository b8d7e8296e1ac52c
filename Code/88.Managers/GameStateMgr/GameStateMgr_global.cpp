#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"

// The global document: loaded once, written by the global save, removed on request.

namespace tdl {

pugi::xml_document& CGameStateMgr::GetGlobalDoc() {
    if (!_global_doc) {
        _global_doc = std::make_shared<pugi::xml_document>();
        // A missing or unreadable file leaves the document empty: a first run has none.
        NHelperXML::LoadFile_FromWriteDirectory(*_global_doc, NHelperXML::getGlobalSaveFilepath());
    }
    _global_doc_changed = true;
    return *_global_doc;
}

bool CGameStateMgr::record_global_variables() {
    pugi::xml_node globalVarsNode = NHelperXML::getOrAddChild(GetGlobalDoc(), L"GlobalVars");
    globalVarsNode.remove_children();
    if (!CoreHelper::SysVars_Exists()) return true;
    for (const auto& varPair : CoreHelper::SysVars().userVars.getCurVal(true)) {
        if (varPair.second.range != VNVarRange::GLOBAL) continue;
        if (!TDL_CHECK_AS(varPair.second.SaveObjToData(globalVarsNode, varPair.first),
                          "varPair.second.SaveObjToData(globalVarsNode, varPair.first.c_str())")) {
            return false;
        }
    }
    return true;
}

bool CGameStateMgr::SaveGlobalInfo(bool force) {
    if (!_global_doc || (!force && !_global_doc_changed)) return true;
    record_global_variables();
    return NHelperXML::SaveFile(*_global_doc, NHelperXML::getGlobalSaveFilepath());
}

bool CGameStateMgr::DeleteGlobalInfo() {
    bool removed = true;
    if (_global_doc) {
        removed = CStreamLoadMgr::Exists() &&
                  CStreamLoadMgr::GetInstance().RemoveFile(
                      NHelperXML::getStoredFilepath(NHelperXML::getGlobalSaveFilepath()), StreamDirectory::write);
    }
    _global_doc.reset();
    _global_doc_changed = false;
    return removed;
}

}  // namespace tdl
