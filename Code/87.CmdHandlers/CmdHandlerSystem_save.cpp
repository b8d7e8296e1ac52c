/*
 * Saves, loads and deletes slots, keeps rollback points, and stores the settings that steer both.
 * The slot commands test for play mode first, then their tokens, and only then turn to the game
 * state manager, which does the actual work. Slot 0 serves as the quick slot. Commands that only
 * change a setting write it to the system variables at the current script line, after checking
 * that those exist.
 */
#include <fmt/xchar.h>

#include <algorithm>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperRegex.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"

// Save slots, the quick slot, rollback points and what a save leaves out.

namespace tdl::NCommands {

using ScriptShared::InPlayMode;
using ScriptShared::LeadingInteger;

namespace {

// Only deletion builds its file names from this base: slot text "12" gives
// "SaveData/saveslot12.xml" and the picture "SaveData/saveslot12.png". Saving and loading use
// CGameStateMgr::SlotPath, so the two have to name the same files.
const tstring kSlotBase = L"SaveData/saveslot";

CommandResult Answer(bool ok) { return ok ? CommandResult::success : CommandResult::failed; }

// Gives null when there is no manager, so each caller tests the pointer before using it.
CGameStateMgr* GameState() { return TDL_CHECK(CGameStateMgr::Exists()) ? &CGameStateMgr::GetInstance() : nullptr; }

CommandResult Save(const NFilepath& slot, const SaveDataOptions& options) {
    CGameStateMgr* state = GameState();
    return Answer(state && state->saveSaveData(slot, options));
}

CommandResult Load(const NFilepath& slot) {
    CGameStateMgr* state = GameState();
    return Answer(state && state->loadSaveData(slot));
}

// A slot never saved is no error for a load; a folder or a pipe in its place is one the load
// names, and leaves as it is.
bool SlotTaken(const tstring& slotText) {
    // Without a manager no slot counts as taken, so a load stops there and a delete removes
    // nothing.
    return CGameStateMgr::Exists() && CGameStateMgr::GetInstance().SlotTaken(slotText);
}

// A slot text names a file beside the others in SaveData/, never a path: a script must not
// remove what lies elsewhere.
bool IsSlotText(const tstring& text) {
    // Dots and slashes are not in the list, so "12" and "auto_1" pass while "../x" and "a.xml" do
    // not. An empty text has to be refused separately, since all_of is true for an empty range.
    return !text.empty() && std::ranges::all_of(text, [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c == L'_';
    });
}

// A line-tracked setting of one byte from a number token, at the current line.
template <class T>
CommandResult SetByteSetting(const ParseInfo& info, LineTrackVar<T> SysVars::*member) {
    // Both tests come before the write. The number is narrowed to its low byte when stored, so 258
    // would be kept as 2.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    (CoreHelper::SysVars().*member)
        .setCurVal(static_cast<T>(static_cast<std::uint8_t>(LeadingInteger(info.tokens[1]))));
    return CommandResult::success;
}

CommandResult SetPattern(const ParseInfo& info, LineTrackVar<tstring> SysVars::*member) {
    const tstring pattern = ScriptShared::EvalText(info.tokens.at(1));
    // Checked when it is set, so a pattern that does not compile is reported at the command that
    // gave it and the previous one stays.
    if (!NHelper::isValidRegex(pattern)) return CommandResult::invalid_tokens;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    (CoreHelper::SysVars().*member).setCurVal(pattern);
    return CommandResult::success;
}

}  // namespace

CommandResult Execute_save(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const int slot = LeadingInteger(info.tokens[1]);
    // Zero is allowed and writes the same slot as a quick save.
    if (slot < 0) return CommandResult::invalid_tokens;
    SaveDataOptions options;
    // Width and height count only as a pair: with just one of them, the save goes ahead with the
    // default options.
    if (NHelper::checkTokensAreNumbers(info.tokens, {2, 3})) {
        options.take_screenshot = true;
        options.screenshot_width = LeadingInteger(info.tokens[2]);
        options.screenshot_height = LeadingInteger(info.tokens[3]);
    }
    return Save(CGameStateMgr::SlotPath(slot), options);
}

CommandResult Execute_load(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const int slot = LeadingInteger(info.tokens[1]);
    // A negative number is treated like a slot never saved, whereas Execute_save refuses it as an
    // invalid token. The test comes first, so no negative number is looked up.
    if (slot < 0 || !SlotTaken(std::to_wstring(slot))) return CommandResult::failed_assumed_handled;
    return Load(CGameStateMgr::SlotPath(slot));
}

CommandResult Execute_quickSave(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    // Unlike in Execute_save, the picture size is required here.
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1, 2})) return CommandResult::invalid_tokens;
    SaveDataOptions options;
    options.take_screenshot = true;
    options.screenshot_width = LeadingInteger(info.tokens[1]);
    options.screenshot_height = LeadingInteger(info.tokens[2]);
    return Save(CGameStateMgr::SlotPath(0), options);
}

