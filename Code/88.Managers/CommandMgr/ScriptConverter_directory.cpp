#include <algorithm>
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "88.Managers/CommandMgr/ScriptConverter.h"
#include "88.Managers/CommandMgr/SourceFolderRecord.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/AtomicWrite.h"
#include "Platform/Files/EntryStamp.h"
#include "Platform/Files/FileSystem.h"
#include "Platform/Text/Utf8.h"

namespace tdl {

namespace fs = std::filesystem;

namespace {

void LogError(const tstring& text) { LogOrPrint(text, LOG_ERROR); }

// The names come from the disk: one that is not UTF-8 is shown with its bytes escaped.
tstring Wide(const fs::path& path) { return NHelper::utf8ToWideEscaped(path.string()); }
tstring Wide(const std::error_code& error) { return NHelper::utf8ToWideEscaped(error.message()); }

// Script files are told by the exact, case-sensitive text from the last "." of the name.
bool IsScriptFile(const fs::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string_view extension = std::string_view(name).substr(dot);
    return extension == ".txt" || extension == ".mct";
}

// Removes a folder with everything in it. The removal is tried again a few times while the
// system says the folder is not empty or access is denied: another program (an editor, a
// virus scanner) may still be letting go of a file in it.
void RemoveTree(const fs::path& path) {
    for (int attempt = 0; attempt < 10; ++attempt) {
        std::error_code error;
        fs::remove_all(path, error);
        if (!error) return;
        if (error != std::errc::directory_not_empty && error != std::errc::permission_denied) return;
    }
}

// The converter's Report: what a failure has to log, given by the thread that logs.
using Report = std::function<void()>;

Report Failure(fmt::wformat_string<tstring> format, fs::path path) {
    return [format, path = std::move(path)] { LogError(fmt::format(format, Wide(path))); };
}
Report Failure(fmt::wformat_string<tstring, tstring> format, fs::path path, std::error_code error) {
    return [format, path = std::move(path), error] { LogError(fmt::format(format, Wide(path), Wide(error))); };
}
// An exception goes on where it would have gone had nothing run on another thread.
Report Rethrow(std::exception_ptr exception) {
    return [exception] { std::rethrow_exception(exception); };
}

// Gives the report; false, for the failure it stands for.
bool Fail(const Report& failure) {
    failure();
    return false;
}

// What an entry that is neither a file nor a folder is, for the warning that names it.
tstring KindText(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory: return L"a folder";
        case fs::file_type::fifo: return L"a named pipe";
        case fs::file_type::block:
        case fs::file_type::character: return L"a device";
        case fs::file_type::socket: return L"a socket";
        case fs::file_type::not_found: return L"nothing";
        default: return L"something that cannot be read";
    }
}

void LowerTo(std::atomic<std::size_t>& value, std::size_t lower) {
    std::size_t held = value.load();
    while (lower < held && !value.compare_exchange_weak(held, lower)) {}
}

}  // namespace

class ScriptConverter::FolderConversion {
public:
    FolderConversion(const ScriptConverter& converter, fs::path source, fs::path target)
        : _converter(converter), _source(std::move(source)), _target(std::move(target)), _record(_source) {}

    // Builds the converted tree; false (logged) at the first entry that fails. The entries
    // are taken in the walk's order: a failure is the one a walk that converted each file
    // as it came to it would have met first, and the entries after it say nothing.
    bool Run() {
        std::error_code error;
        // Leftovers of an earlier run that stopped half way must never be swapped in.
        fs::remove_all(_target, error);
        if (error) return Fail(Failure(L"cannot empty the folder '{}': {}", _target, error));
        if (!fs::create_directories(_target, error) && error) {
            return Fail(Failure(L"cannot create the folder '{}': {}", _target, error));
        }
        if (const auto made = platform::StampOf(_target.string(), false)) _record.SetStart(made->changedNs);
        const Report walkEnd = ListEntries();
        ConvertFiles();
        for (const Report& failure : _failures) {
            if (failure) return Fail(failure);
        }
        return !walkEnd || Fail(walkEnd);
    }

    // Whether the folder is still as the conversion found and read it, else (logged) which
    // entries another program changed, created or removed meanwhile. The converted tree must
    // not take the place of a folder written to since it was read.
    bool SourceIsAsRead() const {
        if (_converter._beforeCheck) _converter._beforeCheck();
        const std::vector<SourceFolderRecord::Difference> differences = _record.Differences();
        if (differences.empty()) return true;
        const std::size_t named = std::min(differences.size(), kMostChangesNamed);
        for (std::size_t i = 0; i < named; ++i) LogError(ChangeText(differences[i]));
        if (differences.size() > named) {
            LogError(fmt::format(L"{} more entries of '{}' changed while it was converted", differences.size() - named,
                                 Wide(_source)));
        }
        LogError(fmt::format(L"'{}' changed while it was converted, so it is left as it was: convert it again once "
                             L"nothing else writes to it",
                             Wide(_source)));
        return false;
    }

