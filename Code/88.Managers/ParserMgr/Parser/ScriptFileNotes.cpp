/*
 * Reports problems found in script files and remembers per path what has been reported, so that
 * reading a file again does not repeat those messages. The notes live in the parser manager, and
 * WithFile hands a method the entry for its path. Without a manager it hands out a new File that
 * is thrown away afterwards, so nothing is remembered between calls.
 */
#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Text/Utf8.h"

namespace tdl {

namespace {

// Lines count from 1.
std::int32_t LineAt(std::string_view text, std::size_t lineStart) {
    return static_cast<std::int32_t>(std::count(text.begin(), text.begin() + lineStart, '\n')) + 1;
}

std::size_t CountLinesNotUtf8(std::string_view text) {
    std::size_t count = 0;
    // A text without a final line feed ends the loop too: feed becomes the size, and start then
    // passes it by one.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t feed = std::min(text.find('\n', start), text.size());
        if (!platform::IsUtf8(text.substr(start, feed - start))) ++count;
        start = feed + 1;
    }
    return count;
}

// The line without the carriage return of a file saved with Windows line ends.
tstring WithoutLineEnd(const tstring& line) { return line.ends_with(L'\r') ? line.substr(0, line.size() - 1) : line; }

}  // namespace

// The first use of a path creates its entry. The reference points into the manager's container, so
// `use` must not erase that entry while it runs.
template <class Use>
auto ScriptFileNotes::WithFile(const tstring& path, Use use) {
    if (CParserMgr::Exists()) return use(CParserMgr::GetInstance().FileNotes()._files[path]);
    File alone;
    return use(alone);
}

// Lines are told apart by their byte offset. Up to kMostLinesNamed are named one by one; the next
// new one triggers a single summary, and after that the file's bad lines go unreported.
void ScriptFileNotes::LineNotUtf8(const tstring& path, std::string_view text, std::size_t lineStart,
                                  const platform::Utf8Error& error, const tstring& line) {
    const auto sayOfLine = [&line](const tstring& message) {
        ParseHandler::RunWithScriptLine(WithoutLineEnd(line), [&message] { LogOrPrint(message, LOG_ERROR); });
    };
    WithFile(path, [&](File& notes) {
        std::vector<std::size_t>& named = notes.namedLines;
        if (std::ranges::find(named, lineStart) != named.end()) return;
        if (named.size() < kMostLinesNamed) {
            named.push_back(lineStart);
            sayOfLine(NHelper::scriptNotUtf8Message(path, error) +
                      fmt::format(L": line {} is read with U+FFFD in place of each bad byte", LineAt(text, lineStart)));
            return;
        }
        if (notes.otherLinesCounted) return;
        notes.otherLinesCounted = true;
        // The current line is bad but not named, so the result is at least 1 while the named
        // offsets belong to this same text: 12 bad lines with 5 named leave 7.
        const std::size_t others = CountLinesNotUtf8(text) - named.size();
        sayOfLine(fmt::format(L"the script file '{}' is not valid UTF-8 on {} more {}, read the same way", path, others,
                              others == 1 ? L"line" : L"lines"));
    });
}

void ScriptFileNotes::SavedAsUtf16(const tstring& path, std::string_view mark) {
    WithFile(path, [&](File& notes) {
        if (std::exchange(notes.utf16Said, true)) return;
        LogOrPrint(NHelper::scriptUtf16Message(path, mark), LOG_ERROR);
    });
}

bool ScriptFileNotes::EndInsideBlockUnsaid(const tstring& path) {
    return WithFile(path, [](const File& notes) { return !notes.endSaid; });
}

void ScriptFileNotes::EndsInsideBlock(const tstring& path, Block block, std::int32_t line) {
    WithFile(path, [&](File& notes) {
        if (notes.endSaid) return;
        notes.endSaid = true;
        LogOrPrint(block == Block::comment
                       ? fmt::format(L"the script file '{}' ends inside the block comment begun at line {}: the "
                                     L"lines after it are skipped (a line ending with */ closes it)",
                                     path, line)
                       : fmt::format(L"the script file '{}' ends inside the text block begun at line {}: the lines "
                                     L"after it are read as text (a line starting with ~ ends it)",
                                     path, line),
                   LOG_WARNING);
    });
}

// With a manager this is true only the first time a bookmark is found for the path, as insert
// tells whether the set grew.
bool ScriptFileNotes::FirstFind(const tstring& path, const tstring& bookmark) {
    return WithFile(path, [&](File& notes) { return notes.foundBookmarks.insert(bookmark).second; });
}

void ScriptFileNotes::BookmarkTwice(const tstring& path, const tstring& bookmark, std::int32_t first,
                                    std::int32_t second) {
    LogOrPrint(
        fmt::format(L"the script file '{}' has the bookmark '{}' twice, at lines {} and {}: a jump goes to line {}",
                    path, bookmark, first, second, first),
        LOG_WARNING);
}

// Drops all notes of the path at once, the found bookmarks included, so its problems are reported
// afresh the next time.
void ScriptFileNotes::Forget(const tstring& path) {
    if (CParserMgr::Exists()) CParserMgr::GetInstance().FileNotes()._files.erase(path);
}

}  // namespace tdl
