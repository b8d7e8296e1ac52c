#pragma once

#include <gtest/gtest.h>

#include <string>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/Token.h"

// A game whose own lines make texts long enough for its variables to share them, and looks
// at the values its variables hold.

namespace tdl::test {

// The lines that make `name` a text of 8 * 2^doublings characters, `eight` repeated.
inline std::string MakeText(const std::string& name, int doublings, const std::string& eight = "abcdefgh") {
    std::string lines = "var " + name + " = \"" + eight + "\"\n";
    for (int i = 0; i < doublings; ++i) lines += "var " + name + " += " + name + "\n";
    return lines;
}

// The lines that copy `a` into `count` variables, `<command> <prefix>0 = a` and on.
inline std::string CopyLines(const std::string& command, const std::string& prefix, int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) lines += command + " " + prefix + std::to_string(i) + " = a\n";
    return lines;
}

inline std::wstring Text(int doublings) {
    std::wstring text;
    for (int i = 0; i < (1 << doublings); ++i) text += L"abcdefgh";
    return text;
}

class LongTextsTest : public ParserTestBase {
protected:
    // The value of the variable the script sees (script-local first); null when none.
    static const Calc::Token* Value(const std::wstring& name) {
        const Parser::Vars& locals = Mgr().MainParser()->Variables.getCurVal(true);
        if (const auto found = locals.find(name); found != locals.end()) return found->second.value.get();
        const SysVars::UserVars& users = Sys().userVars.getCurVal(true);
        if (const auto found = users.find(name); found != users.end()) return found->second.value.get();
        return nullptr;
    }
    static std::wstring TextOf(const std::wstring& name) {
        const Calc::Token* value = Value(name);
        return value ? value->GetText() : L"missing";
    }
    bool Logged(const std::wstring& part) {
        for (const std::wstring& line : runner->Log()) {
            if (line.find(part) != std::wstring::npos) return true;
        }
        return false;
    }
    static CGameStateMgr& Game() { return CGameStateMgr::GetInstance(); }
};

}  // namespace tdl::test
