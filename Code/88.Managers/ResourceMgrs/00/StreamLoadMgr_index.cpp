#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Log/Log.h"

// The data index: a scrambled JSON object from resource paths ("images/bg/room.png") to
// the files that hold them, named relative to the read directory and stored scrambled at
// their head. The patch index Patch/0.mcdat is merged over the main index Data/_/0.mcdat.

namespace tdl {

namespace {

const tstring kIndexFile = L"0.mcdat";

// One index file, unscrambled and parsed; nothing (with the error logged) when it is
// missing, empty or no JSON. `shown` is the file as the messages name it.
std::optional<nlohmann::json> ReadIndexFile(CStreamLoadMgr& loader, const tstring& shown) {
    std::string bytes = loader.read_file_bytes(NFilepath(shown), StreamDirectory::read);
    const std::string shownUtf8 = NHelper::wideToUtf8(shown);
    if (bytes.empty()) {
        LogOrPrint(fmt::format("file: '{}' does not exist", shownUtf8), LOG_ERROR);
        return std::nullopt;
    }
    NEncrypt::EncryptText(bytes, static_cast<int>(bytes.size()));
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::exception& error) {
        LogOrPrint(fmt::format("data parse failed. file: '{}'. error: '{}'", shownUtf8, error.what()), LOG_ERROR);
        return std::nullopt;
    }
}

}  // namespace

// Caller holds _index_mutex.
bool CStreamLoadMgr::LoadDataIndex() {
    _data_index->clear();
    bool loaded = false;
    if (ExistsIn(StreamDirectory::read, L"Data/" + DATA_INDEX_FOLDER)) {
        auto main = ReadIndexFile(*this, L"Data/" + DATA_INDEX_FOLDER + kIndexFile);
        if (!main) return false;
        *_data_index = std::move(*main);
        loaded = true;
    }
    if (ExistsIn(StreamDirectory::read, PATCH_FOLDER)) {
        const auto patch = ReadIndexFile(*this, PATCH_FOLDER + kIndexFile);
        if (!patch) return false;
        // A patch index that is no object, or a main index that is none, adds nothing.
        if (patch->is_object() && (_data_index->is_object() || _data_index->is_null())) {
            for (const auto& [name, stored] : patch->items()) (*_data_index)[name] = stored;
        }
        loaded = true;
    }
    return loaded;
}

// The stored name of a path; nothing when the index has no string for it. The index is
// (re)loaded while it is missing or without members, so a broken index is retried.
std::optional<tstring> CStreamLoadMgr::StoredNameInIndex(const NFilepath& path) {
    std::lock_guard lock(_index_mutex);
    const auto& index = *_data_index;
    if ((index.is_null() || ((index.is_object() || index.is_array()) && index.empty())) && !LoadDataIndex()) {
        return std::nullopt;
    }
    if (!index.is_object()) return std::nullopt;
    const auto found = index.find(NHelper::wideToUtf8(path.RelativeText()));
    if (found == index.end() || !found->is_string()) return std::nullopt;
    return NHelper::utf8ToWide(found->get_ref<const std::string&>());
}

std::shared_ptr<NStream> CStreamLoadMgr::load_stream_from_index(const NFilepath& path,
                                                                const StreamDirectory& directory) {
    if (path.IsEmpty() || directory != StreamDirectory::data) return nullptr;
    const auto stored = StoredNameInIndex(path);
    if (!stored) return nullptr;
    std::string bytes = read_file_bytes(NFilepath(*stored), StreamDirectory::read);
    if (bytes.empty()) return nullptr;
    NEncrypt::EncryptTextHead(bytes);
    return NStream::Create(path, std::move(bytes));
}

}  // namespace tdl
