#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "00.Core/CoreMgr.h"
#include "00.Core/CoreMgrSceneSide.h"
#include "00.Core/CoreMgrScriptSide.h"
#include "00.Core/CoreMgrUiSide.h"
#include "00.Core/HostApp.h"
#include "support/DetachedScriptSide.h"
#include "support/ScopedSide.h"

namespace tdl {
namespace {

struct SideCase {
    const char* name;
    std::function<void()> uninstall;
    std::function<void()> ask;
    std::function<bool()> isTheCores;
    const char* report;  // the failed check when none is installed
};

const SideCase kSides[] = {
    {"scene side", [] { SceneSide::Install(nullptr); }, [] { std::ignore = SceneSide::Installed().UpdateDeltaMs(); },
     [] { return dynamic_cast<CoreMgrSceneSide*>(&SceneSide::Installed()) != nullptr; },
     "FAILED CHECK: SceneSide installed"},
    {"UI side", [] { UiSide::Install(nullptr); }, [] { std::ignore = UiSide::Installed().BacklogScrollPosition(); },
     [] { return dynamic_cast<CoreMgrUiSide*>(&UiSide::Installed()) != nullptr; }, "FAILED CHECK: UiSide installed"},
    {"script side", [] { ScriptSide::Install(nullptr); }, [] { std::ignore = ScriptSide::Installed().AutoOnCamera(); },
     [] { return dynamic_cast<CoreMgrScriptSide*>(&ScriptSide::Installed()) != nullptr; },
     "FAILED CHECK: side != nullptr(.|\n)*INFO: nothing installed the script side"},
};

// An object that asks a side nobody installed stops the process with the failed check,
// rather than running on as if the managers above it were absent.
TEST(CoreSidesDeathTest, AskingASideNobodyInstalledStopsTheProcess) {
    for (const SideCase& side : kSides) {
        SCOPED_TRACE(side.name);
        EXPECT_DEATH(
            {
                side.uninstall();
                side.ask();
            },
            side.report);
    }
}

// The core's start-up is what installs the sides the engine's objects ask.
TEST(CoreSidesTest, MakingTheCoreInstallsItsSides) {
    for (const SideCase& side : kSides) side.uninstall();
    HostApp app(RunMode::no_managers);
    CoreMgr::Create(&app);
    for (const SideCase& side : kSides) {
        SCOPED_TRACE(side.name);
        EXPECT_TRUE(side.isTheCores());
    }
    EXPECT_EQ(CoreState::Current(), &CoreMgr::GetInstance());
    CoreMgr::Destroy();
}

// What outlives the core (a test's objects, the loader's last paths) asks the sides that were
// installed before it, never the core's, which went with it; and no core is current.
TEST(CoreSidesTest, TheCoresEndPutsBackTheSidesBeforeIt) {
    CoreMgrSceneSide scene;
    CoreMgrUiSide ui;
    test::DetachedScriptSide script;
    const test::ScopedSide<SceneSide> sceneScope(scene);
    const test::ScopedSide<UiSide> uiScope(ui);
    const test::ScopedSide<ScriptSide> scriptScope(script);
    HostApp app(RunMode::no_managers);
    CoreMgr::Create(&app);
    ASSERT_NE(&SceneSide::Installed(), &scene);
    CoreMgr::Destroy();
    EXPECT_EQ(&SceneSide::Installed(), &scene);
    EXPECT_EQ(&UiSide::Installed(), &ui);
    EXPECT_EQ(&ScriptSide::Installed(), &script);
    EXPECT_EQ(CoreState::Current(), nullptr);
}

}  // namespace
}  // namespace tdl
