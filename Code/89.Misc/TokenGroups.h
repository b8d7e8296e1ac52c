#pragma once

#include <string_view>

namespace tdl::NHelper {

// The {{...}} and (...) groups, outside quotes, that the tokens of a command line leave open
// as they are read one after the other: a token that leaves one open is joined by the tokens
// after it up to the one that closes it, as a spaced condition or a spaced value is.
class TokenGroups {
public:
    void Read(std::wstring_view token);
    bool Open() const { return _braces > 0 || _parens > 0 || _quoted; }

private:
    int _braces = 0;
    int _parens = 0;
    bool _quoted = false;
};

}  // namespace tdl::NHelper