CommandResult Execute_quickLoad(const ParseInfo&) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    // With no quick save yet there is nothing to load, and that counts as success; Execute_load
    // answers failed_assumed_handled in the same case.
    if (!SlotTaken(L"0")) return CommandResult::success;
    return Load(CGameStateMgr::SlotPath(0));
}

// A slot is its regular file, signed or not (a player deletes a slot the game does not load):
// what else stands in its place, or in its picture's, is named and left as it is.
CommandResult Execute_savedelete(const ParseInfo& info) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    const tstring& slotText = info.tokens.at(1);
    // Must come before the text is joined into a path, as it is what keeps the removal inside the
    // save folder.
    if (!IsSlotText(slotText)) return CommandResult::invalid_tokens;
    if (!SlotTaken(slotText)) return CommandResult::failed_assumed_handled;
    const tstring base = kSlotBase + slotText;
    const NFilepath slotFile(base + L".xml");
    const NFilepath document = NHelperXML::getStoredFilepath(slotFile);
    // Looked at before the picture goes: a slot that cannot go keeps its picture.
    if (CGameStateMgr::RefuseIfNotAFile(document, slotFile.GetText())) return CommandResult::failed;
    const NFilepath picture(base + L".png");
    // Only a refusal stops the deletion; a slot that has no picture goes on. The document is
    // removed last, so after a refusal here the slot is still there and can be deleted again.
    if (CGameStateMgr::RemoveSaveFile(picture, picture.GetText()) == CGameStateMgr::Removal::refused) {
        return CommandResult::failed;
    }
    return Answer(CGameStateMgr::RemoveSaveFile(document, slotFile.GetText()) == CGameStateMgr::Removal::removed);
}

CommandResult Execute_deleteglobalinfo(const ParseInfo&) {
    if (!InPlayMode()) return CommandResult::play_mode_only;
    CGameStateMgr* state = GameState();
    return Answer(state && state->DeleteGlobalInfo());
}

// Unlike the slot commands, the rollback commands make no play mode test here.
CommandResult Execute_rollback(const ParseInfo&) {
    CGameStateMgr* state = GameState();
    return Answer(state && state->Rollback());
}

CommandResult Execute_rollback_point(const ParseInfo&) {
    CGameStateMgr* state = GameState();
    return Answer(state && state->AddRollbackPoint());
}

CommandResult Execute_rollback_points_clear(const ParseInfo&) {
    // Without a manager there are no points to clear, so the result is success either way.
    if (CGameStateMgr* state = GameState()) state->ClearRollbackPoints();
    return CommandResult::success;
}

CommandResult Execute_rollback_point_AutoAdd(const ParseInfo& info) {
    return SetByteSetting(info, &SysVars::rollbackPointAutoAddMethod);
}

CommandResult Execute_rollback_points_max(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    if (!CoreHelper::SysVars_Exists()) return CommandResult::failed;
    // Stored before the trim: TrimRollbackPoints is handed no number, so the new maximum has to be
    // in the setting by then.
    CoreHelper::SysVars().rollbackPointsMax.setCurVal(LeadingInteger(info.tokens[1]));
    if (CGameStateMgr* state = GameState()) state->TrimRollbackPoints();
    return CommandResult::success;
}

CommandResult Execute_noSaveRange(const ParseInfo& info) { return SetPattern(info, &SysVars::noSaveRange); }

CommandResult Execute_noSaveSSRange(const ParseInfo& info) { return SetPattern(info, &SysVars::noSaveScreenshotRange); }

CommandResult Execute_saveTextMethod(const ParseInfo& info) { return SetByteSetting(info, &SysVars::save_text_method); }

CommandResult Execute_waitSaveDataFetch(const ParseInfo&) {
    // Nothing blocks here: the command only reads the flag and answers failed_assumed_handled
    // while it is not set.
    return CoreHelper::CoreVars().saveDataFetchAvailable ? CommandResult::success
                                                         : CommandResult::failed_assumed_handled;
}

}  // namespace tdl::NCommands
