#include <gtest/gtest.h>

#include <memory>

#include "80.Obj/Effects/Skybox/NSkybox.h"
#include "support/SceneFixture.h"

namespace tdl::test {
namespace {

using NSkyboxTest = SceneTest;

// The render pass looks for the skybox only while one lives: a count that misses one would
// leave the sky undrawn.
TEST_F(NSkyboxTest, EverySkyboxIsCountedWhileItLives) {
    ASSERT_FALSE(NSkybox::AnyExists());
    auto sky = std::make_shared<NSkybox>(NSkybox::kName);
    EXPECT_TRUE(NSkybox::AnyExists());
    auto second = std::make_shared<NSkybox>(L"second");
    sky.reset();
    EXPECT_TRUE(NSkybox::AnyExists()) << "the second still lives";
    second.reset();
    EXPECT_FALSE(NSkybox::AnyExists());
}

}  // namespace
}  // namespace tdl::test