    // Names each entry the tree kept without converting it, once the tree has taken the
    // folder's place: a folder that failed is left as it was, entries and all.
    void NameKeptEntries() const {
        for (const Report& kept : _kept) kept();
    }

private:
    struct File {
        fs::path source;
        fs::path target;
        std::size_t record = 0;  // its number in the record of the source folder
    };

    // A change to a folder that is being converted touches a few files; a checkout, hundreds.
    static constexpr std::size_t kMostChangesNamed = 20;

    static tstring ChangeText(const SourceFolderRecord::Difference& difference) {
        const tstring path = Wide(difference.path);
        switch (difference.change) {
            case SourceFolderRecord::Change::created:
                return fmt::format(L"'{}' was created while its folder was converted", path);
            case SourceFolderRecord::Change::removed:
                return fmt::format(L"'{}' was removed while its folder was converted", path);
            case SourceFolderRecord::Change::changed: break;
        }
        return fmt::format(L"'{}' changed while its folder was converted", path);
    }

    // Creates the tree's folders and lists its files, up to the entry the walk stops at:
    // that entry's failure, or nothing when the walk went through.
    Report ListEntries() {
        try {
            std::error_code error;
            fs::recursive_directory_iterator entry(_source, error);
            if (error) return Failure(L"cannot read the folder '{}': {}", _source, error);
            for (; entry != fs::recursive_directory_iterator(); entry.increment(error)) {
                if (Report failure = ListEntry(*entry)) return failure;
            }
            if (error) return Failure(L"cannot read the folder '{}': {}", _source, error);
            return {};
        } catch (...) {
            return Rethrow(std::current_exception());
        }
    }

    Report ListEntry(const fs::directory_entry& entry) {
        std::error_code error;
        fs::path target = _target / entry.path().lexically_relative(_source);
        const fs::file_status itself = entry.symlink_status(error);
        // An entry that went away is nothing to convert or to keep.
        if (itself.type() == fs::file_type::not_found) return {};
        if (error) return Failure(L"cannot read the entry '{}': {}", entry.path(), error);
        const bool link = fs::is_symlink(itself);
        // A link to nothing (or to what cannot be reached) is kept as a link below.
        const fs::file_status status = link ? entry.status(error) : itself;
        if (fs::is_regular_file(status)) {
            const std::size_t record = _record.Note(entry.path(), SourceFolderRecord::Kind::file);
            _files.push_back({entry.path(), std::move(target), record});
            return {};
        }
        if (fs::is_directory(status) && !link) {
            _record.Note(entry.path(), SourceFolderRecord::Kind::folder);
            if (!fs::create_directories(target, error) && error) {
                return Failure(L"cannot create the folder '{}': {}", std::move(target), error);
            }
            return {};
        }
        _record.Note(entry.path(), SourceFolderRecord::Kind::kept);
        return KeepEntry(entry.path(), target, link, status.type());
    }

    // The swap puts the converted tree in the folder's place, so whatever is missing from it
    // is gone from the folder. An entry the converter does not read stays in it as it is: a
    // link as a link with the same text (the walk goes into no linked folder, whose files
    // stay unconverted), anything else as a second name of the same node, which the kept
    // source folder holds too. An entry that cannot be kept fails the folder.
    Report KeepEntry(const fs::path& source, const fs::path& target, bool link, fs::file_type pointsTo) {
        std::error_code error;
        if (link) {
            fs::copy_symlink(source, target, error);
        } else {
            fs::create_hard_link(source, target, error);
        }
        if (error) return Failure(L"cannot keep '{}' in the converted folder: {}", source, error);
        const tstring kind = link ? L"a link to " + KindText(pointsTo) : KindText(pointsTo);
        _kept.push_back([source, kind] {
            LogOrPrint(fmt::format(L"'{}' is {}: it is left in place, not converted", Wide(source), kind), LOG_WARNING);
        });
        return {};
    }

