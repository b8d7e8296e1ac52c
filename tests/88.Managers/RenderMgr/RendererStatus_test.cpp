/*
 * Checks how pending GL errors are turned into log entries. The direct check reports every pending
 * error with its file and line and returns false if there was one, while the conditional check
 * passes over them in this setting. Errors are injected, so no GL call has to fail.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../ResourceMgrs/LoaderTestBase.h"
#include "88.Managers/RenderMgr/GLState/RendererStatus.h"
#include "Platform/Gl/GlErrors.h"

namespace tdl {
namespace {

using testing::HasSubstr;

class RendererStatusTest : public test::LoaderTestBase {};

TEST_F(RendererStatusTest, EveryPendingErrorIsReportedInOrder) {
    // Errors and log lines left from earlier work would spoil the first check, so both are emptied
    // before it.
    platform::gl::DrainGlErrors();
    Logged();
    EXPECT_TRUE(CECORE_CHECK_RENDERER_STATUS_IMPL("Tandrel/Code/Draw.cpp", 7));
    EXPECT_EQ(Logged(), L"");

    platform::gl::InjectGlError(platform::gl::GlError::invalidValue);
    platform::gl::InjectGlError(platform::gl::GlError::outOfMemory);
    EXPECT_FALSE(CECORE_CHECK_RENDERER_STATUS_IMPL("Tandrel/Code/Draw.cpp", 7));
    const std::wstring logged = Logged();
    const auto first = logged.find(L"\n\ngl error: GL_INVALID_VALUE\nFILE: Tandrel/Code/Draw.cpp\nLINE: 7");
    const auto second = logged.find(L"\n\ngl error: GL_OUT_OF_MEMORY\nFILE: Tandrel/Code/Draw.cpp\nLINE: 7");
    ASSERT_NE(first, std::wstring::npos) << logged;
    ASSERT_NE(second, std::wstring::npos) << logged;
    EXPECT_LT(first, second);
    EXPECT_THAT(logged, HasSubstr(L"FUNCTION:CECORE_CHECK_RENDERER_STATUS_IMPL"));
    EXPECT_THAT(logged, HasSubstr(L"Magnum::GL::Renderer::Error::OutOfMemory. attempting to release unused "
                                  L"resources"));
}

TEST_F(RendererStatusTest, TheConditionalCheckRunsOnlyWithoutManagers) {
    platform::gl::InjectGlError(platform::gl::GlError::invalidEnum);
    CheckRendererStatus("Tandrel/Code/Draw.cpp", 9);  // no core: nothing checked
    EXPECT_EQ(Logged(), L"");
    // The conditional call left the injected error pending, so the forced one still finds it.
    CheckRendererStatusForced("Tandrel/Code/Draw.cpp", 9);
    EXPECT_THAT(Logged(), HasSubstr(L"gl error: GL_INVALID_ENUM"));
}

}  // namespace
}  // namespace tdl
