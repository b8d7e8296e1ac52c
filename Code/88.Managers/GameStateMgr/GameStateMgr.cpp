#include "88.Managers/GameStateMgr/GameStateMgr.h"

#include <pugixml.hpp>

#include "00.Core/CoreHelper.h"
#include "88.Managers/GameStateMgr/RecordedGlobals.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "Platform/Files/FileSystem.h"

namespace tdl {

namespace {

const tstring kSaveFolder = L"SaveData/";
const tstring kScreenshotFolder = L"Screenshots/";
const tstring kSlotPrefix = L"saveslot";

NFilepath StoredSlotFile(const tstring& slot) {
    return NHelperXML::getStoredFilepath(NFilepath(kSaveFolder + kSlotPrefix + slot + L".xml"));
}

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
    return TDL_CHECK_AS(create_directory_if_no_exist(NHelper::wideToUtf8(writeDirectory + kScreenshotFolder)),
                        "create_directory_if_no_exist(screenshotsdir)");
}

void CGameStateMgr::Update() {
    if (!CoreHelper::IsGameplayMode()) ClearRollbackPoints();
}

NFilepath CGameStateMgr::SlotPath(std::int32_t slot) {
    return NFilepath(kSaveFolder + kSlotPrefix + std::to_wstring(slot));
}

bool CGameStateMgr::SaveExists(const tstring& slot) {
    if (!CStreamLoadMgr::Exists()) return false;
    // Asked of the disk each time: a slot removed or written since must not answer from a cache.
    return CStreamLoadMgr::GetInstance().HasFile(StoredSlotFile(slot), StreamDirectory::write);
}

bool CGameStateMgr::SlotTaken(const tstring& slot) {
    if (SaveExists(slot)) return true;
    return CStreamLoadMgr::Exists() && CStreamLoadMgr::GetInstance().UnreadFault(
                                           StoredSlotFile(slot), StreamDirectory::write) != LoadFault::missing;
}

}  // namespace tdl
