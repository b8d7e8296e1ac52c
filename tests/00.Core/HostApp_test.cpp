/*
 * Checks that a host without a window stores the size and title it is given and accepts the
 * engine's calls.
 */
#include "00.Core/HostApp.h"

#include <gtest/gtest.h>

namespace tdl {
namespace {

TEST(HostApp, WindowlessHostKeepsWhatItIsTold) {
    HostApp app(RunMode::application);
    // Starts at 9x9 so that the zeros below must come from the call.
    CoreMath::Vector2<int> size(9, 9);
    app.GetWindowSize(size);
    EXPECT_EQ(size, CoreMath::Vector2<int>(0, 0));

    EXPECT_TRUE(app.SetWindowSize({1280, 720}));
    const CoreMath::Vector2<int> refused[] = {{0, 720}, {1280, 0}, {-1, 5}};
    for (const auto& bad : refused) EXPECT_FALSE(app.SetWindowSize(bad)) << bad.x << "x" << bad.y;
    // Still 1280x720, so a refused size changes nothing.
    app.GetWindowSize(size);
    EXPECT_EQ(size, CoreMath::Vector2<int>(1280, 720));

    app.SetWindowTitle("Title \xC3\xA4");
    EXPECT_EQ(app.WindowTitle(), "Title \xC3\xA4");
    EXPECT_TRUE(app.CanRender());
    app.PresentFrame();
    app.OnEngineClosed();
    EXPECT_EQ(app.RunMode(), RunMode::application);
}

}  // namespace
}  // namespace tdl
