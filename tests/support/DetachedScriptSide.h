#pragma once

#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::test {

// The script side of a test that builds objects without a core: no line runs, an
// expression has no value (its quotes removed where a text is asked for), no variable,
// option or parser exists and the script stands nowhere. Each test program installs it
// before every test that finds no core; a test derives from it to see what the objects ask.
class DetachedScriptSide : public ScriptSide {
public:
    void DispatchLine(int, const tstring&, const tstring&) override {}
    void RunLineNow(int, const tstring&, const tstring&) override {}
    void DispatchLineOnBaseParser(const tstring&, const tstring&) override {}

    std::pair<double, bool> EvalToNumber(const tstring&) override { return {0.0, true}; }
    tstring EvalToString(const tstring&) override { return {}; }
    tstring EvalTextWithParentheses(const tstring& text) override;
    std::shared_ptr<Calc::Token> VariableValue(const tstring&) override { return nullptr; }
    bool IsTokenCmdOption(NHelper::TokenView, int, const tstring&) override { return false; }

    bool AutoOnCamera() override { return false; }
    std::optional<tstring> ScriptLocation() override { return std::nullopt; }
    bool ParserExists(int) override { return false; }
    bool CurParserHeld() override { return false; }
    std::optional<int> TakeSyncLine() override { return std::nullopt; }
    bool ReleaseSyncLine(int) override { return false; }
    void ReleaseMovieWaits() override {}
};

// Installs `side` for a scope and the side installed before it again at the scope's end.
class ScopedScriptSide {
public:
    explicit ScopedScriptSide(ScriptSide& side) : _before(ScriptSide::Installed()) { ScriptSide::Install(side); }
    ScopedScriptSide(const ScopedScriptSide&) = delete;
    ScopedScriptSide& operator=(const ScopedScriptSide&) = delete;
    ~ScopedScriptSide() { ScriptSide::Install(_before); }

private:
    ScriptSide& _before;
};

}  // namespace tdl::test
