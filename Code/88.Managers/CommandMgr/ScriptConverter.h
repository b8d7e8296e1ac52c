#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "90.Utility/tstring.h"

namespace tdl {

// Rewrites script files so that every command word carries its English name instead of
// its name in the project's command language. Purely textual and line based: text lines
// and text blocks are copied unchanged, command lines are tokenised, mapped word by word
// and joined again with single blanks.
class ScriptConverter {
public:
    // Takes the words to map from the command manager's names as they are now.
    explicit ScriptConverter(const CCommandMgr::Data& commands);

    // What became of one script folder: converted and swapped in, not there (nothing to
    // convert), or failed and left as it was.
    enum class FolderResult { converted, missing, failed };

    // Converts `dataDirectory` + `dir` (a folder name ending in "/") in place: the converted
    // tree is built as "_mod_<dir>", then the folder is kept as "_source_<dir>" and the
    // converted tree takes its place. A "_source_<dir>" without its folder (a swap that
    // stopped half way) is put back first. An entry that is neither a file nor a folder (a
    // named pipe, a device, a link to one of them, to a folder or to nothing) is not
    // converted: it stays in the converted tree as it is, and a warning names it once the
    // tree has taken the folder's place. A folder that another program wrote to while it was
    // converted (a file changed, created or removed) is not swapped: the entries that changed
    // are named, and it fails. Messages of a failed folder move go to `console`; a failed
    // folder leaves no "_mod_<dir>" of its own behind.
    FolderResult ConvertScriptDirectory(const tstring& dataDirectory, const tstring& dir, std::ostream& console) const;

    // The converted text of one script file; nothing (and a log line naming the file) when
    // it cannot be read or is not valid UTF-8. CR LF line ends are read as LF.
    std::optional<tstring> ConvertScriptFile(const tstring& path) const;

    // Converts a whole script text, line by line; the lines keep their places and the text
    // keeps or lacks its final line end. A leading byte-order mark is dropped.
    tstring ConvertScriptText(const tstring& text) const;

    // How the swap moves a folder (a rename), answering the system's error. Tests put in a
    // move that fails, to stop a swap half way as a killed process would.
    using FolderMove = std::function<std::error_code(const std::string& from, const std::string& to)>;
    void SetFolderMove(FolderMove move) { _moveFolder = std::move(move); }

    // Runs once a folder's converted tree is built, before the folder is looked at again to
    // see that nothing else wrote to it. Tests change the folder there, as an editor saving a
    // script while the converter runs would.
    void SetBeforeCheck(std::function<void()> hook) { _beforeCheck = std::move(hook); }

    // How many threads convert a folder's files (at least one; one converts them one after
    // another on the calling thread). The files, the log lines and the standard output come
    // out the same for any count. By default one per processor, up to kMostWorkers.
    static constexpr unsigned kMostWorkers = 8;
    void SetWorkerCount(unsigned count) { _workers = count == 0 ? 1 : count; }

    // The English form of one command word: the current name of a command, or that name
    // with one of the command's suffixes. Any other token comes back unchanged.
    tstring ToEnglishCommandToken(const tstring& token) const;

private:
    struct Mapping {
        tstring english;
        const NCommand* command = nullptr;
    };
    // Looked up by views into the script text, without copying the word. Command words are
    // a few characters long: an inline FNV-1a over the characters costs less than the
    // library's byte hash behind a call.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view word) const {
            std::uint64_t hash = 14695981039346656037u;
            for (const wchar_t c : word) hash = (hash ^ static_cast<std::uint32_t>(c)) * 1099511628211u;
            return static_cast<std::size_t>(hash);
        }
    };

    // The conversion of one folder tree (ScriptConverter_directory.cpp).
    class FolderConversion;
    // What a failure has to log, given later by the thread that logs: a folder's workers
    // never log themselves, so that the lines come in the order of the files.
    using Report = std::function<void()>;

    // Nothing, and in `failure` why, when the file cannot be read or is not UTF-8.
    std::optional<tstring> ConvertScriptFileAt(const std::string& path, Report& failure) const;
    // The same for the bytes read from the file at `path`.
    std::optional<tstring> ConvertScriptBytes(const std::string& path, std::string_view bytes, Report& failure) const;
    static unsigned DefaultWorkerCount();
    FolderResult ConvertAndSwap(const tstring& dataDirectory, const tstring& dir, std::ostream& console) const;
    static std::error_code RenameFolder(const std::string& from, const std::string& to);
    void AddMapping(const CCommandMgr::Data& commands, const tstring& word, tstring english, const NCommand& command);
    const tstring* FindEnglish(std::wstring_view word) const;
    void AppendCommandLine(std::wstring_view line, std::vector<std::wstring_view>& tokens, tstring& out) const;
    void AppendMappedToken(std::wstring_view token, tstring& out) const;

    FolderMove _moveFolder = &ScriptConverter::RenameFolder;
    std::function<void()> _beforeCheck;
    unsigned _workers = DefaultWorkerCount();
    std::unordered_map<tstring, Mapping, WordHash, std::equal_to<>> _toEnglish;
    // A quick test before the lookup, since most tokens are names, numbers or paths: the
    // lengths of the words and a bit per first character (modulo the bits).
    std::size_t _shortestWord = SIZE_MAX;
    std::size_t _longestWord = 0;
    std::bitset<1024> _firstCharacters;
};

// The converter's steps over the command manager's names as they are now (without a
// command manager no word is mapped). A folder lies in the stream loader's data directory,
// and the messages of its failed moves go to the standard output.
ScriptConverter::FolderResult ConvertScriptDirectory(const tstring& dir);
std::optional<tstring> ConvertScriptFile(const tstring& path);
tstring ConvertScriptText(const tstring& text);
tstring ToEnglishCommandToken(const tstring& token);

// The converter of the command manager's names as they are now.
ScriptConverter CurrentScriptConverter();

}  // namespace tdl
