#pragma once

#include <cstddef>
#include <string_view>

#include "90.Utility/tstring.h"

// Where in a UTF-8 file a reader stopped, as an editor shows it: what the XML and the JSON
// readers say of a file they refuse.
namespace tdl::NHelper {

// Lines and columns from 1, a column counting characters.
struct TextPlace {
    std::size_t line = 1;
    std::size_t column = 1;
};

// The place of byte `offset` of `bytes` (UTF-8); an offset past the end is the end.
TextPlace placeOfByte(std::string_view bytes, std::size_t offset);

// "(at line 3, column 1, byte 40)".
tstring placeText(std::string_view bytes, std::size_t offset);

}  // namespace tdl::NHelper
