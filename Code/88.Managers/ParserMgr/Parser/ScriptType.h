#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// How a parser's script runs. Saved with the parser as its number, so the numbers never
// change.
enum class ScriptType : std::uint8_t {
    none = 0,          // before Parser::Create gives the type
    base = 1,          // the main parser and scripts started by `baseScript`
    branch = 2,        // `script`, `unique_script`, the dialog script; `scriptReadType 0`
    read_through = 3,  // `scriptReadType 1`: lines run as from another source, no frame-time yield
    parallel = 4,      // `parallel_script`: yields after every line, not linked to its source
};

// "ScriptType::branch"; a number without a name prints as "ScriptType(9)".
std::string ToString(ScriptType type);

}  // namespace tdl
