// Objects ask the scene side above them for other objects, the frame's times and input.
// The engine's start-up installs the core's; the tests build objects and managers without a
// core as well, so each test starts with the core's side installed when none is: it answers
// from whichever manager the test made, and as an engine without that manager otherwise. A
// side a test installed for itself ends with the test.
// Linked into every test program.
#include <gtest/gtest.h>

#include <memory>

#include "00.Core/CoreMgrSceneSide.h"

namespace {

class InstallCoreSides : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        tdl::SceneSide::Install(std::make_unique<tdl::CoreMgrSceneSide>());
    }
};

[[maybe_unused]] const bool installed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new InstallCoreSides);
    return true;
}();

}  // namespace