    // Each worker takes the next file nobody has taken. These threads belong to the
    // converter program, apart from the engine's threads, and share nothing that changes:
    // the converter's word map and the list of files are only read while they run; each
    // reads and writes its own file and fills its own report, and none logs, prints or
    // calls a manager.
    void ConvertFiles() {
        const std::size_t workers = std::min<std::size_t>(_converter._workers, _files.size());
        const std::vector<std::size_t> order = TakingOrder(workers);
        _failures.assign(_files.size(), Report());
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> firstFailure{_files.size()};
        const auto work = [&] {
            for (std::size_t taken = next++; taken < order.size(); taken = next++) {
                const std::size_t file = order[taken];
                // The files after a failure would be thrown away with the tree.
                if (file > firstFailure.load()) continue;
                _failures[file] = ConvertFile(_files[file]);
                if (_failures[file]) LowerTo(firstFailure, file);
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t started = 1; started < workers; ++started) {
            // Threads the system refuses leave the work to those that started.
            try {
                helpers.emplace_back(work);
            } catch (const std::system_error&) {
                break;
            }
        }
        work();
        for (std::thread& helper : helpers) helper.join();
    }

    // The files in the order the workers take them. Creating a file and renaming it lock
    // its folder, so workers in one folder mostly wait for each other: several take the
    // folders in turn (the first file of each folder, then the second, ...). One takes the
    // files as listed.
    std::vector<std::size_t> TakingOrder(std::size_t workers) const {
        std::vector<std::size_t> order(_files.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        if (workers <= 1) return order;
        std::map<fs::path, std::size_t> listedInFolder;
        std::vector<std::size_t> turn(_files.size());
        for (std::size_t file = 0; file < _files.size(); ++file) {
            turn[file] = listedInFolder[_files[file].target.parent_path()]++;
        }
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return turn[a] < turn[b]; });
        return order;
    }

    Report ConvertFile(const File& file) {
        try {
            const bool script = IsScriptFile(file.source);
            std::optional<std::string> read = platform::ReadWholeFile(file.source.string());
            if (!read) {
                return script ? Failure(L"cannot read the script file '{}'", file.source)
                              : Failure(L"cannot read the file '{}'", file.source);
            }
            _record.NoteRead(file.record, *read);
            std::string bytes;
            if (script) {
                Report failure;
                const auto text = _converter.ConvertScriptBytes(file.source.string(), *read, failure);
                if (!text) return failure;
                bytes = NHelper::wideToUtf8(*text);
            } else {
                bytes = std::move(*read);
            }
            // One flush for the whole tree before it is swapped in (ConvertAndSwap) costs far
            // less than one per file.
            if (!platform::WriteFileAtomic(file.target.string(), bytes, platform::Flush::later)) {
                return Failure(L"cannot write the file '{}'", file.target);
            }
            return {};
        } catch (...) {
            return Rethrow(std::current_exception());
        }
    }

    const ScriptConverter& _converter;
    const fs::path _source;
    const fs::path _target;
    std::vector<File> _files;
    std::vector<Report> _failures;  // one per file, empty for a file that was converted
    std::vector<Report> _kept;      // the warnings naming the entries kept unconverted
    SourceFolderRecord _record;
};

std::optional<tstring> ScriptConverter::ConvertScriptFile(const tstring& path) const {
    Report failure;
    std::optional<tstring> text = ConvertScriptFileAt(NHelper::wideToUtf8(path), failure);
    if (!text) failure();
    return text;
}

std::optional<tstring> ScriptConverter::ConvertScriptFileAt(const std::string& path, Report& failure) const {
    const std::optional<std::string> bytes = platform::ReadWholeFile(path);
    if (!bytes) {
        failure = Failure(L"cannot read the script file '{}'", path);
        return std::nullopt;
    }
    return ConvertScriptBytes(path, *bytes, failure);
}

// The walk hands over the path as the system gave it, so that a file whose name is not
// UTF-8 is still named.
std::optional<tstring> ScriptConverter::ConvertScriptBytes(const std::string& path, std::string_view bytes,
                                                           Report& failure) const {
    if (const std::string_view mark = NHelper::utf16ByteOrderMark(bytes); !mark.empty()) {
        failure = [path, mark] { LogError(NHelper::scriptUtf16Message(Wide(path), mark)); };
        return std::nullopt;
    }
    platform::Utf8Error error;
    std::optional<std::wstring> text = platform::DecodeUtf8(bytes, &error);
    if (!text) {
        failure = [path, error] { LogError(NHelper::scriptNotUtf8Message(Wide(path), error)); };
        return std::nullopt;
    }
    // Read as text: a carriage return right before a line feed ends the line with it.
    std::wstring& content = *text;
    std::size_t kept = content.find(L'\r');
    if (kept == std::wstring::npos) kept = content.size();
    for (std::size_t i = kept; i < content.size(); ++i) {
        if (content[i] == L'\r' && i + 1 < content.size() && content[i + 1] == L'\n') continue;
        content[kept++] = content[i];
    }
    content.resize(kept);
    return ConvertScriptText(content);
}

unsigned ScriptConverter::DefaultWorkerCount() {
    // Nothing known about the processors gives one worker, as does a single processor.
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostWorkers);
}

