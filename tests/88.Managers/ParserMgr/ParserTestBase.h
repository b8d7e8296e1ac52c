#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/CommandMgr/ParseInfo.h"
#include "88.Managers/ParserMgr/ParseHandler.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {

// A project with the scripts a test writes, and the script runner on it.
class ParserTestBase : public testing::Test {
protected:
    // Writes Data/Scripts/<name> with the given UTF-8 text.
    void Script(const std::string& name, const std::string& text) { project.Write("Data/Scripts/" + name, text); }

    // The runner, made on first use with `options`.
    ScriptRunner& Runner(ScriptRunner::Options options = {}) {
        if (!runner) runner = std::make_unique<ScriptRunner>(project, std::move(options));
        return *runner;
    }

    // Writes main.txt and starts the main parser on it, with the probe commands.
    ScriptRunner& StartMain(const std::string& text, ScriptRunner::Options options = {}) {
        Script("main.txt", text);
        ScriptRunner& started = Runner(std::move(options));
        AddProbes(started);
        EXPECT_TRUE(started.Start(L"main.txt"));
        return started;
    }

    // Probe commands for scripts: `note <text>` records its arguments (and the state of its
    // parser at that moment), `result <n>` answers n, `state <n>` requests state n for its
    // parser, `delay <ms>` starts a time wait, `slow <ms>` takes that long.
    void AddProbes(ScriptRunner& run) {
        run.AddCommand(L"note", [this](const ParseInfo& info) {
            notes.push_back(ParseHandler::JoinTokensFrom(info.tokens, 1));
            if (Parser* parser = ParseHandler::GetParserOfParseInfo(info)) states.push_back(parser->getParserState());
            return CommandResult::success;
        });
        run.AddCommand(L"result", [](const ParseInfo& info) { return CommandResult{std::stoi(info.tokens.at(1))}; });
        run.AddCommand(L"state", [](const ParseInfo& info) {
            std::ignore = ParseHandler::GetParserOfParseInfo(info)->setParserState(
                static_cast<ParserState>(std::stoi(info.tokens.at(1))));
            return CommandResult::success;
        });
        run.AddCommand(L"delay", [](const ParseInfo& info) {
            ParseHandler::GetParserOfParseInfo(info)->SetScriptDelay(std::stoi(info.tokens.at(1)));
            return CommandResult::success;
        });
        run.AddCommand(L"slow", [&run](const ParseInfo& info) {
            run.Clock().AdvanceMs(std::stod(info.tokens.at(1)));
            return CommandResult::success;
        });
    }

    // Creates a parser on Data/Scripts/<name> and pushes it; null when either step failed.
    static Parser* Push(const std::wstring& name, ScriptType script_type) {
        const NFilepath path(L"Scripts/" + name);
        std::shared_ptr<Parser> parser = Parser::Create(path.GetText(), path, script_type);
        if (!parser || !Mgr().PushParser(parser)) return nullptr;
        return parser.get();
    }

    // Caches Data/Scripts/<name> for the test, so that a script started in play mode finds
    // it at once instead of waiting for a background fetch.
    static void Preload(const std::wstring& name) {
        CStreamLoadMgr::GetInstance().get_stream(NFilepath(L"Scripts/" + name), StreamLifetime::persistent,
                                                 StreamDirectory::data);
    }

    // Play mode or not, in a run mode.
    static ScriptRunner::Options Mode(bool gameplay, RunMode runMode) {
        ScriptRunner::Options options;
        options.gameplay = gameplay;
        options.runMode = runMode;
        return options;
    }
    // The editor reading a script: outside play mode.
    static ScriptRunner::Options Editor() { return Mode(false, RunMode::editor); }

    static CParserMgr& Mgr() { return CParserMgr::GetInstance(); }
    static SysVars& Sys() { return CoreHelper::SysVars(); }

    // The log since the last call without the per-pass and per-load reports.
    std::vector<std::wstring> Messages() {
        std::vector<std::wstring> kept;
        for (std::wstring& entry : runner->Log()) {
            if (IsRoutine(entry)) continue;
            kept.push_back(std::move(entry));
        }
        return kept;
    }

    // A line whose source parser is gone (or, with -1, which never had one): a composed
    // line names the current parser, so the test takes it away again.
    static void WithoutSource(ParseInfo& info, std::int32_t goneId) {
        info.SetSourceParser(nullptr);
        info.source_parser_unique_id = goneId;
    }

    static bool IsRoutine(const std::wstring& entry) {
        for (const wchar_t* prefix :
             {L"LogClockPassed: ", L"[Parser::ReadScript] duration:", L"Parser created. ", L"\n\n-----", L"-----",
              L"Parser destroyed. ", L"\n\n[Parser::LoadCurReadlineTracker] loaded."}) {
            if (entry.starts_with(prefix)) return true;
        }
        return false;
    }

    TempProject project;
    std::unique_ptr<ScriptRunner> runner;
    std::vector<std::wstring> notes;
    std::vector<ParserState> states;
};

}  // namespace tdl::test
