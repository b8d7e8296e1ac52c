#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "90.Utility/tstring.h"
#include "Platform/Text/Utf8.h"

namespace tdl {

class NStream;

// A script's whole text, read forward one line at a time. The text is held once, as the
// UTF-8 bytes of its file (shared with the loaded stream, not copied), and each line is
// decoded as it is read: a script costs its file's size, not four bytes a character more.
// A byte that is not UTF-8 (of a file saved in another encoding) reads as U+FFFD and costs
// only its own character: its line keeps its place in the script's comments and text
// blocks. A file saved as UTF-16 (it starts with a UTF-16 byte-order mark) would read as
// lines of NUL bytes between its characters: it reads as an empty script instead. Every
// reader of a script's lines reads them here, so each such fault is reported
// (ScriptFileNotes) whoever reads the file first.
//
// It keeps the two flags of a standard input stream that the parser's rules are written
// in: end of file (the last read reached the end of the text) and failure (a read found
// nothing left to extract). Reads after the end extract nothing; a seek clears the
// end-of-file flag.
class ScriptStream {
public:
    // A byte offset into the text.
    using Position = std::size_t;

    // The longest line that is read, in bytes. A longer line reads as empty (its number
    // still counts), so that one careless line cannot take the memory of many copies of it.
    static constexpr std::size_t kMaxLineBytes = std::size_t{1} << 16;

    // Replaces the text by the bytes of a loaded stream, shared with it, and puts the read
    // position at its start; the flags stay. The file is named by the stream's path. No
    // stream gives an empty text.
    void str(const std::shared_ptr<NStream>& stream);
    // The same for a text in memory of the file `path`, encoded here.
    void str(const tstring& text, tstring path);
    // The path of the file the text is, as its messages name it.
    const tstring& Path() const { return _path; }
    // Whether the file was saved as UTF-16 and none of it is read: what it lacks (a
    // bookmark) is not missing from a script, and that it is not read has been said.
    bool Utf16() const { return _utf16; }

    // The line up to the next line feed, decoded (the line feed is consumed, not stored).
    // Reaching the end of the text sets the end-of-file flag; a read that extracts nothing
    // at the end also sets the failure flag. A stream not good extracts nothing and fails.
    bool getline(tstring& line);
    // Whether the line last read was longer than kMaxLineBytes, and its length in bytes.
    bool LastLineTooLong() const { return _lastLineBytes > kMaxLineBytes; }
    std::size_t LastLineBytes() const { return _lastLineBytes; }

    bool good() const { return !_eof && !_fail; }
    bool eof() const { return _eof; }
    bool fail() const { return _fail; }
    void clear() { _eof = _fail = false; }

    Position tellg() const { return _position; }
    // Moves the read position (limited to the end of the text) and clears end of file.
    void seekg(Position position);

    // The read position with both flags, to look ahead and come back exactly.
    struct Mark {
        Position position = 0;
        bool eof = false;
        bool fail = false;
    };
    Mark mark() const { return {_position, _eof, _fail}; }
    void restore(const Mark& mark);

    // The bytes of text the stream holds (shared or not), and whether they are the very
    // bytes given.
    std::size_t HeldBytes() const { return _text.size(); }
    bool Shares(const std::string& bytes) const { return _text.data() == bytes.data(); }

private:
    void Use(std::shared_ptr<const std::string> utf8, tstring path);
    void ReportNotUtf8(const platform::Utf8Error& inLine, const tstring& line) const;

    std::shared_ptr<const std::string> _utf8;
    std::string_view _text;
    tstring _path;
    Position _position = 0;
    std::size_t _lastLineBytes = 0;
    bool _utf16 = false;
    bool _eof = false;
    bool _fail = false;
};

}  // namespace tdl
