/*
 * Exercises the buffer manager on a real GL context: it hands out shared quads and pairs of render
 * targets by size, keeps a piece while someone holds it and builds it again after a release. Each
 * test starts with a newly created manager and ends by destroying it, after which no GL error may
 * be pending. The tests compare the pointers returned for equal sizes, watch weak pointers expire,
 * multiply the targets' matrix by chosen points and read the error log for a refused size.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/vec4.hpp>
#include <thread>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "88.Managers/BufferMgr/BufferMgr.h"
#include "88.Managers/BufferMgr/CSpriteBufferImpl.h"
#include "88.Managers/BufferMgr/RenderResource.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/Mesh.h"
#include "support/GlContext.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

class BufferMgrTest : public testing::Test {
protected:
    // A missing context skips the test and leaves gl null, which TearDown reads as nothing to
    // undo. Otherwise the thread running the test is recorded as the core thread before the
    // manager is created.
    void SetUp() override {
        gl = test::GlContext::Shared();
        if (!gl) GTEST_SKIP() << test::GlContext::WhyUnavailable();
        CoreHelper::CoreVars(true);
        CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
        CBufferMgr::Create();
    }
    // TearDown also runs after a skip in SetUp, hence the test of gl. The manager goes first, so
    // that errors raised while it is destroyed are still caught by the check, and the GL names
    // queued by then are deleted last.
    void TearDown() override {
        if (!gl) return;
        CBufferMgr::Destroy();
        CoreHelper::CoreVars(true);
        EXPECT_TRUE(platform::gl::DrainGlErrors().empty());
        platform::gl::DeleteQueuedGlNames();
    }

    static CBufferMgr& Buffers() { return CBufferMgr::GetInstance(); }

    test::GlContext* gl = nullptr;
    test::LogCapture capture;
};

TEST_F(BufferMgrTest, EverySpriteSharesOneQuadOfFourVertices) {
    const auto first = Buffers().GetSpriteBufferImpl(1, 1);
    const auto second = Buffers().GetSpriteBufferImpl(1, 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->Mesh().VertexCount(), 4);
    EXPECT_EQ(first->Width(), 1.f);
    EXPECT_EQ(first->Height(), 1.f);
}

// The engine's release of unused resources reaches the manager, and either force frees the
// same pieces: those only the manager holds.
TEST_F(BufferMgrTest, ReleaseFreesOnlyWhatNobodyHolds) {
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "forced" : "not forced");
        // The loose pieces are kept as weak pointers to temporaries, so after these four requests
        // the test itself owns just the 1 × 1 quad and the 4 × 2 targets.
        auto heldQuad = Buffers().GetSpriteBufferImpl(1, 1);
        std::weak_ptr<CSpriteBufferImpl> looseQuad = Buffers().GetSpriteBufferImpl(2, 2);
        auto heldTargets = Buffers().GetRenderResource(4, 2);
        std::weak_ptr<CBufferMgr::RenderResource> looseTargets = Buffers().GetRenderResource(8, 8);

        Release_UnusedResources(force);

        EXPECT_EQ(Buffers().GetSpriteBufferImpl(1, 1), heldQuad);
        EXPECT_EQ(Buffers().GetRenderResource(4, 2), heldTargets);
        EXPECT_TRUE(looseQuad.expired());
        EXPECT_TRUE(looseTargets.expired());
        std::weak_ptr<CSpriteBufferImpl> dropped = heldQuad;
        heldQuad.reset();
        heldTargets.reset();
        Buffers().ReleaseUnused(force);
        EXPECT_TRUE(dropped.expired());
        // The next request builds the piece again under the same key.
        EXPECT_TRUE(Buffers().GetSpriteBufferImpl(1, 1));
        // Frees the quad just rebuilt, so the second value of force starts without the pieces of
        // the first.
        Buffers().ReleaseUnused(force);
    }
}

TEST_F(BufferMgrTest, TargetsAreTwoTexturesOfTheSizeEachBehindItsFramebuffer) {
    const auto resource = Buffers().GetRenderResource(100, 50);
    ASSERT_TRUE(resource);
    EXPECT_EQ(Buffers().GetRenderResource(100, 50), resource);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(resource->textures[k]->Width(), 100);
        EXPECT_EQ(resource->textures[k]->Height(), 50);
        EXPECT_EQ(resource->textures[k]->StorageFormat(), platform::PixelFormat::RGBA8);
        EXPECT_TRUE(resource->framebuffers[k]->IsComplete());
        EXPECT_EQ(resource->framebuffers[k]->Width(), 100);
    }
    // Distinct textures let one be sampled while the other is drawn to; GL leaves sampling the
    // texture under the bound framebuffer undefined.
    EXPECT_NE(resource->textures[0]->Id(), resource->textures[1]->Id());
}

// For this size clip x is 1 - 2x/100, clip y is 1 - 2y/50 and clip z is (1 - z)/100: the centre
// (50, 25) gives (0, 0), and a depth of 90 gives -0.89.
TEST_F(BufferMgrTest, TargetMatrixPutsTheWorldOriginTopRightAndTheFarCornerBottomLeft) {
    const glm::mat4 matrix = Buffers().GetRenderResource(100, 50)->transformationProjectionMatrix;
    struct Case {
        const char* name;
        glm::vec4 world;
        glm::vec4 clip;
    } const cases[] = {
        // The eye stands one unit in front of the plane z = 0.
        {"origin", {0, 0, 0, 1}, {1, 1, 0.01f, 1}},
        {"far corner", {100, 50, 0, 1}, {-1, -1, 0.01f, 1}},
        {"centre", {50, 25, 0, 1}, {0, 0, 0.01f, 1}},
        {"depth stays inside the planes", {0, 0, 90, 1}, {1, 1, -0.89f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec4 clip = matrix * c.world;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(clip[i], c.clip[i], 1e-5f) << i;
    }
}

TEST_F(BufferMgrTest, TargetsOfASizeNoTextureCanHaveAreRefusedAndLogged) {
    EXPECT_FALSE(Buffers().GetRenderResource(0, 16));
    EXPECT_THAT(capture.ErrorChannel(), testing::HasSubstr("[CBufferMgr::GetRenderResource] cannot make targets of "
                                                           "(0,16): texture size 0x16 is not positive"));
    // A refusal leaves nothing behind that a second request could return.
    EXPECT_FALSE(Buffers().GetRenderResource(0, 16));
}

}  // namespace
}  // namespace tdl
