#include <fmt/xchar.h>
#include <pugixml.hpp>

#include <cstring>
#include <new>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/GameStateMgr/RecordedGlobals.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/HeldTexts.h"
#include "88.Managers/VarParserMgr/ValueBounds.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/XmlMemoryWatch.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Memory/AllocationFailures.h"

// The global document: loaded once, written by the global save, removed on request.

namespace tdl {

namespace {

// A global file that is there but cannot be read would be lost at the next write: it is
// kept beside, under its own name + ".unreadable", before anything replaces it. It is moved
// there, not copied: one too large to read would take its memory to copy. Something else
// than a file (a pipe, a device) stays where it is, and no write replaces it.
void KeepUnreadableGlobalFile() {
    if (!CStreamLoadMgr::Exists()) return;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    const NFilepath stored = NHelperXML::getStoredFilepath(NHelperXML::getGlobalSaveFilepath());
    if (!loader.HasFile(stored, StreamDirectory::write)) return;
    if (NotAFileKind(loader.UnreadFault(stored, StreamDirectory::write))) return;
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

// A global variable's element under "GlobalVars"; false after its failed check, reported as
// the recording's, whose name the reports have always given.
bool AppendGlobalVar(pugi::xml_node& globalVarsNode, const tstring& name, const VNVar& var) {
    return TDL_CHECK_AS_IN(var.SaveObjToData(globalVarsNode, name),
                           "varPair.second.SaveObjToData(globalVarsNode, varPair.first.c_str())",
                           "record_global_variables");
}

}  // namespace

pugi::xml_document& CGameStateMgr::GetGlobalDoc() {
    if (!_global_doc) {
        _global_doc = std::make_shared<pugi::xml_document>();
        _recorded_globals->Forget();
        const NHelperXML::XmlMemoryWatch memory;
        // A missing file leaves the document empty: a first run has none.
        const NHelperXML::FileLoad read = NHelperXML::LoadSaveFile(*_global_doc, NHelperXML::getGlobalSaveFilepath());
        if (read != NHelperXML::FileLoad::loaded) {
            _global_doc->reset();
            // Memory running out says nothing of the file: it stays where it is, and holds
            // what this run's global variables never got, so no write of the run replaces it.
            // Nor does one written elsewhere, or changed since: it is the player's to trust.
            if (memory.RanOut()) {
                _global_file_kept = GlobalFileKept::ran_out;
            } else if (read == NHelperXML::FileLoad::untrusted) {
                _global_file_kept = GlobalFileKept::untrusted;
            } else if (read == NHelperXML::FileLoad::unusable) {
                KeepUnreadableGlobalFile();
            }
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
    const NHelperXML::XmlMemoryWatch memory;
    // Built apart, so that a variable that cannot be written leaves the element as it was.
    pugi::xml_document built;
    HeldTexts texts;
    VNVarList recorded;
    bool appended = true;
    pugi::xml_node copy;
    memory.Run([&] {
        pugi::xml_node globalVarsNode = built.append_child("GlobalVars");
        if (vars) {
            const HeldTexts::Writing holding(built, texts);
            for (const auto& varPair : *vars) {
                if (varPair.second.range != VNVarRange::GLOBAL) continue;
                appended = AppendGlobalVar(globalVarsNode, varPair.first, varPair.second);
                if (!appended) return;
                recorded.push_back(varPair);
            }
        }
        copy = old ? doc.insert_copy_before(globalVarsNode, old) : doc.append_copy(globalVarsNode);
    });
    if (memory.RanOut()) {
        if (copy) doc.remove_child(copy);
        LogOrPrint(tstring(L"the global variables cannot be recorded: memory ran out while they were written"),
                   LOG_ERROR);
        return false;
    }
    if (!appended) return false;
    if (old) doc.remove_child(old);
    _recorded_globals->Keep(std::move(recorded), std::move(texts));
    return true;
}

bool CGameStateMgr::SaveGlobalInfo(bool force) {
    if (!_global_doc || (!force && !_global_doc_changed)) return true;
    const NFilepath file = NHelperXML::getGlobalSaveFilepath();
    if (_global_file_kept == GlobalFileKept::ran_out) {
        LogOrPrint(fmt::format(L"'{}' is kept as it was: memory ran out while it was read, and the global variables "
                               L"lack what it holds",
                               file.GetText()),
                   LOG_ERROR);
        return false;
    }
    if (_global_file_kept == GlobalFileKept::untrusted) {
        LogOrPrint(fmt::format(L"'{}' is kept as it was: it was not saved by this installation, or was changed since "
                               L"(start the player with --trust-save {} to trust it once)",
                               file.GetText(), NHelperXML::TrustName(file)),
                   LOG_ERROR);
        return false;
    }
    // A file without the variables as they are now would lose the player's: the one there
    // stays as it was.
    if (!record_global_variables()) {
        LogOrPrint(fmt::format(L"'{}' is kept as it was: the global variables could not be recorded", file.GetText()),
                   LOG_ERROR);
        return false;
    }
    const VNVarList& recorded = *_recorded_globals->Variables();
    // Counted before anything is built: a text of megabytes in a hundred global variables
    // would take gigabytes as a document, which a file could never hold anyway.
    std::size_t characters = 0;
    for (const auto& entry : recorded) {
        if (entry.second.value) characters += Calc::ValueBounds::TextCharacters(*entry.second.value, nullptr);
    }
    if (!VariableTextFitsFile(file.GetText(), characters)) return false;
    // Every save writes the global file, whose variables rarely change between two saves.
    if (_recorded_globals->Texts().Characters() == 0) return NHelperXML::SaveFileIfChanged(*_global_doc, file);
    const NHelperXML::XmlMemoryWatch memory;
    pugi::xml_document whole;
    bool appended = true;
    memory.Run([&] {
        for (const pugi::xml_node& node : _global_doc->children()) {
            if (node.type() != pugi::node_element || std::strcmp(node.name(), "GlobalVars") != 0) {
                whole.append_copy(node);
                continue;
            }
            // Its long texts written out, as the file holds them.
            pugi::xml_node globalVarsNode = whole.append_child("GlobalVars");
            for (const auto& varPair : recorded) {
                appended = AppendGlobalVar(globalVarsNode, varPair.first, varPair.second);
                if (!appended) return;
            }
        }
    });
    if (memory.RanOut()) {
        LogOrPrint(fmt::format(L"'{}' cannot be written: memory ran out while it was made", file.GetText()), LOG_ERROR);
        return false;
    }
    return appended && NHelperXML::SaveFileIfChanged(whole, file);
}

bool CGameStateMgr::DeleteGlobalInfo() {
    bool removed = true;
    if (_global_doc) {
        // A file never written is gone already.
        const NFilepath file = NHelperXML::getGlobalSaveFilepath();
        removed = CStreamLoadMgr::Exists() &&
                  RemoveSaveFile(NHelperXML::getStoredFilepath(file), file.GetText()) != Removal::refused;
    }
    _global_doc.reset();
    _recorded_globals->Forget();
    _global_doc_changed = false;
    _global_doc_deleted = true;
    // Removed on purpose, or left to be read again by the next fetch.
    _global_file_kept = GlobalFileKept::no;
    return removed;
}

bool CGameStateMgr::LoadGlobalVariables(SysVars& sys) {
    // The document first: read from its file now, it holds no recorded variables.
    const pugi::xml_document& globals = GetGlobalDoc();
    if (const VNVarList* recorded = _recorded_globals->Variables()) return sys.LoadGlobalVars(*recorded);
    try {
        return sys.LoadGlobalVars(globals);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailed();
    }
    const NFilepath file = NHelperXML::getGlobalSaveFilepath();
    LogOrPrint(fmt::format(L"'{}' cannot be read: memory ran out while its variables were made", file.GetText()),
               LOG_ERROR);
    _global_doc->reset();
    _global_file_kept = GlobalFileKept::ran_out;
    return true;
}

}  // namespace tdl
