/*
 * Drives one ReferenceObject through a chain of name lookups and checks what each Update reports
 * and what Get then yields. The reference is kept throughout, so an expected result depends on the
 * call before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "88.Managers/ObjMgr/ReferenceObject.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using Result = ReferenceObject::UpdateResult;

class ReferenceObjectTest : public SceneTest {};

TEST_F(ReferenceObjectTest, FollowsTheNameFromFrameToFrame) {
    ReferenceObject ref;
    EXPECT_EQ(ref.Update(L""), Result::no_name);
    EXPECT_EQ(ref.Update(L"hero"), Result::object_with_name_not_found);

    const auto first = Added(L"hero");
    EXPECT_EQ(ref.Update(L"hero"), Result::changed);
    EXPECT_EQ(ref.Update(L"hero"), Result::unchanged);
    EXPECT_EQ(ref.Get(), first);

    Line(2);
    first->Destroy();
    EXPECT_EQ(ref.Update(L"hero"), Result::object_with_name_not_found);
    EXPECT_EQ(ref.Get(), nullptr);
    const auto second = Added(L"hero");
    EXPECT_EQ(ref.Update(L"hero"), Result::changed);
    EXPECT_EQ(ref.Get(), second);

    // The second hero still exists, so "changed" on the next lookup shows that the miss on villain
    // had dropped it.
    EXPECT_EQ(ref.Update(L"villain"), Result::object_with_name_not_found);
    EXPECT_EQ(ref.Update(L"hero"), Result::changed);
    EXPECT_EQ(ref.Update(L""), Result::changed) << "an empty name lets go";
    EXPECT_EQ(ref.Update(L""), Result::no_name);
}

}  // namespace
}  // namespace tdl::test
