#include "00.Core/VNState/Entities.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "SaveTestBase.h"

namespace tdl::test {
namespace {

using CursorSaveTest = SaveTest;

// The cursor is saved beside the scene with nothing of its own but the object base's part,
// and a load makes it anew from there.
TEST_F(CursorSaveTest, TheCursorIsSavedBesideTheSceneAndMadeAgainByALoad) {
    ASSERT_EQ(Run(L"save 1"), CommandResult::success);
    const auto doc = SlotDocument(1);
    ASSERT_TRUE(doc);
    const pugi::xml_node element = doc->child("SysEntities").child("MouseCursor").child("obj");
    ASSERT_FALSE(element.empty());
    EXPECT_TRUE(element.child("obj_properties"));
    EXPECT_FALSE(element.child("properties"));

    const NCursor* before = CoreHelper::Entities().pMouseCursor.get();
    ASSERT_EQ(Run(L"load 1"), CommandResult::success);
    Settle();
    ASSERT_TRUE(CoreHelper::Entities().pMouseCursor);
    EXPECT_NE(CoreHelper::Entities().pMouseCursor.get(), before);
    EXPECT_EQ(CoreHelper::Entities().pMouseCursor->getName(), NCursor::kName);

    runner->FailedChecks();
    EXPECT_FALSE(NCursor::CreateFromData(pugi::xml_node()));
    EXPECT_THAT(runner->FailedChecks(), testing::Contains(testing::StartsWith("FAILED CHECK: obj_node \n")));
}

}  // namespace
}  // namespace tdl::test
