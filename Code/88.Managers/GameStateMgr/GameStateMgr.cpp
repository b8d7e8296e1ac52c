/*
 * Prepares the save and screenshot folders and answers for the slot files: whether a slot can be
 * loaded, whether its place is taken, and how a stored file is removed. Init() needs
 * CStreamLoadMgr and makes both folders before it deals with the signing of saves already there.
 * The slot queries build the plain file name from the slot text, while RemoveSaveFile() and
 * RefuseIfNotAFile() expect a path already turned into its stored form.
 */
#include "88.Managers/GameStateMgr/GameStateMgr.h"

#include <pugixml.hpp>

#include <fmt/xchar.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "88.Managers/GameStateMgr/RecordedGlobals.h"
#include "88.Managers/GameStateMgr/SaveFileTrust.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/FileSystem.h"

namespace tdl {

namespace {

const tstring kSaveFolder = L"SaveData/";
const tstring kScreenshotFolder = L"Screenshots/";
const tstring kSlotPrefix = L"saveslot";

NFilepath SlotFile(const tstring& slot) { return NFilepath(kSaveFolder + kSlotPrefix + slot + L".xml"); }

NFilepath StoredSlotFile(const tstring& slot) { return NHelperXML::getStoredFilepath(SlotFile(slot)); }

}  // namespace

CGameStateMgr::CGameStateMgr() : _recorded_globals(std::make_unique<RecordedGlobals>()) {}

CGameStateMgr::~CGameStateMgr() {
    ClearRollbackPoints();
    _global_doc.reset();
}

bool create_directory_if_no_exist(const std::string& path) {
    return platform::PathExists(path) || platform::CreateFolders(path);
}

bool CGameStateMgr::Init() {
    if (!TDL_CHECK(CStreamLoadMgr::Exists())) return false;
    const tstring& writeDirectory = CStreamLoadMgr::GetInstance().GetWriteDirectory();
    if (!TDL_CHECK_AS(create_directory_if_no_exist(NHelper::wideToUtf8(writeDirectory + kSaveFolder)),
                      "create_directory_if_no_exist(savedir)")) {
        return false;
    }
    if (!TDL_CHECK_AS(create_directory_if_no_exist(NHelper::wideToUtf8(writeDirectory + kScreenshotFolder)),
                      "create_directory_if_no_exist(screenshotsdir)")) {
        return false;
    }
    // The saves already there were written before this installation had a key to sign them.
    if (SaveSignature::KeyMadeNow()) SaveFileTrust::SignFilesSavedBeforeTheKey();
    // A key problem is only logged; Init() still returns true.
    if (const std::string problem = SaveSignature::KeyProblem(); !problem.empty()) {
        LogOrPrint("save files cannot be signed or checked: " + problem, LOG_ERROR);
    }
    if (const HostApp* app = CoreHelper::App()) SaveFileTrust::TrustOnce(app->SaveFilesTrustedOnce());
    return true;
}

void CGameStateMgr::Update() {
    if (!CoreHelper::IsGameplayMode()) ClearRollbackPoints();
}

NFilepath CGameStateMgr::SlotPath(std::int32_t slot) {
    return NFilepath(kSaveFolder + kSlotPrefix + std::to_wstring(slot));
}

bool CGameStateMgr::SaveExists(const tstring& slot) {
    // Asked of the disk each time: a slot removed or written since must not answer from a cache.
    return NHelperXML::CheckSaveFile(SlotFile(slot)) == NHelperXML::FileLoad::loaded;
}

bool CGameStateMgr::SlotTaken(const tstring& slot) {
    if (!CStreamLoadMgr::Exists()) return false;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    const NFilepath stored = StoredSlotFile(slot);
    // A file found by HasFile() settles it; otherwise every fault except missing still means that
    // something occupies the path.
    return loader.HasFile(stored, StreamDirectory::write) ||
           loader.UnreadFault(stored, StreamDirectory::write) != LoadFault::missing;
}

bool CGameStateMgr::RefuseIfNotAFile(const NFilepath& stored, const tstring& shown) {
    if (!CStreamLoadMgr::Exists()) return false;
    const LoadFault fault = CStreamLoadMgr::GetInstance().UnreadFault(stored, StreamDirectory::write);
    // A null kind is no refusal: nothing is logged, and RemoveSaveFile() goes on to tell a missing
    // file from a removable one.
    const wchar_t* kind = NotAFileKind(fault);
    if (kind) LogOrPrint(fmt::format(L"'{}' cannot be removed: it is {}, not a file", shown, kind), LOG_ERROR);
    return kind != nullptr;
}

CGameStateMgr::Removal CGameStateMgr::RemoveSaveFile(const NFilepath& stored, const tstring& shown) {
    // Without the loader the answer is missing, which DeleteGlobalInfo() would count as success,
    // so it checks for the loader itself first.
    if (!CStreamLoadMgr::Exists()) return Removal::missing;
    // Comes before HasFile() and RemoveFile(), so that a folder or pipe is answered as refused,
    // not missing, and no removal is tried on it.
    if (RefuseIfNotAFile(stored, shown)) return Removal::refused;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    if (!loader.HasFile(stored, StreamDirectory::write)) return Removal::missing;
    if (loader.RemoveFile(stored, StreamDirectory::write)) return Removal::removed;
    LogOrPrint(fmt::format(L"could not remove file: '{}'", shown), LOG_ERROR);
    return Removal::refused;
}

}  // namespace tdl
