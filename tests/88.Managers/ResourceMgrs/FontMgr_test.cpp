/*
 * Checks how the font manager shares, releases and destroys its fonts. Each test runs on a manager
 * the fixture has just created and asks for fonts by path. A test keeps a shared pointer to a font
 * that should survive and a weak one to a font that only the pool should hold, so expiry shows
 * what a release dropped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "FontTestBase.h"

namespace tdl::test {
namespace {

class FontMgrTest : public FontTestBase {};

TEST_F(FontMgrTest, FontsAreSharedByPathAndCountNoMemory) {
    auto font = Sans();
    ASSERT_TRUE(font);
    // Rendering a glyph first makes the zero memory usage below hold for a font in use, not just
    // for one freshly loaded.
    font->getGlyph(U'A', 40, false, 0);
    // The path differs from Sans() in case only and must still find the same object.
    EXPECT_EQ(Get(L"/Fonts/SANS.ttf"), font);
    EXPECT_EQ(Fonts().GetMemoryUsage(), 0u);
    const auto& extensions = Fonts().GetSupportedExtensions();
    EXPECT_EQ(extensions, CFontMgr::Extensions({L"ttf", L"otf"}));
    EXPECT_EQ(&Fonts().GetSupportedExtensions(), &extensions);
}

TEST_F(FontMgrTest, ReleaseKeepsHeldAndPersistentFonts) {
    auto held = Sans();
    std::weak_ptr<Font> temporary = Mono();
    std::weak_ptr<Font> persistent = Get(L"/fonts/gothic.ttf", StreamLifetime::persistent);
    ASSERT_TRUE(held && !temporary.expired() && !persistent.expired());
    Fonts().ReleaseUnused(false);
    EXPECT_TRUE(temporary.expired());
    EXPECT_FALSE(persistent.expired());
    Fonts().ReleaseUnused(true);
    EXPECT_TRUE(persistent.expired());
    // The held font must still be in the pool: a second load would give another object.
    EXPECT_EQ(Sans(), held);
}

// The release of unused resources takes the fonts that only their pool holds, and with each
// the file its face read: those bytes leave the loaded total in the same release.
TEST_F(FontMgrTest, TheReleaseOfUnusedResourcesDropsAFontNobodyHoldsAndItsFileFromTheTotal) {
    // Release_UnusedResources does nothing off the core thread, so the test's thread has to be
    // that thread.
    CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
    const std::uint64_t sansBytes = ReadTestFont(TestFont::dejaVuSans).size();
    const std::uint64_t monoBytes = ReadTestFont(TestFont::dejaVuSansMono).size();
    RecomputeLoadedResourceBytes();
    const std::uint64_t before = GetLoadedResourceBytes();
    auto held = Sans();
    std::weak_ptr<Font> unheld = Mono();
    ASSERT_TRUE(held && !unheld.expired());
    EXPECT_EQ(GetLoadedResourceBytes(), before + sansBytes + monoBytes);

    Release_UnusedResources(false);
    EXPECT_TRUE(unheld.expired());
    EXPECT_EQ(Get(L"/fonts/sans.ttf"), held);
    EXPECT_EQ(GetLoadedResourceBytes(), sansBytes);
}

TEST_F(FontMgrTest, DestructionPrintsThePoolThenSaysItIsComplete) {
    CFontMgr::Destroy();
    EXPECT_EQ(Logged(), L"[ResourcePool::printPool] pool empty\n[~CFontMgr] DESTRUCTION COMPLETE\n");
    CFontMgr::Create();
    auto held = Sans();
    Logged();
    CFontMgr::Destroy();
    // The use count of 2 is the pool's reference plus `held`.
    EXPECT_EQ(Logged(),
              L"[ResourcePool::printPool] pool contents. name:'/fonts/sans.ttf' use_count:2\n"
              L"[~CFontMgr] DESTRUCTION COMPLETE\n");
    EXPECT_FALSE(CFontMgr::PooledResource(NFilepath(L"/fonts/sans.ttf"), StreamLifetime::temporary));
    // A font that is still held outlives its manager and can render a size it was not asked for
    // before.
    EXPECT_TRUE(held->getGlyph(U'A', 20, false, 0).texture);
}

}  // namespace
}  // namespace tdl::test
