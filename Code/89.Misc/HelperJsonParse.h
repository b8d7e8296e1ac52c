#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

#include "90.Utility/tstring.h"

// How every JSON file the engine reads (a script's data file, a tile map) becomes a
// document, and how it says where a file goes wrong.
namespace tdl::NHelperJSON {

// Parses `bytes` (UTF-8, no comments) into `document` and answers what is wrong with them,
// empty when nothing is: the parser's description and where in the file, as the XML reader
// says it, "syntax error while parsing value - unexpected ']'; expected '[', '{', or a
// literal (at line 3, column 5, byte 40)". A refused document is left discarded.
tstring ParseDocument(nlohmann::json& document, std::string_view bytes);

}  // namespace tdl::NHelperJSON
