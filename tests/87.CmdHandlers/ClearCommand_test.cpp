#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "87.CmdHandlers/ImageCommandTest.h"

namespace tdl::test {
namespace {

using testing::IsEmpty;

using ClearCommandTest = ImageCommandTest;

// A title script that starts with `clear` runs it before the engine has drawn its first
// frame, when there is no scene target yet: the objects go, and nothing is reported.
TEST_F(ClearCommandTest, BeforeTheFirstFrameIsDrawnItClearsTheObjectsWithoutAFailedCheck) {
    Run("cg a a.png 0 0 1\nclear\nprev\n");
    EXPECT_EQ(getObjWithName(L"a"), nullptr);
    EXPECT_EQ(results, std::vector<int>{static_cast<int>(CommandResult::success)});
    EXPECT_THAT(runner->FailedChecks(), IsEmpty());
}

}  // namespace
}  // namespace tdl::test
