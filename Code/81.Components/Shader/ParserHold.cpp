/*
 * Lets an object shader hold back the script parser that made it. Take stores the index the script
 * side gives for the waiting parser, Release hands that index back, and SaveTo and ReadFrom carry
 * the hold through a save. The script side is looked up anew on each use.
 */
#include "81.Components/Shader/ParserHold.h"

#include <pugixml.hpp>

#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

// Without a script side no parser exists: no line is a sync line and nothing is held.

bool ParserHold::IsParsingSyncLine(const char* function) {
    ScriptSide* side = ScriptSide::InstalledOrNull();
    const bool sync = side && side->ParsingSyncLine();
    return TDL_CHECK_AS_IN(sync, "curparser.getParserState() == ParserState::TRY_WAIT_CMDFIN", function);
}

void ParserHold::Take() {
    ScriptSide* side = ScriptSide::InstalledOrNull();
    const std::optional<int> held = side ? side->TakeSyncLine() : std::nullopt;
    // Without an index both fields stay as they were, so Release has nothing to let go.
    if (!held) return;
    sync_cmd = true;
    src_script_idx = *held;
}

void ParserHold::Release() const {
    ScriptSide* side = ScriptSide::InstalledOrNull();
    // The mark is not cleared here, so a repeated call asks the script side again and logs only
    // when that answers true.
    if (!sync_cmd || !side || !side->ReleaseSyncLine(src_script_idx)) return;
    LogOrPrint(L"[NShader::OnFinish] releasing unfinished parser state sync", LOG_INFO);
}

void ParserHold::SaveTo(pugi::xml_node& node) const {
    node.append_attribute("sync_cmd") = sync_cmd;
    node.append_attribute("src_script_idx") = src_script_idx;
}

void ParserHold::ReadFrom(const pugi::xml_node& node) {
    sync_cmd = node.attribute("sync_cmd").as_bool();
    src_script_idx = node.attribute("src_script_idx").as_int();
}

}  // namespace tdl
