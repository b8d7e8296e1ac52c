#include "00.Core/CoreHelper.h"

#include <atomic>

#include "00.Core/CoreState.h"
#include "00.Core/VNState/Entities.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/ResourceMgrs/00/StreamAccess.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

// Kept out of the record's fields so that a reset of the record never clears a request in flight.
struct ParseStopRequest {
    std::atomic<bool> requested{false};
};

std::atomic<bool>& ParseStopRequested() { return platform::ProcessState::Get<ParseStopRequest>().requested; }

}  // namespace

bool CoreVars::IsParseStopRequested() const { return !gameplaymode && ParseStopRequested().load(); }

void CoreVars::SetParseStopRequested(bool requested) { ParseStopRequested().store(requested); }

namespace CoreHelper {

namespace {

// Core thread only, like every line-tracked value that reads it.
struct MainParserLine {
    std::optional<std::int32_t> standIn;
};

// What the checked accessors hand out after their failed check, so that a caller that
// skipped its test writes into a scratch record rather than through a null pointer.
// Held by the process state, like every record a destructor may reach at exit.
template <class Record>
struct ScratchRecord {
    Record record;
};

template <class Record>
Record& Scratch() {
    return platform::ProcessState::Get<ScratchRecord<Record>>().record;
}

// The failed check without a core names the core's own test, so that the report reads as
// the callers' precondition; the test itself is made on the core already looked up, which
// spares a second look-up on paths that ask every frame.
constexpr const char* kCoreExists = "CoreMgr::Exists()";

// The core's variables: one record for the process.
struct CoreVarsRecord {
    tdl::CoreVars vars;
};

using StateStack = decltype(CoreState::vnstates);

// One singleton read per accessor: these run on every line-tracked read of a setting.
const StateStack& States() {
    const CoreState* core = CoreState::Current();
    return core ? core->vnstates : Scratch<StateStack>();
}

bool HoldsSysVars(const StateStack& vnstates) {
    return !vnstates.empty() && vnstates.back() && vnstates.back()->pSysVars;
}

}  // namespace

tdl::CoreVars& CoreVars(bool reset) {
    // Held by the process state: managers deleted at process exit still read it.
    tdl::CoreVars& vars = platform::ProcessState::Get<CoreVarsRecord>().vars;
    if (reset) vars = tdl::CoreVars();
    return vars;
}

HostApp* App() {
    const CoreState* core = CoreState::Current();
    TDL_CHECK_AS(core != nullptr, kCoreExists);
    return core ? core->App() : nullptr;
}

VNState& CurVNState() {
    const StateStack& vnstates = States();
    return !TDL_CHECK(vnstates.empty() == false) || !vnstates.back() ? Scratch<VNState>() : *vnstates.back();
}

tdl::Entities& Entities() {
    VNState& state = CurVNState();
    return state.pEntities ? *state.pEntities : Scratch<tdl::Entities>();
}

tdl::SysVars& SysVars() {
    const StateStack& vnstates = States();
    // Named after the public test so that the report reads as the callers' precondition.
    const auto SysVars_Exists = [&] { return HoldsSysVars(vnstates); };
    return TDL_CHECK(SysVars_Exists()) ? *vnstates.back()->pSysVars : Scratch<tdl::SysVars>();
}

bool SysVars_Exists() { return HoldsSysVars(States()); }

tdl::SysVars* SysVarsIfAny() { return SysVarsIfAny(CoreState::Current()); }

tdl::SysVars* SysVarsIfAny(const CoreState* core) {
    return core && HoldsSysVars(core->vnstates) ? core->vnstates.back()->pSysVars.get() : nullptr;
}

tdl::Entities* EntitiesIfAny() {
    const StateStack& vnstates = States();
    return !vnstates.empty() && vnstates.back() ? vnstates.back()->pEntities.get() : nullptr;
}

std::int32_t VNStateCount() {
    const CoreState* core = CoreState::Current();
    TDL_CHECK_AS(core != nullptr, kCoreExists);
    return core ? static_cast<std::int32_t>(core->vnstates.size()) : 0;
}

bool MsgboxScriptExists() {
    const StreamAccess* loader = StreamAccess::Loader();
    if (!SysVars_Exists() || !loader) return false;
    const NFilepath script = SysVars().sysMsgboxScript.getCurVal(true);
    if (script.IsEmpty()) return false;
    return loader->CanLoad(script, StreamDirectory::data);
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
    if (const std::optional<std::int32_t> line = ScriptSide::Installed().MainParserLine()) return *line;
    return platform::ProcessState::Get<MainParserLine>().standIn.value_or(0);
}

void SetMainParserLineStandIn(std::optional<std::int32_t> line) {
    platform::ProcessState::Get<MainParserLine>().standIn = line;
}

}  // namespace CoreHelper

void LineTrackVarDebugPrint(const tstring&) {}

}  // namespace tdl
