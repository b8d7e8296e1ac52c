#pragma once

#include <memory>

#include "90.Utility/Singleton/Singleton.h"

namespace pugi {
class xml_document;
}

namespace tdl {

// What the game keeps from one run to the next: the global document (SaveData/global0.xml,
// stored scrambled like every save file), which holds the variables of range GLOBAL under
// "GlobalVars" and the read-line tracker of the main scripts.
//
// Core thread only.
class CGameStateMgr : public CoreUtility::Singleton<CGameStateMgr> {
public:
    CGameStateMgr();
    ~CGameStateMgr();
    CGameStateMgr(const CGameStateMgr&) = delete;
    CGameStateMgr& operator=(const CGameStateMgr&) = delete;

    // The global document, read from the global file on first use (empty when there is
    // none). Every call marks it changed: a caller takes it to write into it.
    pugi::xml_document& GetGlobalDoc();
    // Rewrites "GlobalVars" with every GLOBAL variable of the current line; writes no file.
    // False, after its failed check, when a variable cannot be written.
    bool record_global_variables();
    // Writes the global file when a document is held and it changed (or `force`); true
    // without writing when there is nothing to write.
    bool SaveGlobalInfo(bool force);
    // Removes the stored global file (when a document is held) and forgets the document;
    // false when the file could not be removed.
    bool DeleteGlobalInfo();

private:
    std::shared_ptr<pugi::xml_document> _global_doc;
    bool _global_doc_changed = false;
};

}  // namespace tdl
