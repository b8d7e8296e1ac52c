#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "80.Obj/00/StateObj.h"
#include "81.Components/Colour/CColour.h"
#include "81.Components/Shader/CShaderCtrl.h"
#include "81.Components/Shader/NShader.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "Platform/Gl/GlErrors.h"
#include "Platform/Gl/GlName.h"
#include "support/GlContext.h"
#include "support/ImageFiles.h"
#include "support/SceneFixture.h"

namespace tdl::test {

// A scene in play mode on the shared GL context, with targets that carry a colour and a
// shader control.
class ObjectShaderScene : public SceneTest {
protected:
    void SetUp() override {
        gl = GlContext::Shared();
        if (!gl) GTEST_SKIP() << GlContext::WhyUnavailable();
        Begin(true);
        project.Write("Data/Images/rule.png", Png8(2, 1, 4, {0, 0, 0, 255, 255, 255, 255, 255}));
    }
    void TearDown() override {
        if (!gl) return;
        runner.reset();
        platform::gl::DrainGlErrors();
        platform::gl::DeleteQueuedGlNames();
        SceneTest::TearDown();
    }

    static std::shared_ptr<ProbeObj> Target(const tstring& name) {
        auto obj = Added(name);
        NState_Abstract& state = obj->GetAbstractState(NStateGetMethod::PUSH);
        state.EmplaceComponent<CColour>();
        state.EmplaceComponent<CShaderCtrl>();
        return obj;
    }
    static CShaderCtrl& Shaders(NObj& obj) { return obj.GetAbstractState().GetComponent<CShaderCtrl>(); }

    // The saved form of a control, as text.
    static std::string Saved(const CShaderCtrl& control) {
        pugi::xml_document doc;
        pugi::xml_node components = doc.append_child("components");
        control.SaveToData(components);
        std::ostringstream text;
        doc.save(text, "", pugi::format_raw);
        return text.str();
    }
    static std::unique_ptr<CShaderCtrl> Loaded(const std::string& xml) {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(xml.c_str()));
        return CShaderCtrl::CreateFromData(doc.first_child().first_child());
    }

    // Runs the script to its end (or its wait) and answers whether the main parser waits
    // for a command to finish.
    bool ParserWaits() { return runner->MainParser().getParserState() == ParserState::WAIT_CMDFIN; }
    // The script "<line>\nvar done = 1" started and run until it stops.
    void Run(const std::string& line) {
        project.Write("Data/Scripts/main.txt", line + "\nvar done = 1\n");
        ASSERT_TRUE(runner->Start(L"main.txt"));
        runner->RunUntilIdle(4);
    }
    bool ScriptEnded() { return runner->Var(L"done") == L"1"; }

    GlContext* gl = nullptr;
};

}  // namespace tdl::test
