// Objects ask the sides above them (the scene side, the UI side) for other objects, the
// frame's times, input and the parsers. The engine's start-up installs the core's; the tests
// build objects and managers without a core as well, so each test starts with the core's
// sides installed: they answer from whichever manager the test made, and as an engine without
// that manager otherwise. A side a test installed for itself ends with the test.
// Linked into every test program.
#include <gtest/gtest.h>

#include <memory>

#include "00.Core/CoreMgrSceneSide.h"
#include "00.Core/CoreMgrUiSide.h"

namespace {

class InstallCoreSides : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        tdl::SceneSide::Install(std::make_unique<tdl::CoreMgrSceneSide>());
        tdl::UiSide::Install(std::make_unique<tdl::CoreMgrUiSide>());
    }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new InstallCoreSides);
    return true;
}();

}  // namespace
