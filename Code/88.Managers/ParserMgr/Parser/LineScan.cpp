/*
 * Walks a script line by line from its top and gives out tokens only for lines outside block
 * comments and text blocks. Next reads a line and passes it to Take, which moves the block state
 * on and decides whether the line is hidden. Once the stream ends, a block still open is noted if
 * text followed its first line.
 */
#include "88.Managers/ParserMgr/Parser/LineScan.h"

#include <memory>

#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"
#include "88.Managers/ParserMgr/Parser/ScriptStream.h"
#include "89.Misc/HelperLineTokens.h"
#include "89.Misc/HelperText.h"

namespace tdl {

namespace {

bool Matches(const std::shared_ptr<NCommand>& command, const std::vector<tstring>& tokens) {
    return command && command->checkCommandMatch(tokens);
}

}  // namespace

LineScan::LineScan(ScriptStream& stream) : _stream(stream) {
    _stream.clear();
    _stream.seekg(0);
}

bool LineScan::AtEnd() const { return _stream.eof(); }

std::optional<std::vector<tstring>> LineScan::Next(tstring& text) {
    _stream.getline(text);
    ++_line;
    std::optional<std::vector<tstring>> tokens = Take(text);
    // Checked after Take, so that a last line which closes its block leaves nothing to note.
    if (_stream.eof()) NoteOpenBlockAtEnd();
    return tokens;
}

bool LineScan::IsBookmark(const std::vector<tstring>& tokens) {
    const SyntaxCommands syntax;
    return syntax.Table() && Matches(syntax.Table()->bookmark, tokens);
}

bool LineScan::IsBookmarkNamed(const std::vector<tstring>& tokens, const tstring& bookmark) {
    return IsBookmark(tokens) && tokens.size() >= 2 && tokens[1] == bookmark;
}

void LineScan::ToEnd() {
    tstring text;
    while (!AtEnd()) Next(text);
}

std::optional<std::vector<tstring>> LineScan::Take(const tstring& text) {
    const tstring trimmed = NHelper::trim(text);
    // Comes before everything else: inside a comment, a leading "~" or a text command changes
    // nothing.
    if (_comment == CommandResult::in_block_comment) {
        if (!trimmed.empty()) _blockFollows = true;
        if (trimmed.size() >= 2 && trimmed.ends_with(L"*/")) _comment = CommandResult::success;
        return std::nullopt;
    }
    std::vector<tstring> tokens = NHelper::tokenizeLine(trimmed, {});
    // The mark closes the text block and the rest of the line is matched as a command, so "~"
    // before a text command opens a new block.
    if (!tokens.empty() && tokens.front().starts_with(L'~')) {
        tokens.front().erase(0, 1);
        _textBlock = false;
    }
    const CommandTable* table = _syntax.Table();
    if (!table) return std::nullopt;
    if (Matches(table->line, tokens) || Matches(table->lineCont, tokens)) {
        if (_textBlock) {
            _blockFollows = true;
        } else {
            _blockBegun = _line;
            _blockFollows = false;
        }
        _textBlock = true;
        return std::nullopt;
    }
    if (_textBlock) {
        if (!tokens.empty()) _blockFollows = true;
        return std::nullopt;
    }
    // The opening line still gives its tokens; hiding starts with the next line.
    if (Matches(table->blockCommentStart, tokens)) {
        _comment = CommandResult::in_block_comment;
        _blockBegun = _line;
        _blockFollows = false;
    }
    return tokens;
}

void LineScan::NoteOpenBlockAtEnd() const {
    // One flag serves both kinds, as a comment cannot open inside a text block nor the reverse.
    if (!_blockFollows) return;
    if (_comment == CommandResult::in_block_comment) {
        ScriptFileNotes::EndsInsideBlock(_stream.Path(), ScriptFileNotes::Block::comment, _blockBegun);
    } else if (_textBlock) {
        ScriptFileNotes::EndsInsideBlock(_stream.Path(), ScriptFileNotes::Block::text, _blockBegun);
    }
}

}  // namespace tdl
