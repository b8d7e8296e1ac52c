#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "00.Core/CoreVars.h"
#include "90.Utility/tstring.h"

namespace tdl {

class CoreState;
class Entities;
class HostApp;
class SysVars;
class VNState;

// The accessors through which the engine reaches the core's shared state without holding
// the core. They sit on the hottest paths (every line-tracked read computes the line key),
// so none of them allocates or locks beyond the core singleton's pointer read.
namespace CoreHelper {

// The process-wide record; with `reset` every field first gets its default again.
tdl::CoreVars& CoreVars(bool reset = false);

// The host application the core was built with; a failed check "CoreMgr::Exists()"
// (and null) without a core.
HostApp* App();

// The newest snapshot of the core's story-state stack; a failed check
// "vnstates.empty() == false" without one (test VNStateCount() first).
VNState& CurVNState();
// The system objects of the current snapshot.
tdl::Entities& Entities();
// The settings of the current snapshot; a failed check "SysVars_Exists()" without them.
tdl::SysVars& SysVars();
// Whether there is a core holding a current snapshot with settings; never reports.
bool SysVars_Exists();
// The settings when SysVars_Exists(), else null: the test and the read in one look-up, for
// paths that run on every line.
tdl::SysVars* SysVarsIfAny();
// SysVarsIfAny for a core the caller has looked up already (null for none).
tdl::SysVars* SysVarsIfAny(const CoreState* core);
// The system objects of the current snapshot when it has them, else null; never reports.
tdl::Entities* EntitiesIfAny();
// The number of snapshots on the stack; needs the core like App().
std::int32_t VNStateCount();

// Puts a deep copy of the current snapshot on top of the stack.
void PushVNStateCopy();
// Throws away every snapshot above the oldest one, drops the queued work (all but kind 1)
// and lets the VN layer run again.
void RevertVNState();

// Whether the message-box script the settings name can be loaded; never reports.
bool MsgboxScriptExists();

// "16.7.1"
const std::string& CoreVersion();

// True on the thread the core recorded as its own.
bool IsCoreThread();

// The mouse-pointer handling of clickables runs only on a desktop; this build always is one.
bool IsDesktop();

bool IsGameplayMode();
std::int32_t GameplayLineNo();

// The main parser's read line, or 0 while there is no parser manager or it holds no parser
// (the stand-in below, when one is set). Never reports anything: callers use it as a safe test.
std::int32_t MainParserLineNo();

// A line that MainParserLineNo() answers while no main parser exists, so that tests and
// tools can move line-tracked values without running a script; empty for none.
void SetMainParserLineStandIn(std::optional<std::int32_t> line);

}  // namespace CoreHelper

// The sink line-tracked values hand their debug texts to; it deliberately prints nothing.
void LineTrackVarDebugPrint(const tstring& text);

}  // namespace tdl
