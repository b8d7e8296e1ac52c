/*
 * Keeps the system settings in step with the current script line. Trimming takes the line-tracked
 * members back to that line, clears out entries of closed screen spaces and then copies three
 * settings into the script variables. The two reset methods instead give fixed, different lists of
 * members their defaults. The small getters at the end look up the current screen space and the
 * text object in use.
 */
#include "00.Core/VNState/SysVars.h"
#include "90.Utility/ScriptSide/ScriptSide.h"

#include <algorithm>
#include <iterator>

namespace tdl {

namespace {

// The comma fold runs left to right, so members are trimmed in the order they are passed.
template <class... Tracked>
void TrimEach(Tracked&... tracked) {
    (tracked.trimToCurLine(), ...);
}

template <class... Tracked>
void SetDefaultEach(Tracked&... tracked) {
    (tracked.setCurVal(tracked._default), ...);
}

std::unordered_set<tstring> ScreenSpaceNames(LineTrackVar<std::list<SysVars::ScreenSpaceInfo>>& stack) {
    std::unordered_set<tstring> names;
    for (const auto& info : stack.getCurVal(true)) names.insert(info.name);
    return names;
}

// A byte setting as the signed number scripts see.
VNVar ByteVariable(std::uint8_t value) {
    // The cast through a signed byte makes 255 read as -1 in scripts, while 0 to 127 stay as they
    // are.
    return VNVar(static_cast<float>(static_cast<std::int8_t>(value)), VNVarRange::SYSTEM_NON_MODIFIABLE);
}

}  // namespace

bool SysVars::DistanceFilterObj::IsBeyond(const CoreMath::Vector3<float>& centre,
                                          const CoreMath::Vector3<float>& point) const {
    const double dx = static_cast<double>(point.x - centre.x);
    const double dy = static_cast<double>(point.y - centre.y);
    // The bound itself still counts as inside: with differences 3 and 4 the sum is 25, so a bound
    // of 25 gives false and 24 gives true. A negative bound puts even the centre beyond, as 0 is
    // greater than -1.
    return dx * dx + dy * dy > static_cast<double>(distance_squared);
}

// The main screen space is set as the stack's default, so SetDefaultsAtCurLine brings it back too.
// Its false flag keeps it from being popped by a return to the main script.
SysVars::SysVars() { screenSpaceStack._default = {ScreenSpaceInfo{L"vn_screen_space_main", -1, false, L""}}; }

SysVars::SysVars(const SysVars&) = default;
SysVars& SysVars::operator=(const SysVars&) = default;
SysVars::~SysVars() = default;

void SysVars::trimAllToCurLine() {
    // screenSpaceStack has to be trimmed before the open names are collected below, as they decide
    // which key triggers, input locks and touch filters stay.
    TrimEach(title_suffix, sysMsgboxScript, errorOnNoCommandMatch, errorOnSameLayerObjects, mouseCursorAutoHide_ms,
             releaseUnusedMemoryAutoBound, windowClearColour, clear, allow_render, use_depth_test,
             object_sort_by_camera_z, object_sort_on_camera_to_front, light_mode, render_filter_from_obj,
             shader_auto_applied, autoApplyMask, collision_filter_from_obj, run_physics, physics_entry_allowance,
             default_walk_speed_ms_per_unit, screenSpaceStack, prevent_scripts_under_unique_id, scripts_to_prevent_load,
             keyTriggers);

    // What belongs to closed screen spaces goes from the current entry in place, so that a
    // rollback to a line where the screen space was still open does not bring it back.
    const auto openSpaces = ScreenSpaceNames(screenSpaceStack);
    std::erase_if(keyTriggers.getCurVal(true), [&](const auto& group) { return !openSpaces.contains(group.first); });
    std::erase_if(input_locked_screenspaces.getCurVal(true),
                  [&](const tstring& name) { return !openSpaces.contains(name); });
    input_locked_screenspaces.trimToCurLine();
    keyTriggersActive.trimToCurLine();

    const auto hasNoNames = [](const auto& group) { return group.second.names.empty(); };
    // A new entry is pushed only when some group has run out of names, so a frame without one adds
    // nothing to the history.
    if (std::ranges::any_of(btn_wait_group_prefixes.getCurVal(true), hasNoNames)) {
        std::erase_if(btn_wait_group_prefixes.pushCurVal(), hasNoNames);
    }

    // Only a count that no longer matches the open screen spaces rebuilds the filters.
    const auto& filters = touchFilterRange.getCurVal(true);
    const auto spacesNow = ScreenSpaceNames(screenSpaceStack);
    // With filters for two screen spaces and only one still open, 2 differs from 1 and the closed
    // one's filter is dropped. The kept filters are gathered before the push, because `filters`
    // refers into the history the push changes.
    if (spacesNow.size() != filters.size()) {
        TouchFilterRangeStates kept;
        std::copy_if(filters.begin(), filters.end(), std::inserter(kept, kept.end()),
                     [&](const auto& filter) { return spacesNow.contains(filter.first); });
        touchFilterRange.pushCurVal() = std::move(kept);
    }

    // userVars is trimmed here, before the mirroring below; a later trim could bring back an older
    // table with outdated copies of the three settings.
    TrimEach(sysVoicePlayConfig, voiceAutoRes, bgmAutoContinue, logAmplitude, imageDefaultQuality, customTextures,
             animResCache, resources, macros, commandMacros, stringMacros, backlog_showing, backlog_current_speaker,
             backlog_new_page_prefix, backlog_voice_button_offset, backlog_overwrite_playing_voices,
             curBacklogUseTextboxName, curUseTextareaName, textOverflowAutoWait, textAutoWait, textAutoNewline,
             restoreReadOnContinue, events, save_text_method, noSaveRange, noSaveScreenshotRange,
             rollbackPointAutoAddMethod, rollbackPointsMax, userVars);

    // Scripts read these three settings as variables.
    UserVars& vars = userVars.getCurVal(false);
    // Written into the current table in place, without a push, so mirroring on each trim does not
    // lengthen the history.
    vars[L"vn_sysTextSkipMethod"] = ByteVariable(sysTextSkipMethod);
    vars[L"vn_sysTextReadMethod"] = ByteVariable(static_cast<std::uint8_t>(sysTextReadMethod));
    vars[L"vn_sysVoicePlayType"] = ByteVariable(sysVoicePlayConfig.getCurVal(true).method);
}

// The pointer leads into the stack's current entry, so use it at once and don't hold it across a
// trim or a change of the stack.
const SysVars::ScreenSpaceInfo* SysVars::TopScreenSpace(bool trim) {
    const auto& spaces = screenSpaceStack.getCurVal(trim);
    return spaces.empty() ? nullptr : &spaces.back();
}

// Returns a copy, which stays good after the stack changes.
tstring SysVars::TopScreenSpaceName(bool trim) {
    const ScreenSpaceInfo* top = TopScreenSpace(trim);
    return top ? top->name : tstring();
}

tstring SysVars::GetCurBacklogUseTextboxName() { return curBacklogUseTextboxName.getCurVal(true); }

tstring SysVars::GetCurUseTextareaName() { return curUseTextareaName.getCurVal(true); }

std::shared_ptr<NTextbox> SysVars::GetCurUseTextarea() {
    const tstring name = GetCurUseTextareaName();
    // An empty name means no text object is chosen, so the script side is not asked.
    if (name.empty()) return nullptr;
    return ScriptSide::Installed().TextareaNamed(name);
}

bool SysVars::SetDefaultsAtCurLine() {
    // Script variables, events, key triggers and the screen-space stack are reset here as well,
    // which SetSystemResetDefaultsAtCurLine leaves alone. The plain members, such as the text read
    // method, keep their values.
    SetDefaultEach(allow_render, use_depth_test, object_sort_by_camera_z, object_sort_on_camera_to_front, light_mode,
                   run_physics, physics_entry_allowance, screenSpaceStack, save_text_method, keyTriggers,
                   scripts_to_prevent_load, input_locked_screenspaces, touchFilterRange, customTextures, animResCache,
                   macros, commandMacros, stringMacros, voiceAutoRes, resources, shader_auto_applied, windowClearColour,
                   clear, curBacklogUseTextboxName, curUseTextareaName, autoApplyMask, textAutoWait, textAutoNewline,
                   restoreReadOnContinue, imageDefaultQuality, bgmAutoContinue, logAmplitude,
                   default_walk_speed_ms_per_unit, events, noSaveRange, noSaveScreenshotRange,
                   rollbackPointAutoAddMethod, userVars, releaseUnusedMemoryAutoBound);
    return true;
}

void SysVars::SetSystemResetDefaultsAtCurLine() {
    // Unlike SetDefaultsAtCurLine, this also clears the render and collision filters.
    SetDefaultEach(use_depth_test, object_sort_by_camera_z, object_sort_on_camera_to_front, light_mode,
                   render_filter_from_obj, shader_auto_applied, autoApplyMask, collision_filter_from_obj, run_physics,
                   physics_entry_allowance);
    // textOverflowAutoWait and rollbackPointsMax are reset only here. A line-tracked member added
    // to the class joins neither reset until it is listed.
    SetDefaultEach(voiceAutoRes, logAmplitude, imageDefaultQuality, customTextures, animResCache, resources, macros,
                   commandMacros, stringMacros, textOverflowAutoWait, textAutoWait, textAutoNewline,
                   rollbackPointAutoAddMethod, rollbackPointsMax);
}

}  // namespace tdl
