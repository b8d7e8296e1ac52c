#include <functional>
#include <utility>

#include "00.Core/VNState/Entities.h"
#include "80.Obj/System/Cursor/NCursor.h"
#include "80.Obj/System/StateLoop/NStateLoop.h"
#include "80.Obj/System/Timer/NTimer.h"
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
}

// The loaders of the cursor, timers and state loops make nothing of an empty element.
TEST_F(CursorSaveTest, TheSystemObjectLoadersRefuseAnEmptyElement) {
    const std::pair<const char*, std::function<bool()>> loaders[] = {
        {"cursor", [] { return NCursor::CreateFromData(pugi::xml_node()) != nullptr; }},
        {"timer", [] { return NTimer::CreateFromData(pugi::xml_node()) != nullptr; }},
        {"state loop", [] { return NStateLoop::CreateFromData(pugi::xml_node()) != nullptr; }},
    };
    for (const auto& [name, load] : loaders) {
        SCOPED_TRACE(name);
        runner->FailedChecks();
        EXPECT_FALSE(load());
        EXPECT_THAT(runner->FailedChecks(), testing::Contains(Check("obj_node")));
    }
}

}  // namespace
}  // namespace tdl::test
