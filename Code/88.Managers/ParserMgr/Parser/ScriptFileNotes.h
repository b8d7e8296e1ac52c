#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl::platform {
struct Utf8Error;
}

namespace tdl {

// What the player says of a script file's own faults: a file saved as UTF-16, bytes that are
// not UTF-8, a block still open at the file's end, a bookmark written twice. Each is said
// once a run for each file, whoever reads the file and however often: a loop, a jump back
// into the file, a load or a second script on it read the same lines again, and the log
// should hold each fault once. The parser manager keeps the notes of the run and hands them
// on when a load replaces it; without one each fault is said as it is found. Core thread
// only.
class ScriptFileNotes {
public:
    // The lines that are not UTF-8 are named one by one up to this many; one more message
    // then counts the others of the file, so that a file in another encoding gives a few
    // lines of log, not one for each of its lines.
    static constexpr std::size_t kMostLinesNamed = 3;

    // The line of `text` (the file's whole bytes) that starts at byte `lineStart` holds bytes
    // that are not UTF-8, the first described by `error` (counted from the file's start);
    // `line` is the line as it is read. What is said of it names that line as the one being
    // parsed: it is read before it runs, while the line before it is still named.
    static void LineNotUtf8(const tstring& path, std::string_view text, std::size_t lineStart,
                            const platform::Utf8Error& error, const tstring& line);

    // The file was saved as UTF-16 (`mark` is its byte-order mark) and none of it is read.
    static void SavedAsUtf16(const tstring& path, std::string_view mark);

    enum class Block { comment, text };
    // Whether the file's end inside a block is still to be said.
    static bool EndInsideBlockUnsaid(const tstring& path);
    // The file ends inside the block comment or text block begun at line `line`.
    static void EndsInsideBlock(const tstring& path, Block block, std::int32_t line);

    // Whether this is the first search of the run that found `bookmark` in the file; that
    // one looks on for a second bookmark of the name.
    static bool FirstFind(const tstring& path, const tstring& bookmark);
    // The file has the bookmark at line `first` (where jumps go) and again at `second`.
    static void BookmarkTwice(const tstring& path, const tstring& bookmark, std::int32_t first, std::int32_t second);

    // The file's text was replaced in memory: what was said of it may no longer hold.
    static void Forget(const tstring& path);

private:
    struct File {
        // Where the lines named so far start, at most kMostLinesNamed.
        std::vector<std::size_t> namedLines;
        bool otherLinesCounted = false;
        bool utf16Said = false;
        bool endSaid = false;
        std::unordered_set<tstring> foundBookmarks;
    };

    // The run's notes of the file `path`, handed to `use`.
    template <class Use>
    static auto WithFile(const tstring& path, Use use);

    std::unordered_map<tstring, File> _files;
};

}  // namespace tdl
