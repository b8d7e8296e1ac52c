#include "88.Managers/ParserMgr/Parser/ScriptStream.h"

#include <algorithm>

namespace tdl {

void ScriptStream::str(tstring text) {
    _text = std::move(text);
    _position = 0;
}

// The line is appended to the cleared text: assigning over it weighs more, and the loop
// reads a line this way every time.
bool ScriptStream::getline(tstring& line) {
    line.clear();
    if (!good()) {
        _fail = true;
        return false;
    }
    const std::size_t end = _text.find(L'\n', _position);
    if (end == tstring::npos) {
        line.append(_text.data() + _position, _text.size() - _position);
        _eof = true;
        _fail = line.empty();
        _position = _text.size();
        return !_fail;
    }
    line.append(_text.data() + _position, end - _position);
    _position = end + 1;
    return true;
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
