#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "support/ImageFiles.h"

namespace tdl::test {

// Scripts played as a player plays them: frames drawn into the window target when a test
// asks for drawing (a dialogue line appears as the frames are drawn, and a continue on a
// line still appearing only shows it whole), keys pressed and let go through the host.
class DrawnScriptTest : public ParserTestBase {
protected:
    void TearDown() override {
        runner.reset();
        if (gl) ReleaseSceneGl();
    }

    // The shared GL context drawing into a window of the game's size; why not, empty when it can.
    std::string Draw(int width, int height) {
        gl = GlContext::Shared();
        if (!gl) return GlContext::WhyUnavailable();
        gl->UseWindowTarget(width, height);
        return {};
    }

    // Data/Images/<name>: a picture of one colour.
    void Image(const std::string& name, int width, int height, const ScenePixel& colour) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < width * height; ++i) {
            for (const int channel : colour) pixels.push_back(static_cast<std::uint8_t>(channel));
        }
        project.Write("Data/Images/" + name, Png8(width, height, 4, pixels));
    }

    // Frames, each drawn once drawing was asked for.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runner->StepFrames(1);
            if (gl) runner->Render();
        }
    }
    // Down, up a frame later, then `frames` in all.
    void Press(const wchar_t* key, int frames) {
        runner->Host().Input().Queue(InputReport::EngineKey(key, false));
        runner->Host().Input().Queue(InputReport::EngineKey(key, true), 1);
        Frames(frames);
    }

    GlContext* gl = nullptr;
};

}  // namespace tdl::test
