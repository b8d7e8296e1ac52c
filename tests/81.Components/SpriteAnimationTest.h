#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreVars.h"
#include "00.Core/VNState/SysVars.h"
#include "81.Components/SpriteAnimation/CSpriteAnimationCtrl.h"
#include "81.Components/Transform/CTransform.h"
#include "88.Managers/ResourceMgrs/TextureMgr/Texture.h"
#include "support/ImageFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {

class sAnimated : public NState_Abstract {
public:
    sAnimated() {
        EmplaceComponent<CTransform>();
        EmplaceComponent<CSpriteAnimationCtrl>();
    }
};

// An object whose state carries a transform and a sprite animation, as image objects' do.
class AnimatedObj : public StateObj<sAnimated> {
public:
    explicit AnimatedObj(const tstring& name) : StateObj<sAnimated>(NType::empty, name) {}
    void Update() override { UpdateState(); }
};

// A scene in play mode whose frames last kFrameMs, with small images of distinct colours
// ("a.png" … "d.png", 2 × 2), numbered frames "f1.png" … "f8.png" (2 × 2) and one object
// "anim" showing nothing yet.
class SpriteAnimationTest : public SceneTest {
protected:
    static constexpr double kFrameMs = 100.0;

    void SetUp() override {
        const char* const names[] = {"a", "b", "c", "d"};
        for (std::uint8_t i = 0; i < 4; ++i) {
            project.Write(std::string("Data/Images/") + names[i] + ".png",
                          Png8(2, 2, 4, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(40 * (i + 1)))));
        }
        for (int i = 1; i <= 8; ++i) {
            project.Write("Data/Images/f" + std::to_string(i) + ".png",
                          Png8(2, 2, 4, std::vector<std::uint8_t>(16, static_cast<std::uint8_t>(i))));
        }
        project.Write("Data/Images/wide.png", Png8(4, 2, 4, std::vector<std::uint8_t>(32, 200)));
        project.Write("Data/Images/sheet.png", Png8(256, 128, 4, std::vector<std::uint8_t>(256 * 128 * 4, 90)));
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        runner = std::make_unique<ScriptRunner>(project, options);
        Line(1);
        obj = std::make_shared<AnimatedObj>(L"anim");
        EXPECT_TRUE(Objects().AddToEntities(obj));
        runner->Log();
    }
    void TearDown() override {
        obj.reset();
        runner.reset();
        SceneTest::TearDown();
    }

    CSpriteAnimationCtrl& Anim() { return obj->GetAbstractState().GetComponent<CSpriteAnimationCtrl>(); }
    static void Define(const tstring& name, std::int32_t kind, std::vector<tstring> tokens, bool cacheLight = false) {
        CoreHelper::SysVars().animResCache.pushCurVal()[name] =
            SysVars::AnimResInfo{kind, std::move(tokens), cacheLight};
    }
    static tstring Image(const tstring& name) { return NFilepath::CreateFromScriptPath(L"Images/", name).GetText(); }
    // The image file shown now; empty without one.
    tstring Shown() {
        const auto info = Anim().GetCurrentTextureInfo_Optional();
        return info ? info->texture->getFilepath().GetText() : tstring();
    }
    std::vector<tstring> FramePaths() {
        std::vector<tstring> paths;
        for (const auto& frame : Anim()._data.anim_vec) paths.push_back(frame.filepath.GetText());
        return paths;
    }
    // Starts the script "main.txt"; objects update only while a script runs, so Step
    // starts an empty one when the test started none.
    void Run(const std::string& script) {
        project.Write("Data/Scripts/main.txt", script);
        ASSERT_TRUE(runner->Start(L"main.txt"));
        started = true;
    }
    void Step(int frames) {
        if (!started) Run("\n");
        runner->StepFrames(frames);
    }
    // The frame index after each of `frames` frames.
    std::vector<int> Indexes(int frames) {
        std::vector<int> seen;
        for (int i = 0; i < frames; ++i) {
            Step(1);
            seen.push_back(Anim()._data.frame_idx);
        }
        return seen;
    }
    // The error lines logged since the last call.
    std::vector<std::wstring> Logged() { return runner->Log(); }

    std::shared_ptr<AnimatedObj> obj;
    bool started = false;
};

}  // namespace tdl::test
