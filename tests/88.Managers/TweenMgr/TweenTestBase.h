#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/TweenMgr/TweenMgr.h"
#include "88.Managers/VarParserMgr/Modules/BuiltinFixture.h"

namespace tdl::test {

// The managers on an empty main script, frames of 16 ms, and the option words of the
// tween commands; the tests push variable tweens and step them frame by frame.
class TweenTestBase : public ParserTestBase {
protected:
    static constexpr double kFrameMs = 16;

    void SetUp() override { Begin(); }

    void Begin(bool gameplay = true) { Story("\n", gameplay); }

    // Starts the main script and steps one frame.
    void Story(const std::string& text, bool gameplay = true) {
        ScriptRunner::Options options;
        options.gameplay = gameplay;
        // Outside play mode the scripts are read as the editor reads them.
        if (!gameplay) options.runMode = RunMode::editor;
        options.frameMs = kFrameMs;
        options.commandFile = kCommandFile;
        StartMain(text, options);
        AddCommands(*runner);
        runner->StepFrames(1);
        Messages();
    }
    // Commands a test's scripts use besides the probes.
    virtual void AddCommands(ScriptRunner&) {}

    static CTweenMgr& Tweens() { return CTweenMgr::GetInstance(); }

    // A user variable of the range DATA.
    static void SetUser(const std::wstring& name, TokenPtr value) {
        VNVar var;
        var.value = std::move(value);
        var.range = VNVarRange::DATA;
        Sys().userVars.pushCurVal()[name] = var;
    }
    static const Calc::Token* UserValue(const std::wstring& name) {
        const auto& vars = Sys().userVars.getCurVal(true);
        const auto found = vars.find(name);
        return found == vars.end() ? nullptr : found->second.value.get();
    }
    static double Number(const std::wstring& name) {
        const Calc::Token* value = UserValue(name);
        return value ? value->number : -12345;
    }

    // A variable tween of `ms` milliseconds from `from` to `to`.
    static TweenInfo VarTween(const std::wstring& name, float from, float to, double ms,
                              TweenMethod method = TweenMethod::Linear) {
        return TweenInfo(name, TweenType::VarChange, method, {TweenInfo::DurationType::total_time_ms, ms, false},
                         {from}, {to}, false);
    }

    static constexpr const char* kCommandFile = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types><Type name="all"/><Type name="camera"/><Type name="backlog"/></Types>
    <CmdOptions>
      <Option name="oneFrameOnly"/><Option name="skipNone"/><Option name="allScreenSpaces"/>
      <Option name="sameLevelScreenSpaces"/><Option name="on_camera"/><Option name="none"/>
      <Option name="stopOnCollisionX"/><Option name="stopOnCollisionY"/><Option name="up.down"/>
      <Option name="left.right"/><Option name="tween_finish"/>
    </CmdOptions>
  </Keywords>
  <Commands/>
</ScriptStrings>)";
};

}  // namespace tdl::test
