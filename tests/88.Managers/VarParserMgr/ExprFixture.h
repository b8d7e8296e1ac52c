#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include <fmt/xchar.h>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "00.Core/VNState/SysVars.h"
#include "00.Core/VNState/VNState.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/VarParserMgr/Token.h"
#include "88.Managers/VarParserMgr/VNVar.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "support/LogCapture.h"

namespace tdl::test {

// A value as one comparable line: the printed type, then the integer, the exact float
// (shortest form that reads back), or the token's text.
inline std::wstring Show(const Calc::Token& t) {
    switch (t.type) {
        case Calc::TokenType::INTEGER: return L"INTEGER " + std::to_wstring(static_cast<long long>(t.number));
        case Calc::TokenType::FLOAT: return fmt::format(L"FLOAT {}", t.number);
        default: return t.GetTypeName() + (t.literal.empty() ? L"" : L" " + t.literal);
    }
}

// A running core with one story state, a log and the variable-parser manager; a plain
// table stands in for the script-local variables of a parser.
class ExprTest : public testing::Test {
protected:
    void SetUp() override {
        CoreHelper::CoreVars(true);
        CoreMgr::Create(&app);
        CoreMgr::GetInstance().vnstates.push_back(std::make_shared<VNState>());
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
        CVarParserMgr::Create();
        CVarParserMgr::VariableSources sources;
        sources.scriptLocals = [this](const std::wstring& name, bool write) { return Find(locals, name, write); };
        sources.currentLocation = [this] { return location; };
        sources.backlogScrollPosition = [this] { return backlog; };
        mgr().SetVariableSources(std::move(sources));
    }
    void TearDown() override {
        CVarParserMgr::Destroy();
        CLogMgr::Destroy();
        CoreMgr::Destroy();
        CoreHelper::CoreVars(true);
    }

    static CVarParserMgr& mgr() { return CVarParserMgr::GetInstance(); }
    static Calc::VarParser& parser() { return *mgr().GetVarParser(); }

    // What was logged since the last call.
    static std::wstring Logged() {
        CLogMgr::GetInstance().Flush();
        return CLogMgr::GetInstance().GetLogText(true);
    }
    std::wstring Eval(const std::wstring& text) { return Show(*parser().Evaluate(text, true)); }
    // tdArgs answers its arguments as one string, tdBad refuses its input.
    static void RegisterProbeFunctions() {
        mgr().RegisterFunction(L"tdArgs", [](const CVarParserMgr::Args& args, Calc::VarParser&) {
            std::wstring text;
            for (const auto& a : args) text += L"[" + Show(*a) + L"]";
            return Calc::Token::MakeString(text);
        });
        mgr().RegisterFunction(L"tdBad", [](const CVarParserMgr::Args&, Calc::VarParser& p) {
            p.PushInvalidInput();
            return Calc::Token::MakeInvalid();
        });
    }

    // A user variable of the current system state, at the current line.
    static VNVar& User(const std::wstring& name) { return CoreHelper::SysVars().userVars.getCurVal(false)[name]; }
    static void SetUser(const std::wstring& name, std::shared_ptr<Calc::Token> value) {
        User(name).value = std::move(value);
        User(name).range = VNVarRange::TEMP_GLOBAL;
    }

    HostApp app{RunMode::application};
    LogCapture capture;
    std::map<std::wstring, VNVar> locals;
    std::map<std::wstring, int> writes;
    std::wstring location = L"test.txt:7";
    std::optional<double> backlog;

private:
    VNVar* Find(std::map<std::wstring, VNVar>& table, const std::wstring& name, bool write) {
        const auto found = table.find(name);
        if (found == table.end()) return nullptr;
        if (write) ++writes[name];
        return &found->second;
    }
};

}  // namespace tdl::test
