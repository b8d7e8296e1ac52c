#pragma once

#include "90.Utility/ScriptSide/ScriptSide.h"

namespace tdl {

// The script side as the engine has it: each call goes to whichever parser manager or
// variable parser manager exists at the time, and answers as an engine without that
// manager would while none does (no line runs, an expression has no value, there is no
// script location and no parser). The text layout's questions go to the command, variable
// parser, CSV and parser managers the same way, and the host's run mode decides where the
// global data goes; the object manager finds text areas, the command table writes the
// global variables and the core draws and drains its queues, each while it exists. It holds no state of its own, so it stays
// valid while managers come and go; a test derives from it to see one question.
class CoreMgrScriptSide : public ScriptSide {
public:
    void DispatchLine(int parserId, const tstring& source, const tstring& line, std::uint64_t macrosSeen,
                      LineCheck mayRun) override;
    void RunLineNow(int parserId, const tstring& source, const tstring& line, std::uint64_t macrosSeen) override;
    void DispatchLineOnBaseParser(const tstring& source, const tstring& line, std::uint64_t macrosSeen,
                                  LineCheck mayRun) override;

    std::pair<double, bool> EvalToNumber(const tstring& source, const tstring& expression) override;
    tstring EvalToString(const tstring& expression) override;
    tstring EvalToStringFor(const tstring& source, const tstring& expression, WatchReport& report) override;
    tstring EvalTextWithParentheses(const tstring& source, const tstring& text) override;
    std::shared_ptr<Calc::Token> VariableValue(const tstring& name) override;
    tstring EvalText(const tstring& text) override;
    bool IsTokenCmdOption(NHelper::TokenView tokens, int index, const tstring& key) override;
    bool IsCommandWord(const tstring& commandName, const tstring& word) override;
    std::optional<bool> StyleCommandMatches(const tstring& commandName, const std::vector<tstring>& tokens) override;
    std::optional<tstring> TableRow(const NFilepath& table, int row) override;
    bool IsBacklogFormattingBox(const NTextbox& box) override;

    bool AutoOnCamera() override;
    std::shared_ptr<const tstring> ScriptLocation() override;
    bool ParserExists(int parserId) override;
    bool CurParserHeld() override;
    bool ParsingSyncLine() override;
    std::optional<int> TakeSyncLine() override;
    bool ReleaseSyncLine(int stackIndex) override;
    void ReleaseMovieWaits() override;
    tstring ParserStackInfo() override;
    tstring LinePlace() override;
    tstring ScriptPathPrefix() override;
    std::optional<std::int32_t> MainParserLine() override;
    bool IsObjectTypeKeyword(const tstring& word) override;
    bool GlobalDataGoesToTestFile() override;
    void SaveGlobalVars() override;
    std::shared_ptr<NTextbox> TextareaNamed(const tstring& name) override;
    void RenderNow() override;
    void DrainEventFunctionsNow() override;
    bool ParserWaitsForTextInput() override;
    bool ParserWaitsForReader() override;
    void EndTextDisplayWait() override;
};

}  // namespace tdl
