#pragma once

#include "90.Utility/tstring.h"

namespace tdl {

// Folder and name constants shared by the path and file code. The folder constants end
// with "/" so that names are appended directly.
extern const tstring CONFIG_FOLDER;      // "Config/"
extern const tstring TEST_DATA;          // "test_data"
extern const tstring TEST_DATA_FOLDER;   // "/" + TEST_DATA + "/"
extern const tstring DATA_INDEX_FOLDER;  // "_/"
extern const tstring PATCH_FOLDER;       // "Patch/"

}  // namespace tdl
