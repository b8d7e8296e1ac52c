#include <gtest/gtest.h>

#include "00.Core/CoreMgr.h"
#include "support/DetachedScriptSide.h"

// Objects ask the script side on every line they run and many a time besides; the core
// installs its own when it is built. A test that finds no core (it builds objects or
// managers alone, or a reset of the process state let the last core's side go) starts with
// the detached side, which answers as an engine without a script layer. Linked into every
// test program.
namespace {

class DetachedScriptSideInstaller : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        if (!tdl::CoreMgr::Exists()) tdl::ScriptSide::Install(_side);
    }

    tdl::test::DetachedScriptSide _side;
};

const bool kInstalled = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new DetachedScriptSideInstaller);
    return true;
}();

}  // namespace
