#pragma once

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/TextureMgr/TextureMgr.h"
#include "LoaderTestBase.h"
#include "support/ImageFiles.h"

namespace tdl::test {

// A core with a story state (system settings), the stream loader on a temporary project
// and the texture manager; the test thread is the core thread.
class TextureTestBase : public LoaderTestBase {
protected:
    void SetUp() override {
        LoaderTestBase::SetUp();
        CoreHelper::CoreVars().core_thread_id = std::this_thread::get_id();
        CoreMgr::Create(&app).vnstates.push_back(std::make_shared<VNState>());
        CStreamLoadMgr::Create(std::uint8_t{1});
        ASSERT_TRUE(InitOn(CStreamLoadMgr::GetInstance()));
        CTextureMgr::Create();
        RecomputeLoadedResourceBytes();
        Logged();
    }
    void TearDown() override {
        CStreamLoadMgr::GetInstance().StopWorker();
        CTextureMgr::Destroy();
        RunQueuedEvents();
        CStreamLoadMgr::Destroy();
        CoreMgr::Destroy();
        RecomputeLoadedResourceBytes();
        LoaderTestBase::TearDown();
    }

    // Runs what the core queued (the memory accounting of textures).
    static void RunQueuedEvents() {
        for (auto& event : CoreMgr::GetInstance().TakeEventFunctions(false)) event.ef.body();
    }

    static SysVars& Settings() { return CoreHelper::SysVars(); }
    static CTextureMgr& Textures() { return CTextureMgr::GetInstance(); }

    std::shared_ptr<Texture> Get(const wchar_t* path, StreamLifetime lifetime = StreamLifetime::temporary) {
        return Textures().GetResource(NFilepath(path), lifetime);
    }

    // A 4 × 2 RGBA picture, top row first: each pixel's red is 10 × its index, green 200,
    // blue its row, alpha 255.
    static std::vector<std::uint8_t> Rgba4x2() {
        std::vector<std::uint8_t> samples;
        for (int i = 0; i < 8; ++i)
            samples.insert(samples.end(),
                           {static_cast<std::uint8_t>(10 * i), 200, static_cast<std::uint8_t>(i / 4), 255});
        return samples;
    }

    HostApp app{RunMode::application};
};

}  // namespace tdl::test
