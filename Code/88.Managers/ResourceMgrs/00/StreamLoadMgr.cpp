#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <mutex>
#include <optional>

#include "00.Core/CoreHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamAccess.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Files/FlushHold.h"
#include "Platform/Files/KnownFolders.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl {

namespace {

const tstring kWriteCheckFile = L"tdl_write_check.png";

// The data directory: fixed by the first loader that asks, for the rest of the process
// (held by the process state, so that tests can start over).
struct DataDirectory {
    std::mutex mutex;
    std::optional<tstring> path;
};

// The project's choice of write directory, from the settings of the read directory. Both
// attributes are added to the loaded copy only when missing, so they read 0 and empty.
struct WriteDirectoryChoice {
    int type = 0;           // low 8 bits 0: the executable's folder; otherwise the per-user folder
    tstring projectFolder;  // names the per-user folder
};

WriteDirectoryChoice ReadWriteDirectoryChoice() {
    const NHelperXML::ConfigSettings settings = NHelperXML::getConfigSettings_FromReadDirectory();
    WriteDirectoryChoice choice;
    choice.type = NHelperXML::getOrAddAttribute(settings.node, L"writeDirectoryType").first.as_int(0);
    choice.projectFolder =
        NHelperXML::fromXml(NHelperXML::getOrAddAttribute(settings.node, L"sysProjectFolder").first.as_string());
    return choice;
}

// The loader as the layers below it reach it: whichever loader exists at the time.
CStreamLoadMgr* ExistingLoader() { return CStreamLoadMgr::Exists() ? &CStreamLoadMgr::GetInstance() : nullptr; }

class LoaderAccess final : public StreamAccess {
public:
    bool Exists() const override { return CStreamLoadMgr::Exists(); }
    std::optional<std::string> ReadFresh(const NFilepath& path, StreamDirectory directory) const override {
        CStreamLoadMgr* loader = ExistingLoader();
        const auto stream =
            loader ? loader->get_stream_overwriteIfExists(path, StreamLifetime::temporary, directory, false) : nullptr;
        if (!stream) return std::nullopt;
        return stream->content();
    }
    std::optional<std::string> ReadStored(const NFilepath& path, StreamDirectory directory) const override {
        CStreamLoadMgr* loader = ExistingLoader();
        if (!loader || !loader->HasFile(path, directory)) return std::nullopt;
        return loader->read_file_bytes(path, directory);
    }
    std::optional<std::uint64_t> StoredBytes(const NFilepath& path, StreamDirectory directory) const override {
        CStreamLoadMgr* loader = ExistingLoader();
        return loader ? loader->StoredBytes(path, directory) : std::nullopt;
    }
    LoadFault UnreadFault(const NFilepath& path, StreamDirectory directory) const override {
        CStreamLoadMgr* loader = ExistingLoader();
        return loader ? loader->UnreadFault(path, directory) : LoadFault::missing;
    }
    void ReportLoadFailure(const NFilepath& path, LoadFault fault) const override {
        CStreamLoadMgr::ReportLoadFailure(path, fault);
    }
    bool CanLoad(const NFilepath& path, StreamDirectory directory) const override {
        CStreamLoadMgr* loader = ExistingLoader();
        return loader && loader->get_stream(path, StreamLifetime::temporary, directory) != nullptr;
    }
    bool Write(const NFilepath& path, StreamDirectory directory, const std::string& bytes, int& error) const override {
        error = 0;
        CStreamLoadMgr* loader = ExistingLoader();
        return loader && loader->WriteFile(path, directory, bytes, &error);
    }
    tstring WriteDirectory() const override {
        CStreamLoadMgr* loader = ExistingLoader();
        return loader ? loader->GetWriteDirectory() : tstring();
    }
};

}  // namespace

CStreamLoadMgr::CStreamLoadMgr(std::uint8_t workerCount)
    : _data_index(std::make_unique<nlohmann::json>()), _concurrent_queue("CStreamLoadMgr", workerCount) {
    // Held by the process state with the slot it is installed in; it holds nothing itself.
    StreamAccess::Install(&platform::ProcessState::Get<LoaderAccess>());
}

CStreamLoadMgr::~CStreamLoadMgr() { StopWorker(); }