ScriptConverter::FolderResult ScriptConverter::ConvertScriptDirectory(const tstring& dataDirectory, const tstring& dir,
                                                                      std::ostream& console) const {
    try {
        return ConvertAndSwap(dataDirectory, dir, console);
    } catch (const std::exception& exception) {
        LogError(fmt::format(L"converting '{}' stopped: {}", dataDirectory + dir,
                             NHelper::utf8ToWideEscaped(exception.what())));
        return FolderResult::failed;
    }
}

namespace {

// The folder swap stopped between its two moves (a killed process) leaves the source only
// under its kept name, and the game without the folder: it goes back before anything else.
bool RestoreInterruptedSwap(const fs::path& source, const fs::path& kept, const ScriptConverter::FolderMove& move) {
    if (platform::PathExists(source.string()) || !platform::IsFolder(kept.string())) return true;
    LogOrPrint(fmt::format(L"putting '{}' back as '{}': an earlier conversion stopped between its folder moves",
                           Wide(kept), Wide(source)),
               LOG_WARNING);
    if (const std::error_code error = move(kept.string(), source.string())) {
        LogError(fmt::format(L"cannot move '{}' back to '{}': {}", Wide(kept), Wide(source), Wide(error)));
        return false;
    }
    return true;
}

// The converted files must be on the disk before the folder that holds them replaces the
// source folder.
bool FlushedToDisk(const fs::path& converted) {
    if (platform::SyncFileSystem(converted.string())) return true;
    LogError(fmt::format(L"cannot flush the folder '{}' to the disk", Wide(converted)));
    return false;
}

bool SwapIn(const fs::path& source, const fs::path& converted, const fs::path& kept,
            const ScriptConverter::FolderMove& move, std::ostream& console) {
    // Whatever lies there goes, a link to nothing included: the move needs the name free.
    RemoveTree(kept);
    if (const std::error_code error = move(source.string(), kept.string())) {
        console << "rename failed. source_script_dir -> source_renamed_path. " << error.message() << "\n";
        return false;
    }
    if (const std::error_code error = move(converted.string(), source.string())) {
        console << "rename failed. dest_script_dir -> source_script_dir. " << error.message() << "\n";
        // The scripts must never be left missing: the unconverted folder goes back.
        if (const std::error_code restoreError = move(kept.string(), source.string())) {
            LogError(fmt::format(L"cannot move '{}' back to '{}': {}", Wide(kept), Wide(source), Wide(restoreError)));
        }
        return false;
    }
    return true;
}

}  // namespace

ScriptConverter::FolderResult ScriptConverter::ConvertAndSwap(const tstring& dataDirectory, const tstring& dir,
                                                              std::ostream& console) const {
    tstring name = dir;
    while (!name.empty() && name.back() == L'/') name.pop_back();
    const fs::path data(NHelper::wideToUtf8(dataDirectory));
    const fs::path source = data / NHelper::wideToUtf8(name);
    const fs::path converted = data / NHelper::wideToUtf8(L"_mod_" + name);
    const fs::path kept = data / NHelper::wideToUtf8(L"_source_" + name);

    if (!RestoreInterruptedSwap(source, kept, _moveFolder)) return FolderResult::failed;
    // A project without this folder has nothing to convert, and a swap would only throw
    // away the source kept by an earlier run.
    if (!platform::IsFolder(source.string())) {
        LogOrPrint(fmt::format(L"no script folder to convert: '{}'", Wide(source)), LOG_WARNING);
        return FolderResult::missing;
    }
    // A file of that name is the project's own and is not ours to delete.
    if (platform::PathExists(converted.string()) && !platform::IsFolder(converted.string())) {
        LogError(fmt::format(L"cannot create the folder '{}': {}", Wide(converted),
                             Wide(std::make_error_code(std::errc::file_exists))));
        return FolderResult::failed;
    }
    FolderConversion conversion(*this, source, converted);
    if (conversion.Run() && FlushedToDisk(converted) && conversion.SourceIsAsRead() &&
        SwapIn(source, converted, kept, _moveFolder, console)) {
        conversion.NameKeptEntries();
        return FolderResult::converted;
    }
    // A folder that failed leaves no half-built or unused converted tree behind.
    RemoveTree(converted);
    return FolderResult::failed;
}

std::error_code ScriptConverter::RenameFolder(const std::string& from, const std::string& to) {
    std::error_code error;
    fs::rename(from, to, error);
    return error;
}

ScriptConverter::FolderResult ConvertScriptDirectory(const tstring& dir) {
    return CurrentScriptConverter().ConvertScriptDirectory(CStreamLoadMgr::GetInstance().GetDataDirectory(), dir,
                                                           std::cout);
}

}  // namespace tdl
