#include "90.Utility/Foundation/Statics.h"

namespace tdl {

// Defined in this order: TEST_DATA_FOLDER is built from TEST_DATA.
const tstring CONFIG_FOLDER = L"Config/";
const tstring TEST_DATA = L"test_data";
const tstring TEST_DATA_FOLDER = L"/" + TEST_DATA + L"/";
const tstring DATA_INDEX_FOLDER = L"_/";
const tstring PATCH_FOLDER = L"Patch/";

}  // namespace tdl
