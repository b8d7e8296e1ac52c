#include "00.Core/CoreHelper.h"

#include "00.Core/CoreMgr.h"
#include "90.Utility/Check/FailedCheck.h"

namespace tdl {

bool CoreVars::IsParseStopRequested() const { return !gameplaymode && parseStopRequested.load(); }

void CoreVars::SetParseStopRequested(bool requested) { parseStopRequested.store(requested); }

namespace CoreHelper {

namespace {

// Core thread only, like every line-tracked value that reads it.
std::optional<std::int32_t> g_mainParserLineStandIn;

}  // namespace

tdl::CoreVars& CoreVars(bool reset) {
    // Never destroyed: managers deleted at process exit still read it.
    static auto* record = new tdl::CoreVars();
    if (reset) *record = tdl::CoreVars();
    return *record;
}

HostApp* App() {
    TDL_CHECK(CoreMgr::Exists());
    return CoreMgr::Exists() ? CoreMgr::GetInstance().App() : nullptr;
}

const std::string& CoreVersion() {
    static const std::string version = "16.7.1";
    return version;
}

bool IsCoreThread() { return CoreVars().core_thread_id == std::this_thread::get_id(); }

bool IsDesktop() { return true; }

bool IsGameplayMode() { return CoreVars().gameplaymode; }

std::int32_t GameplayLineNo() { return CoreVars().gameplayLineNo; }

std::int32_t MainParserLineNo() {
    // The parser manager's main parser is asked here once it exists.
    return g_mainParserLineStandIn.value_or(0);
}

void SetMainParserLineStandIn(std::optional<std::int32_t> line) { g_mainParserLineStandIn = line; }

}  // namespace CoreHelper

void LineTrackVarDebugPrint(const tstring&) {}

}  // namespace tdl
