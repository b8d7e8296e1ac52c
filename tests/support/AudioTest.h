#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "80.Obj/00/NObj.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "support/AudioLoopback.h"
#include "support/ScriptRunner.h"
#include "support/SoundFiles.h"
#include "support/TempProject.h"

namespace tdl::test {

// The engine on a temporary project with the loopback device as its audio, rendering each
// stepped frame's time. Skips when the loopback device cannot be opened.
class AudioTest : public testing::Test {
protected:
    static constexpr int kRate = AudioLoopback::kFrequency;

    void SetUp() override {
        if (!audio.IsOpen()) GTEST_SKIP() << "the OpenAL loopback device is not available";
    }

    // The engine with no script running yet.
    ScriptRunner& Engine(ScriptRunner::Options options = {}) {
        if (!runner) {
            runner = std::make_unique<ScriptRunner>(project, std::move(options));
            runner->AddFrameStep([this] { audio.CatchUp(runner->Clock()); });
            audio.CatchUp(runner->Clock());
        }
        return *runner;
    }
    // The engine running Data/Scripts/main.txt.
    ScriptRunner& StartMain(const std::string& text, ScriptRunner::Options options = {}) {
        project.Write("Data/Scripts/main.txt", text);
        ScriptRunner& run = Engine(std::move(options));
        EXPECT_TRUE(run.Start(L"main.txt"));
        return run;
    }

    // Ends the engine; the next Engine or StartMain starts a new one.
    void Restart() { runner.reset(); }

    // Steps frames until `done` holds, at most `limit`; whether it came.
    template <class Done>
    bool StepUntil(Done done, int limit = 300) {
        for (int i = 0; i < limit && !done(); ++i) runner->StepFrames(1);
        return done();
    }
    // Steps frames until the object exists.
    bool StepUntilExists(const wchar_t* name) {
        return StepUntil([name] { return Exists(name); });
    }

    // The object of that name as its class; fails the test when there is none.
    template <class T>
    T* Find(const wchar_t* name) {
        auto* found = dynamic_cast<T*>(getObjWithName(name).get());
        EXPECT_TRUE(found) << "no such object";
        return found;
    }
    static bool Exists(const wchar_t* name) { return getObjWithName(name) != nullptr; }
    void SetVolumeVar(const wchar_t* name, float percent) { runner->SetVar(name, VNVar(percent, VNVarRange::SYSTEM)); }
    void SetSwitchVar(const wchar_t* name, bool on) { runner->SetVar(name, VNVar(on, VNVarRange::SYSTEM)); }
    // The left channel of the last rendered frame.
    float LastLeft() const { return audio.FrameCount() ? audio.Left(audio.FrameCount() - 1) : 0.f; }

    // A stereo float WAV of `frames` frames holding `left` and `right` throughout.
    static std::string Constant(int frames, float left, float right) {
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i) samples.insert(samples.end(), {left, right});
        return EncodeSound(SoundFileKind::wavFloat, 2, kRate, samples);
    }
    // A stereo float WAV whose frame i holds i / `frames` on the left and its negation on
    // the right: a position can be read back from a rendered sample.
    static std::string Ramp(int frames) {
        std::vector<float> samples;
        for (int i = 0; i < frames; ++i) {
            const float v = static_cast<float>(i) / static_cast<float>(frames);
            samples.insert(samples.end(), {v, -v});
        }
        return EncodeSound(SoundFileKind::wavFloat, 2, kRate, samples);
    }
    static int MsFrames(double ms) { return static_cast<int>(ms * kRate / 1000.0); }

    TempProject project;
    AudioLoopback audio;  // outlives the engine, which plays into it
    std::unique_ptr<ScriptRunner> runner;
};

}  // namespace tdl::test
