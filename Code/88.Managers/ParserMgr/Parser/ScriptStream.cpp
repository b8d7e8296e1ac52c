#include "88.Managers/ParserMgr/Parser/ScriptStream.h"

#include <algorithm>
#include <utility>

#include "88.Managers/ParserMgr/Parser/ScriptFileNotes.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "89.Misc/HelperUtf8.h"
#include "Platform/Text/Utf8.h"

namespace tdl {

void ScriptStream::str(const std::shared_ptr<NStream>& stream) {
    if (!stream) {
        Use(std::make_shared<const std::string>(), tstring());
    } else {
        // Points into the stream and keeps it alive.
        Use(std::shared_ptr<const std::string>(stream, &stream->content()), stream->getFilepath().GetText());
    }
}

void ScriptStream::str(const tstring& text, tstring path) {
    Use(std::make_shared<const std::string>(NHelper::wideToUtf8(text)), std::move(path));
}

void ScriptStream::Use(std::shared_ptr<const std::string> utf8, tstring path) {
    _utf8 = std::move(utf8);
    _text = *_utf8;
    _path = std::move(path);
    _position = 0;
    _lastLineBytes = 0;
    const std::string_view utf16Mark = NHelper::utf16ByteOrderMark(_text);
    _utf16 = !utf16Mark.empty();
    if (_utf16) {
        ScriptFileNotes::SavedAsUtf16(_path, utf16Mark);
        _text = {};
    }
}

// The line is decoded onto the cleared text, which keeps its room: the loop reads a line
// this way every time. A line feed never lies inside a character, so the lines of a UTF-8
// text all decode.
bool ScriptStream::getline(tstring& line) {
    line.clear();
    if (!good()) {
        _fail = true;
        return false;
    }
    const std::size_t feed = _text.find('\n', _position);
    const std::size_t end = feed == std::string_view::npos ? _text.size() : feed;
    _lastLineBytes = end - _position;
    platform::Utf8Error inLine;
    if (!LastLineTooLong() &&
        !platform::DecodeUtf8ReplacingAppend(_text.substr(_position, _lastLineBytes), line, &inLine)) {
        ReportNotUtf8(inLine, line);
    }
    if (feed == std::string_view::npos) {
        _eof = true;
        _fail = _lastLineBytes == 0;
        _position = _text.size();
        return !_fail;
    }
    _position = feed + 1;
    return true;
}

// Named as a reader of the whole file names it (the converter): the text is checked from
// the line's first bad byte on, which gives the same reason, but sees the line feed where
// the line alone ends.
void ScriptStream::ReportNotUtf8(const platform::Utf8Error& inLine, const tstring& line) const {
    const std::size_t at = _position + inLine.offset;
    platform::Utf8Error error;
    platform::IsUtf8(_text.substr(at), &error);
    error.offset += at;
    ScriptFileNotes::LineNotUtf8(_path, _text, _position, error, line);
}

void ScriptStream::seekg(Position position) {
    _eof = false;
    _position = std::min(position, _text.size());
}

void ScriptStream::restore(const Mark& mark) {
    _position = std::min(mark.position, _text.size());
    _eof = mark.eof;
    _fail = mark.fail;
}

}  // namespace tdl
