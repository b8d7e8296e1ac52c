#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "00.Core/CoreMgr.h"
#include "00.Core/CoreMgrSceneSide.h"
#include "00.Core/CoreMgrUiSide.h"
#include "00.Core/HostApp.h"

namespace tdl {
namespace {

struct SideCase {
    const char* name;
    std::function<void()> uninstall;
    std::function<void()> ask;
    std::function<bool()> isTheCores;
};

const SideCase kSides[] = {
    {"scene side", [] { SceneSide::Install(nullptr); }, [] { std::ignore = SceneSide::Installed().UpdateDeltaMs(); },
     [] { return dynamic_cast<CoreMgrSceneSide*>(&SceneSide::Installed()) != nullptr; }},
    {"UI side", [] { UiSide::Install(nullptr); }, [] { std::ignore = UiSide::Installed().BacklogScrollPosition(); },
     [] { return dynamic_cast<CoreMgrUiSide*>(&UiSide::Installed()) != nullptr; }},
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
            "FAILED CHECK: (SceneSide|UiSide) installed");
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
    CoreMgr::Destroy();
}

}  // namespace
}  // namespace tdl
