#pragma once

#include <cstddef>
#include <span>
#include <variant>

#include "90.Utility/tstring.h"

namespace tdl::NHelper {

// One value a command line's format takes: a number or a text.
using FormatArg = std::variant<int, float, tstring>;

// The longest command line a format may produce; longer results are format errors.
inline constexpr std::size_t kMaxFormattedCommandLength = 1 << 20;

// `pattern` used as a {fmt} format with `args` in order: "{}" takes the next value, "{n}"
// the n-th, "{{" and "}}" stand for single braces. The pattern itself, after the error
// "could not format: '{}'", when it is no valid format for these values or its result would
// be longer than `max_length`; a huge width never allocates.
tstring formatCommand(const tstring& pattern, std::span<const FormatArg> args,
                      std::size_t max_length = kMaxFormattedCommandLength);

// A script's name pattern (a {fmt} format) with one integer; the result is no longer than
// a file name can be.
tstring formatWithNumber(const tstring& pattern, int value);

}  // namespace tdl::NHelper
