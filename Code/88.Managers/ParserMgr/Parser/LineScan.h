#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "88.Managers/CommandMgr/CommandResult.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "90.Utility/tstring.h"

namespace tdl {

class ScriptStream;

// One scan of a script from its top, following block comments and text blocks the way the
// line execution does, so that a move never lands inside either. Block comments and text
// blocks start closed whatever a parser's own values say: a scan always begins outside
// both. A scan that reaches the end of the file inside a block says where the block began
// (ScriptFileNotes): the lines after it never run as commands. A text block is said only
// when lines that are not blank follow its first: a script that ends with a dialogue line
// loses nothing.
class LineScan {
public:
    // Rewinds the stream to its top.
    explicit LineScan(ScriptStream& stream);

    bool AtEnd() const;

    // Reads the next line into `text`; answers its tokens when the line lies outside block
    // comments and text blocks (where a bookmark may stand), else nothing.
    std::optional<std::vector<tstring>> Next(tstring& text);
    // Reads on to the end of the file.
    void ToEnd();

    // Whether the tokens of a line make a bookmark, and one named `bookmark`.
    static bool IsBookmark(const std::vector<tstring>& tokens);
    static bool IsBookmarkNamed(const std::vector<tstring>& tokens, const tstring& bookmark);

    // The number of the line last read, from 1; 0 before the first.
    std::int32_t Line() const { return _line; }
    CommandResult Comment() const { return _comment; }
    bool TextBlock() const { return _textBlock; }

private:
    std::optional<std::vector<tstring>> Take(const tstring& text);
    void NoteOpenBlockAtEnd() const;

    ScriptStream& _stream;
    const SyntaxCommands _syntax;
    std::int32_t _line = 0;
    CommandResult _comment = CommandResult::success;
    bool _textBlock = false;
    // The line that began the block comment or text block the scan stands in.
    std::int32_t _blockBegun = 0;
    // A line that is not blank followed the line that began the block, and is skipped as a
    // comment or read as text: only then has the open block at the file's end cost anything.
    bool _blockFollows = false;
};

}  // namespace tdl
