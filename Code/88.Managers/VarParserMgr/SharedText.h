#pragma once

#include <cstddef>
#include <memory>

#include "88.Managers/VarParserMgr/Token.h"

namespace tdl {

// A text at least this long is shared by every holder that copies it (a variable, a list's
// element, a hash map's entry) rather than copied: nothing changes a plain value in place,
// since every write installs a new one.
inline constexpr std::size_t kSharedTextLength = 1024;

// Whether a value is such a text: a plain STRING token of kSharedTextLength or more.
bool IsSharedText(const Calc::Token& value);

// The value another holder takes as a copy of `value`: a long text is shared; a short or
// other plain value is copied, made with its count in one allocation (a table of a hundred
// thousand copies faster than it drops shares scattered over the heap); a list or a hash
// map, which changes in place, is copied deeply, its elements as this copies them.
std::shared_ptr<Calc::Token> CopyOfValue(const std::shared_ptr<Calc::Token>& value);

}  // namespace tdl
