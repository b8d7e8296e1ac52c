#pragma once

#include <memory>
#include <string>
#include <vector>

#include "80.Obj/Text/Textbox/NTextbox.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "88.Managers/CommandMgr/Commands/Command.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "Platform/Gl/RenderState.h"
#include "support/FontFiles.h"
#include "support/GlContext.h"
#include "support/TempProject.h"

namespace tdl::test {

// Sans Mono as Data/Fonts/mono.ttf of `project`, and the shared GL context drawing into a
// window of `width` x `height`; why text cannot be drawn here, empty when it can.
inline std::string PrepareTextDrawing(TempProject& project, GlContext*& gl, int width, int height) {
    gl = GlContext::Shared();
    if (!gl) return GlContext::WhyUnavailable();
    if (std::string why = MissingTestFont(TestFont::dejaVuSansMono); !why.empty()) return why;
    project.Write("Data/Fonts/mono.ttf", ReadTestFont(TestFont::dejaVuSansMono));
    gl->UseWindowTarget(width, height);
    return {};
}

// Scripts of the text commands, drawn by the engine's render step into a 200 x 100 window
// (the reveal runs in the draw), on a project with Sans Mono as Data/Fonts/mono.ttf. Every
// frame is 10 ms of the test clock; `prev` records the result of the line before it.
class TextCommandTest : public ParserTestBase {
protected:
    void SetUp() override {
        if (const std::string why = PrepareTextDrawing(project, gl, 200, 100); !why.empty()) GTEST_SKIP() << why;
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::SetDepthTest(false);
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
    }

    // Starts main.txt with the probes; nothing has run yet.
    ScriptRunner& Begin(const std::string& script, bool gameplay = true) {
        ScriptRunner::Options options;
        options.frameMs = kFrameMs;
        options.gameplay = gameplay;
        ScriptRunner& run = StartMain(script, options);
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        run.Log();
        return run;
    }
    // Frames of the update and the draw.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runner->StepFrames(1);
            runner->Render();
        }
    }
    // A click: the continue line, run as a key trigger runs it.
    static void Click() {
        ParseHandler handler(L"continueRead", ParseType::other_source);
        handler.ParseLine_Actual(0, true, CommandResult::success);
    }
    // Runs one line as a line from another source (no background fetch).
    static CommandResult Execute(std::shared_ptr<NCommand> CommandTable::*command, const wchar_t* line) {
        ParseInfo info(line);
        info.parse_type = ParseType::other_source;
        return (CCommandMgr::GetInstance().Commands()->*command)->try_ExecuteCommand(info).second;
    }
    static std::shared_ptr<NTextbox> Box(const wchar_t* name = L"box") {
        return std::dynamic_pointer_cast<NTextbox>(getObjWithName(name));
    }
    static std::wstring Text(const wchar_t* name = L"box") { return Box(name)->GetState().text; }
    static ParserState State() { return Mgr().MainParser()->getParserState(); }

    static constexpr double kFrameMs = 10;
    // A 400 × 100 dialogue box at Sans Mono 20 used for the dialogue lines.
    static constexpr const char* kBoxLines = "textbox box 0 0 0 400 100 mono.ttf 20\nuseTextbox box\n";

    GlContext* gl = nullptr;
    std::vector<int> results;
};

}  // namespace tdl::test
