/*
 * Sets up what the font tests run on: real font files written into a temporary project, a stream
 * loader reading them and a font manager on top. SetUp builds these in that order and TearDown
 * takes them down in reverse. The static helpers fetch fonts through the manager's pool, so they
 * can be used only between the two.
 */
#pragma once

#include <memory>
#include <string>

#include "88.Managers/ResourceMgrs/FontMgr/FontMgr.h"
#include "LoaderTestBase.h"
#include "support/FontFiles.h"

namespace tdl::test {

// The stream loader on a temporary project holding the test fonts under Data/Fonts/
// ("sans.ttf", "mono.ttf", "gothic.ttf"), and the font manager.
class FontTestBase : public LoaderTestBase {
protected:
    void SetUp() override {
        LoaderTestBase::SetUp();
        for (TestFont font : {TestFont::dejaVuSans, TestFont::dejaVuSansMono, TestFont::ipaGothic}) {
            // The skip returns from SetUp before any manager is created. TearDown still runs after
            // it, hence its Exists() checks.
            if (const std::string why = MissingTestFont(font); !why.empty()) GTEST_SKIP() << why;
        }
        project.Write("Data/Fonts/sans.ttf", ReadTestFont(TestFont::dejaVuSans));
        project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
        project.Write("Data/Fonts/gothic.ttf", ReadTestFont(TestFont::ipaGothic));
        CStreamLoadMgr::Create(std::uint8_t{1});
        ASSERT_TRUE(InitOn(CStreamLoadMgr::GetInstance()));
        CFontMgr::Create();
        // Discards what the setup logged, so that a test can compare the whole log with its own
        // lines.
        Logged();
    }
    void TearDown() override {
        if (CFontMgr::Exists()) CFontMgr::Destroy();
        if (CStreamLoadMgr::Exists()) {
            // The worker is stopped while the loader still exists.
            CStreamLoadMgr::GetInstance().StopWorker();
            CStreamLoadMgr::Destroy();
        }
        LoaderTestBase::TearDown();
    }

    static CFontMgr& Fonts() { return CFontMgr::GetInstance(); }
    static std::shared_ptr<Font> Get(const wchar_t* path, StreamLifetime lifetime = StreamLifetime::temporary) {
        return Fonts().GetResource(NFilepath(path), lifetime);
    }
    static std::shared_ptr<Font> Sans() { return Get(L"/fonts/sans.ttf"); }
    static std::shared_ptr<Font> Mono() { return Get(L"/fonts/mono.ttf"); }
    static std::shared_ptr<Font> Gothic() { return Get(L"/fonts/gothic.ttf"); }
};

}  // namespace tdl::test
