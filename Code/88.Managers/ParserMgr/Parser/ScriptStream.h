#pragma once

#include <cstddef>

#include "90.Utility/tstring.h"

namespace tdl {

// A script's whole text, read forward one line at a time. It keeps the two flags of a
// standard input stream that the parser's rules are written in: end of file (the last read
// reached the end of the text) and failure (a read found nothing left to extract). Reads
// after the end extract nothing; a seek clears the end-of-file flag.
class ScriptStream {
public:
    using Position = std::size_t;

    // Replaces the text and puts the read position at its start; the flags stay.
    void str(tstring text);
    const tstring& str() const { return _text; }

    // The text up to the next line feed (the line feed is consumed, not stored). Reaching
    // the end of the text sets the end-of-file flag; a read that extracts nothing at the end
    // also sets the failure flag. A stream not good extracts nothing and fails.
    bool getline(tstring& line);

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

private:
    tstring _text;
    Position _position = 0;
    bool _eof = false;
    bool _fail = false;
};

}  // namespace tdl
