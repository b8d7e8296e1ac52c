#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "80.Obj/00/NObj.h"
#include "81.Components/Transform/CTransform.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/InputMgr/KeyNames.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "support/GlContext.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

// The guide's section "Colliders and a jump", played from the guide's own script: the
// character falls onto the floor and stays on it, walks while an arrow key is held, jumps
// about 100 pixels with Space and lands again, and counts the coin it walks into; without
// `preventEntry` on its own collider it falls through the floor.

namespace tdl::test {
namespace {

constexpr const char* kHeading = "## Colliders and a jump";
constexpr const char* kBody = "addColliderRect hero body heroes 0 0 32 48 preventEntry\n";
constexpr float kFloorTop = 320;
constexpr float kHeroHalfHeight = 24;
// At 20 ms a frame every frame runs a fixed update, so every held frame but the key's
// first two runs its `keyPress` line.
constexpr double kFrameMs = 20;
constexpr float kStep = 4;

class CollidersGuideTest : public testing::Test {
protected:
    void SetUp() override {
        // The script's pictures are made on the GPU.
        GlContext* gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        gl->UseWindowTarget(64, 48);
        const std::vector<CodeBlock> blocks = CodeBlocks(GuideSection(kHeading));
        if (!blocks.empty()) script = blocks.front().text;
        ASSERT_FALSE(script.empty()) << "no script under \"" << kHeading << "\" in " << kGuidePath;
    }

    ScriptRunner& Play(const std::string& text) {
        project.Write("Data/Scripts/main.txt", text);
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        runner.emplace(project, options);
        EXPECT_TRUE(runner->Start(L"main.txt"));
        return *runner;
    }

    void Key(const wchar_t* name, bool released) {
        const std::optional<InputReport> report = KeyReport(name, released);
        ASSERT_TRUE(report) << "no key " << name;
        runner->Host().Input().Queue(*report);
    }

    static CoreMath::Vector3<float> Centre(const wchar_t* name) {
        const std::shared_ptr<NObj> obj = getObjWithName(name);
        if (!obj) {
            ADD_FAILURE() << "no object named " << std::string(name, name + std::wcslen(name));
            return {};
        }
        return obj->GetObjComponent<CTransform>().GetCenterWorldXYZ();
    }
    static float Bottom() { return Centre(L"hero").y + kHeroHalfHeight; }

    TempProject project;
    std::optional<ScriptRunner> runner;
    std::string script;
};

TEST_F(CollidersGuideTest, TheCharacterLandsWalksJumpsAndCountsTheCoin) {
    ScriptRunner& run = Play(script);
    run.StepFrames(60);
    // It rests on the floor, at most a pixel into it.
    const float landed = Bottom();
    EXPECT_GE(landed, kFloorTop);
    EXPECT_LE(landed, kFloorTop + 1.5f);
    EXPECT_EQ(run.Var(L"coins"), L"0");

    // Space: up about 100 pixels, and down onto the floor again.
    Key(L"space", false);
    run.StepFrames(1);
    Key(L"space", true);
    float highest = Bottom();
    for (int frame = 0; frame < 60; ++frame) {
        run.StepFrames(1);
        highest = std::min(highest, Bottom());
    }
    EXPECT_NEAR(landed - highest, 100.f, 10.f);
    EXPECT_NEAR(Bottom(), landed, 1.5f);

    // Right held for 80 frames: 4 pixels in every frame but the first two, along the floor
    // and over the coin, which counts once.
    const float x = Centre(L"hero").x;
    const int held = 80;
    Key(L"right", false);
    run.StepFrames(held);
    Key(L"right", true);
    run.StepFrames(5);
    EXPECT_FLOAT_EQ(Centre(L"hero").x - x, kStep * static_cast<float>(held - 2));
    EXPECT_NEAR(Bottom(), landed, 1.5f);
    EXPECT_EQ(run.Var(L"coins"), L"1");
    EXPECT_TRUE(run.FailedChecks().empty());
}

TEST_F(CollidersGuideTest, WithoutPreventEntryOnItsOwnColliderTheCharacterFallsThroughTheFloor) {
    const std::size_t body = script.find(kBody);
    ASSERT_NE(body, std::string::npos) << "the guide's script has no line " << kBody;
    std::string ordinary = script;
    ordinary.replace(body, std::string(kBody).size(), "addColliderRect hero body heroes 0 0 32 48\n");
    ScriptRunner& run = Play(ordinary);
    run.StepFrames(60);
    EXPECT_GT(Bottom(), kFloorTop + 40) << "it should have passed the floor";
}

}  // namespace
}  // namespace tdl::test