void CStreamLoadMgr::StopWorker() {
    _concurrent_queue.Clear_And_Stop();
    // The worker is joined: whatever is still marked pending was dropped unrun, and a
    // parser waiting for it would wait for ever.
    std::lock_guard lock(_fetch_mutex);
    _frame_fetches.clear();
    _pending_fetches.clear();
    _fetches_ended.notify_all();
}

bool CStreamLoadMgr::Init(const tstring& readDirectory, const tstring& writeDirectory) {
    // Copies first: the two arguments may be one object, even one of the members.
    const tstring givenRead = readDirectory;
    const tstring givenWrite = writeDirectory;
    if (!givenRead.empty()) {
        if (!TDL_CHECK(_read_directory.empty())) return false;
        _read_directory = givenRead;
    }
    const tstring& directory_read = GetReadDirectory();
    if (!TDL_CHECK(!directory_read.empty())) return false;

    if (!givenWrite.empty()) {
        if (!TDL_CHECK(_write_directory.empty())) return false;
        _write_directory = givenWrite;
    }
    const tstring& directory_write = GetWriteDirectory();

    for (const tstring& folder : {tstring(L"SaveData/"), tstring(L"Screenshots/"), CONFIG_FOLDER}) {
        if (ExistsIn(StreamDirectory::write, folder)) continue;
        const auto resolved = ResolveIn(StreamDirectory::write, folder);
        const bool made = resolved && platform::CreateFolders(*resolved);
        _paths.Forget();
        if (!made) {
            LogOrPrint(fmt::format("CStreamLoadMgr init. could not make folder: {}",
                                   NHelper::wideToUtf8(directory_write + folder)),
                       LOG_ERROR);
            return false;
        }
    }

    {
        // The check file goes again at once: none of it needs to reach the disk.
        const platform::FlushHold hold;
        const NFilepath checkFile(kWriteCheckFile);
        if (!WriteFile(checkFile, StreamDirectory::write, "test string")) {
            LogOrPrint(std::string("CStreamLoadMgr init. write test failed"), LOG_ERROR);
            return false;
        }
        if (!RemoveFile(checkFile, StreamDirectory::write)) {
            LogOrPrint(std::string("CStreamLoadMgr init. write test delete failed"), LOG_ERROR);
            return false;
        }
    }
    LogOrPrint(fmt::format("CStreamLoadMgr::Init complete. write success at: {}", NHelper::wideToUtf8(kWriteCheckFile)),
               LOG_INFO);
    return true;
}

const tstring& CStreamLoadMgr::GetReadDirectory() {
    if (_read_directory.empty()) {
        _read_directory = base_executable_location();
        LogOrPrint(fmt::format("GetReadDirectory: {}", NHelper::wideToUtf8(_read_directory)), LOG_INFO);
    }
    return _read_directory;
}

const tstring& CStreamLoadMgr::GetDataDirectory() {
    DataDirectory& data = platform::ProcessState::Get<DataDirectory>();
    std::lock_guard lock(data.mutex);
    if (!data.path) data.path = GetReadDirectory() + L"Data/";
    return *data.path;
}

const tstring& CStreamLoadMgr::GetWriteDirectory() {
    if (!_write_directory.empty()) return _write_directory;
    if (!CoreHelper::CoreVars().gameplaymode) {
        _write_directory = base_executable_location();
    } else {
        const WriteDirectoryChoice choice = ReadWriteDirectoryChoice();
        // Asked for in every case, so that the per-user folder exists whatever the choice.
        _write_directory = pref_path_location(choice.projectFolder);
        if ((choice.type & 0xff) == 0) _write_directory = base_executable_location();
    }
    LogOrPrint(fmt::format("GetWriteDirectory: {}", NHelper::wideToUtf8(_write_directory)), LOG_INFO);
    return _write_directory;
}

tstring base_executable_location() {
    const auto executable = platform::ExecutablePath();
    if (!executable) return L"./";
    const std::size_t slash = executable->rfind('/');
    if (slash == std::string::npos) return L"./";
    LogOrPrint(fmt::format("base_executable_location filepath: {}", *executable), LOG_INFO);
    return NHelper::utf8ToWide(executable->substr(0, slash + 1));
}

tstring pref_path_location(const tstring& projectFolder) {
    const auto folder = platform::UserPrefFolder("Tandrel", NHelper::wideToUtf8(projectFolder));
    if (!folder) return L"./";
    return NHelper::utf8ToWide(*folder);
}

}  // namespace tdl
