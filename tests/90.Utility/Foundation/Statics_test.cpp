/*
 * Pins the folder names as exact wide strings, slashes included, so that changing one fails here.
 */
#include <gtest/gtest.h>

#include "90.Utility/Foundation/Statics.h"

namespace tdl {
namespace {

TEST(Statics, PathConstants) {
    EXPECT_EQ(CONFIG_FOLDER, L"Config/");
    EXPECT_EQ(TEST_DATA_FOLDER, L"/test_data/");
    EXPECT_EQ(TEST_DATA_FOLDER.size(), 11u);
    EXPECT_EQ(DATA_INDEX_FOLDER, L"_/");
    EXPECT_EQ(PATCH_FOLDER, L"Patch/");
}

}  // namespace
}  // namespace tdl
