#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// Where a command line comes from. Lines of another source may carry no sync mark and never
// resume within a line. Logged as its number ("(parse_type: {})").
enum class ParseType : std::int32_t {
    own_script = 0,    // read by a parser from its own script
    other_source = 1,  // an object's trigger, an event, a dispatched or composed line; a read-through script
};

// "ParseType::own_script"; a number without a name prints as "ParseType(2)".
std::string ToString(ParseType type);

}  // namespace tdl
