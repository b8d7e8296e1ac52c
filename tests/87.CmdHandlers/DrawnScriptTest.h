#pragma once

#include <string>

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/ScenePixels.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"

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
