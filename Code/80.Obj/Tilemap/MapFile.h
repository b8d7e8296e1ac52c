#pragma once

#include <memory>

#include "90.Utility/tstring.h"

namespace tdl {

class CTilemapBuffer;

namespace MapFile {

// The pooled map a script names (under "Maps/" unless it names a top folder); none when it
// cannot be loaded (the pool has logged why) or no pool exists.
std::shared_ptr<CTilemapBuffer> Load(const tstring& file);

}  // namespace MapFile
}  // namespace tdl
