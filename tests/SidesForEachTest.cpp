// Objects ask the sides above them (the script side, the scene side, the UI side) on every
// line they run and many a time besides; the core installs its own when it is made. The tests
// build objects and managers without a core as well, so each test that finds no core (or a
// reset of the process state let the last core's sides go) starts with stand-ins installed:
// the core's scene and UI sides, which answer from whichever manager the test made and as an
// engine without that manager otherwise, and the detached script side, which answers as an
// engine without a script layer. A side a test installed for itself ends with the test.
// Linked into every test program.
#include <gtest/gtest.h>

#include "00.Core/CoreMgr.h"
#include "00.Core/CoreMgrSceneSide.h"
#include "00.Core/CoreMgrUiSide.h"
#include "support/DetachedScriptSide.h"

namespace {

class InstallStandInSides : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        if (tdl::CoreMgr::Exists()) return;
        tdl::ScriptSide::Install(&_script);
        tdl::SceneSide::Install(&_scene);
        tdl::UiSide::Install(&_ui);
    }

    tdl::test::DetachedScriptSide _script;
    tdl::CoreMgrSceneSide _scene;
    tdl::CoreMgrUiSide _ui;
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new InstallStandInSides);
    return true;
}();

}  // namespace
