#pragma once

#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl::test {

// The script side of a test that builds objects without a core: no line runs, an
// expression has no value (a text stays as it is, its quotes removed where a command text
// is asked for), no variable, option, command word, style command, table row, backlog, object type
// keyword, text area or parser exists, the script stands nowhere, the global data goes to
// its normal file and nothing is written, drawn or drained at once. Each test program installs it
// before every test that finds no core; a test derives from it to see what the objects ask.
class DetachedScriptSide : public ScriptSide {
public:
    void DispatchLine(int, const tstring&, const tstring&, std::uint64_t, LineCheck) override {}
    void RunLineNow(int, const tstring&, const tstring&, std::uint64_t) override {}
    void DispatchLineOnBaseParser(const tstring&, const tstring&, std::uint64_t, LineCheck) override {}

    std::pair<double, bool> EvalToNumber(const tstring&, const tstring&) override { return {0.0, true}; }
    tstring EvalToString(const tstring&) override { return {}; }
    tstring EvalToStringFor(const tstring&, const tstring&, WatchReport&) override { return {}; }
    tstring EvalTextWithParentheses(const tstring& source, const tstring& text) override;
    std::shared_ptr<Calc::Token> VariableValue(const tstring&) override { return nullptr; }
    tstring EvalText(const tstring& text) override { return text; }
    bool IsTokenCmdOption(NHelper::TokenView, int, const tstring&) override { return false; }
    bool IsCommandWord(const tstring&, const tstring&) override { return false; }
    std::optional<bool> StyleCommandMatches(const tstring&, const std::vector<tstring>&) override {
        return std::nullopt;
    }
    std::optional<tstring> TableRow(const NFilepath&, int) override { return std::nullopt; }
    bool IsBacklogFormattingBox(const NTextbox&) override { return false; }

    bool AutoOnCamera() override { return false; }
    std::shared_ptr<const tstring> ScriptLocation() override { return nullptr; }
    bool ParserExists(int) override { return false; }
    bool CurParserHeld() override { return false; }
    bool ParsingSyncLine() override { return false; }
    std::optional<int> TakeSyncLine() override { return std::nullopt; }
    bool ReleaseSyncLine(int) override { return false; }
    void ReleaseMovieWaits() override {}
    tstring ParserStackInfo() override { return {}; }
    tstring LinePlace() override { return {}; }
    tstring ScriptPathPrefix() override { return {}; }
    std::optional<std::int32_t> MainParserLine() override { return std::nullopt; }
    bool IsObjectTypeKeyword(const tstring&) override { return false; }
    bool GlobalDataGoesToTestFile() override { return false; }
    void SaveGlobalVars() override {}
    std::shared_ptr<NTextbox> TextareaNamed(const tstring&) override { return nullptr; }
    void RenderNow() override {}
    void DrainEventFunctionsNow() override {}
    bool ParserWaitsForTextInput() override { return false; }
    bool ParserWaitsForReader() override { return false; }
    void EndTextDisplayWait() override {}
};

}  // namespace tdl::test
