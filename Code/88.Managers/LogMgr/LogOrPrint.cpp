/*
 * Hands each text to the log manager while one exists, and otherwise straight to the debug stream
 * as UTF-8, so logging needs no manager.
 */
#include "88.Managers/LogMgr/LogMgr.h"
#include "89.Misc/Helper.h"
#include "90.Utility/Log/Log.h"

namespace tdl {

void LogOrPrint(const tstring& text, int kind) {
    if (CLogMgr::Exists()) {
        CLogMgr::GetInstance().Log(text, kind, false);
    } else {
        PrintToDebugStream(kind, NHelper::wideToUtf8(text));
    }
}

void LogOrPrint(const std::string& utf8Text, int kind) {
    if (CLogMgr::Exists()) {
        CLogMgr::GetInstance().Log(utf8Text, kind, false);
    } else {
        PrintToDebugStream(kind, utf8Text);
    }
}

}  // namespace tdl
