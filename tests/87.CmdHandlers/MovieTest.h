#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "80.Obj/Media/Movie/NMovie.h"
#include "81.Components/Buffers/VideoBuffer/VideoBuffer.h"
#include "81.Components/Playable/CPlayable.h"
#include "81.Components/Volume/CVolume.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/AudioTest.h"
#include "support/GlContext.h"
#include "support/VideoFiles.h"

namespace tdl::test {

// Scripts of the movie commands on a project with a few movies, each frame stepped and
// drawn by the engine (frames of 40 ms): intro.mpg (16 × 16, 10 pictures with sound),
// other.mpg (16 × 16, 5 pictures), wide.mpg (32 × 16) and a sound effect click.wav.
// `prev` records the result of the line before it.
class MovieTest : public AudioTest {
protected:
    static constexpr double kFrameMs = 40.0;

    void SetUp() override {
        AudioTest::SetUp();
        if (IsSkipped()) return;
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        static const std::string intro = MakeMpeg1(
            {"color=c=white:s=16x16:r=25,trim=end_frame=10", "sine=frequency=441:sample_rate=44100:duration=0.4"});
        static const std::string other = MakeMpeg1({"color=c=red:s=16x16:r=25,trim=end_frame=5", ""});
        static const std::string wide = MakeMpeg1({"color=c=blue:s=32x16:r=25,trim=end_frame=5", ""});
        project.Write("Data/Movies/intro.mpg", intro);
        project.Write("Data/Movies/other.mpg", other);
        project.Write("Data/Movies/wide.mpg", wide);
        project.Write("Data/SFX/click.wav", Constant(kRate * 4, .5f, .5f));
        project.Write("Data/SFX/hum.wav", Constant(kRate * 4, .5f, .5f));
        gl->UseWindowTarget(16, 16);
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    static ScriptRunner::Options Frames40(bool gameplay = true) {
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        options.gameplay = gameplay;
        return options;
    }

    // A new engine with the probes `prev` and `note`, no script running yet.
    ScriptRunner& Begin(ScriptRunner::Options options = Frames40()) {
        runner.reset();
        results.clear();
        notes.clear();
        ScriptRunner& run = Engine(std::move(options));
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        run.AddCommand(L"note", [this](const ParseInfo& info) {
            notes.push_back(info.tokens.size() > 1 ? info.tokens[1] : L"");
            return CommandResult::success;
        });
        run.Log();
        return run;
    }
    // Starts the script on the engine (a new one unless `keep`) and steps until the main
    // script stops reading by itself (it ended or waits for more than a file), then `frames`
    // frames.
    ScriptRunner& Run(const std::string& script, int frames = 1, bool keep = false) {
        ScriptRunner& run = keep && runner ? *runner : Begin();
        project.Write("Data/Scripts/main.txt", script);
        EXPECT_TRUE(run.Start(L"main.txt"));
        Settle();
        Step(frames);
        return run;
    }
    void Settle() {
        constexpr int kMostFrames = 200;
        for (int i = 0; i < kMostFrames && Reading(MainState()); ++i) Step(1);
    }
    static bool Reading(ParserState state) {
        return state == ParserState::PARSE_CONT || state == ParserState::TRY_WAIT_CMDFIN ||
               state == ParserState::WAIT_ASYNC_RESOURCE_FETCH || state == ParserState::WAIT_THREADED_RESOURCE_FETCH;
    }
    // Frames stepped and drawn.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            runner->StepFrames(1);
            runner->Render();
        }
    }

    static NMovie* Movie(const wchar_t* name) { return dynamic_cast<NMovie*>(getObjWithName(name).get()); }
    static ParserState MainState() { return CParserMgr::GetInstance().MainParser()->getParserState(); }
    // Unknown for an object that does not exist.
    static PlayState StateOf(const wchar_t* name) {
        const auto obj = getObjWithName(name);
        return obj ? obj->GetAbstractState().GetComponent<CPlayable>().GetPlayState() : PlayState::unknown;
    }
    // -1 for an object that does not exist.
    static float VolumeOf(const wchar_t* name) {
        const auto obj = getObjWithName(name);
        return obj ? obj->GetAbstractState().GetComponent<CVolume>().val : -1.f;
    }

    GlContext* gl = nullptr;
    std::vector<int> results;
    std::vector<std::wstring> notes;
};

}  // namespace tdl::test
