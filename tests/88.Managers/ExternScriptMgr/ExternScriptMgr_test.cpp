/*
 * These tests run Lua code from `lua` and `.lua` script lines and check what reaches the engine:
 * variables, notes, log lines and message boxes. Run writes main.txt, hooks the message-box sink,
 * adds the probe commands and reads the script, in play mode over several rounds and otherwise in
 * one pass. The mode matters because commands issued from Lua are queued in play mode and run at
 * once outside it. A failing chunk is logged and restarts the Lua state, which later lines of the
 * same script can see. The last tests take lines and statements from the `lua` entry of the
 * reference and play them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "00.Core/CoreState.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ExternScriptMgr/ExternScriptMgr.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "89.Misc/HelperUtf8.h"
#include "Platform/Debug/MessageBox.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The engine's Lua state driven by `lua` lines of scripts, with the message boxes the host
// was asked to show.
class LuaScriptTest : public ParserTestBase {
protected:
    // The installed sink captures `this`, so it must be gone before the fixture is. Tests that
    // start their script without Run never installed it and have nothing to put back.
    void TearDown() override {
        if (_listening) platform::SetMessageBoxSink(std::move(_previous));
    }

    // Starts main.txt and reads it as the engine would: frame by frame in play mode, in
    // one pass outside it.
    ScriptRunner& Run(const std::string& main, ScriptRunner::Options options = {}) {
        // Read before the options are moved into the runner below, after which they must not be
        // relied on.
        const bool gameplay = options.gameplay;
        Script("main.txt", main);
        ScriptRunner& run = Runner(std::move(options));
        // Behind the engine's own capture, which the runner installed.
        _previous =
            platform::SetMessageBoxSink([this](platform::MessageBoxKind kind, std::string_view text, std::string_view) {
                // Keeps the plain messages only; error boxes are read from the runner's host
                // instead.
                if (kind == platform::MessageBoxKind::Message) boxes.emplace_back(text);
            });
        _listening = true;
        AddProbes(run);
        // `prev` records the result of the line before it, as a number, so a script can show how a
        // `lua` line ended.
        run.AddCommand(L"prev", [this](const ParseInfo& info) {
            results.push_back(static_cast<int>(info.prev_result));
            return CommandResult::success;
        });
        EXPECT_TRUE(run.Start(L"main.txt"));
        if (gameplay) {
            // One round may leave work for the next, such as a command that Lua queued or the
            // release of a script that waits for its code.
            for (int i = 0; i < 3; ++i) run.RunUntilIdle();
        } else {
            // Without frames nothing drives the parser, so it is made the current one and told to
            // read here.
            Mgr().SetParserIndex(0);
            Mgr().MainParser()->ReadScript(-1);
        }
        return run;
    }

    // Script lines name these files relative to Data/Scripts.
    void Lua(const std::string& name, const std::string& text) { project.Write("Data/Scripts/" + name, text); }

    // The error line of a failed chunk.
    static std::wstring Failure(const std::wstring& script, const std::wstring& error) {
        // Most tests match this text against a whole log line, so its line breaks and the closing
        // warning count as well.
        return L"(CExternScriptMgr::Load) \nscript: '" + script + L"'\nis not valid.\nerror: '" + error +
               L"'\n[WARNING: will restart lua VM]";
    }

    // Texts of the message boxes, in the order they were asked for.
    std::vector<std::string> boxes;
    std::vector<int> results;

private:
    platform::MessageBoxSink _previous;
    bool _listening = false;
};

// The setters take their value as an expression of the script language: with a = 1, 'a + 2' gives
// 3, and a text needs its own double quotes inside the Lua string. The tdCmd line stands twice to
// show whether equal commands are merged, and {{a}} shows that an error text has its values filled
// in.
constexpr const char* kAllFunctions =
    "tdSetVar('b', 'a + 2')\n"
    "tdSetDataVar('d', '\"txt\"')\n"
    "tdSetGlobalVar('g', 7)\n"
    "tdLog('b is ' .. tdGetVar('b') .. ', d is ' .. tdGetVar('d'))\n"
    "tdLog('missing is ' .. tdGetVar('missing') .. ', empty is ' .. tdGetVar(''))\n"
    "tdCmd('note from lua')\n"
    "tdCmd('note from lua')\n"
    "tdSystemMessage('hello')\n"
    "tdSystemError('bad {{a}}')\n"
    "tdLog('files ' .. tostring(tdFileExists('Scripts/main.txt')) .. ' ' .. "
    "tostring(tdFileExists('Scripts/none.txt')))\n"
    "tdSignalExternalParseComplete(12345)\n";

TEST_F(LuaScriptTest, FunctionsReachTheEngineInPlayMode) {
    Lua("all.lua", kAllFunctions);
    Run("var a = 1\nlua all.lua\nnote {{b}} {{d}} {{g}}\n");
    // The two setters differ in the range they give a variable, which the value alone would not
    // show.
    const SysVars::UserVars& vars = Sys().userVars.getCurVal(true);
    EXPECT_EQ(vars.at(L"d").range, VNVarRange::DATA);
    EXPECT_EQ(vars.at(L"g").range, VNVarRange::GLOBAL);
    // The command line runs when the frame drains the queue, once for the two same lines.
    EXPECT_THAT(notes, ElementsAre(L"3 txt 7", L"from lua"));
    // Must stop the test when it fails, since the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_THAT(boxes[0], StartsWith("[Lua message]\nhello\n\n[Stack]"));
    const std::vector<std::wstring> log = Messages();
    // Reading a missing variable gives "undefined" and a warning with file and line. "bad 1" shows
    // {{a}} replaced by its value.
    for (const wchar_t* expected :
         {L"b is 3, d is txt",
          L"(warning) [getVariableValue] value:'missing' DOES NOT EXIST ('/scripts/main.txt' line 2)",
          L"missing is undefined, empty is undefined", L"[Lua error]\nbad 1", L"files true false"}) {
        EXPECT_THAT(log, Contains(expected));
    }
    EXPECT_THAT(log, Contains(StartsWith(L"Lua memory used:")));
}

TEST_F(LuaScriptTest, OutsidePlayModeCommandsRunAtOnceAndNoBoxIsShown) {
    Lua("all.lua", kAllFunctions);
    Run("var a = 1\nlua all.lua\nnote {{b}} {{d}} {{g}}\n", Mode(false, RunMode::application));
    // Here tdCmd runs its line inside the Lua call, so both notes come before the script's own and
    // equal lines are not merged. In play mode the same script gives "3 txt 7" first and "from
    // lua" once.
    EXPECT_THAT(notes, ElementsAre(L"from lua", L"from lua", L"3 txt 7"));
    EXPECT_THAT(boxes, IsEmpty());
    EXPECT_THAT(Messages(), Not(Contains(HasSubstr(L"[Lua error]"))));
}

TEST_F(LuaScriptTest, SyncLinesReadOnOnceTheCodeHasRun) {
    Lua("ok.lua", "x = 1\n");
    // Signals completion for its own parser while still running, then returns. The script must
    // still go on just once and in order.
    Lua("early.lua", "tdSignalExternalParseComplete(tonumber(tdGetVar('id')))\nreturn 1\n");
    // A sync line makes the script wait until its code has run. The five lines cover code that
    // falls off its end, a file, an early return and a signal sent by the code itself, both inline
    // and from a file. An early return must not skip the release.
    const std::string main =
        ".lua y = 2\nnote a\n.lua ok.lua\nnote b\n.lua return 1\nnote c\n"
        ".lua tdSignalExternalParseComplete(tonumber(tdGetVar(\"id\"))); return 1\nnote d\n.lua early.lua\nnote e\n";
    for (const bool gameplay : {true, false}) {
        SCOPED_TRACE(gameplay ? "play mode" : "outside play mode");
        notes.clear();
        // Drops the previous mode's runner before the script is written and started again.
        runner.reset();
        Script("main.txt", main);
        ScriptRunner& run = Runner(Mode(gameplay, RunMode::application));
        AddProbes(run);
        ASSERT_TRUE(run.Start(L"main.txt"));
        // The id exists only once the script has started, and the lines need it when they run.
        // That is why this test does the steps itself instead of calling Run.
        run.SetVar(L"id", VNVar(static_cast<float>(Mgr().MainParser()->run_info.unique_id), VNVarRange::TEMP_GLOBAL));
        if (gameplay) {
            for (int i = 0; i < 3; ++i) run.RunUntilIdle();
        } else {
            Mgr().SetParserIndex(0);
            Mgr().MainParser()->ReadScript(-1);
        }
        // A missing release would leave the script waiting, and the notes would end at that line.
        EXPECT_THAT(notes, ElementsAre(L"a", L"b", L"c", L"d", L"e"));
        EXPECT_NE(Mgr().MainParser()->getParserState(), ParserState::WAIT_EXTERNAL_SCRIPT_FINISH);
    }
}

TEST_F(LuaScriptTest, FailuresNameTheCodeAndRestartTheState) {
    Lua("bad.lua", "tdLog('a', 'b')\n");
    // The file itself is valid; the escape makes a byte 255 at run time, which is no UTF-8, so the
    // call to tdLog fails and not the loading of the file.
    Lua("notutf8.lua", "tdLog('\\255')\n");
    Lua("nul.lua", "tdLog('a\\0b')\n");
    // An error value need not be a text; for a table the log gets a substitute wording.
    Lua("table.lua", "error({})\n");
    // The byte C3 opens a two-byte UTF-8 sequence and 28 cannot continue one. The file is
    // therefore refused on loading, with another message than a chunk that fails.
    Lua("raw.lua", "x = 1\n\xC3\x28\n");
    // EF BB BF is the UTF-8 byte order mark, which has to be dropped before Lua reads the text.
    Lua("bom.lua", "\xEF\xBB\xBFtdLog('bom dropped')\n");
    // The first two lines define keep() and log its result, 1. After the error the state is new,
    // so calling keep() again fails on a nil value. The script itself goes on through each failure
    // to the final note.
    Run("lua function keep() return 1 end\n"
        "lua tdLog(tostring(keep()))\n"
        ".lua error(\"boom\")\n"
        "prev\n"
        "lua keep()\n"
        "lua bad.lua\nlua notutf8.lua\nlua nul.lua\nlua table.lua\nlua raw.lua\nlua missing.lua\nlua bom.lua\n"
        "lua tdSignalExternalParseComplete(\"x\")\n"
        "lua tdSignalExternalParseComplete(0/0)\nlua tdSignalExternalParseComplete(1e300)\n"
        "note end\n");
    // The failed line passes this result on to the line after it.
    EXPECT_EQ(results, std::vector<int>{12});
    EXPECT_THAT(notes, ElementsAre(L"end"));
    const std::vector<std::wstring> log = Messages();
    for (const std::wstring& expected : {
             std::wstring(L"1"),
             Failure(L"error(\"boom\")", L"[string \"error(\"boom\")\"]:1: boom"),
             Failure(L"keep()", L"[string \"keep()\"]:1: attempt to call a nil value (global 'keep')"),
             Failure(L"bad.lua", L"bad.lua:1: input error"),
             Failure(L"notutf8.lua", L"notutf8.lua:1: input error"),
             Failure(L"nul.lua", L"nul.lua:1: input error"),
             Failure(L"table.lua", L"(error object is a table value)"),
             std::wstring(L"[CExternScriptMgr::LoadFile] FAILED! script: /scripts/raw.lua"),
             std::wstring(L"[CExternScriptMgr::LoadFile] FAILED! script: /scripts/missing.lua"),
             std::wstring(L"bom dropped"),
             Failure(L"tdSignalExternalParseComplete(\"x\")",
                     L"[string \"tdSignalExternalParseComplete(\"x\")\"]:1: input error"),
         }) {
        EXPECT_THAT(log, Contains(expected));
    }
    // NaN and 1e300 are numbers, though no usable ids, and are accepted without an error. Only the
    // text "x" above is refused as an argument.
    EXPECT_THAT(log, Not(Contains(HasSubstr(L"script: 'tdSignalExternalParseComplete(0/0)'"))));
    EXPECT_THAT(log, Not(Contains(HasSubstr(L"script: 'tdSignalExternalParseComplete(1e300)'"))));
    EXPECT_EQ(runner->Var(L"x"), std::nullopt);
}

// An error names what the author wrote: a line's code as the line has it (the sync mark's
// release of the script is the engine's, no part of it), a file by its name as the line
// gives it, with the line of the file, also when one of its functions fails later. Once
// each, and the script reads on; the same lines and files that run well report nothing.
TEST_F(LuaScriptTest, AnErrorNamesTheCodeAsWrittenAndTheFileWithItsLine) {
    const std::wstring nilCall = L"attempt to call a nil value (global 'nofunc')";
    struct Case {
        const char* name;
        std::string script;
        // The lines the log must hold. The failures among them also set how many the log may have.
        std::vector<std::wstring> logged;
    } const cases[] = {
        {"a sync line", ".lua nofunc()\n", {Failure(L"nofunc()", L"[string \"nofunc()\"]:1: " + nilCall)}},
        {"a plain line", "lua nofunc()\n", {Failure(L"nofunc()", L"[string \"nofunc()\"]:1: " + nilCall)}},
        {"a line with a value spliced in",
         ".lua tdLog(\"a {{x}}\"..nofunc())\n",
         {L"Execute_lua: tdLog( \"a 1\" ..nofunc())",
          Failure(L"tdLog(\"a {{x}}\"..nofunc())", L"[string \"tdLog(\"a {{x}}\"..nofunc())\"]:1: " + nilCall)}},
        {"a file", "lua rules.lua\n", {Failure(L"rules.lua", L"rules.lua:3: " + nilCall)}},
        {"a file on a sync line", ".lua rules.lua\n", {Failure(L"rules.lua", L"rules.lua:3: " + nilCall)}},
        {"a quoted file name", "lua \"rules.lua\"\n", {Failure(L"rules.lua", L"rules.lua:3: " + nilCall)}},
        {"a file in a folder",
         "lua dungeon/rooms.lua\n",
         {Failure(L"dungeon/rooms.lua", L"dungeon/rooms.lua:2: unexpected symbol near '='")}},
        {"a file run by script", "script rules.lua\n", {Failure(L"rules.lua", L"rules.lua:3: " + nilCall)}},
        {"a file's function called from a line",
         "lua dice.lua\nlua roll()\n",
         {Failure(L"roll()", L"dice.lua:2: no dice")}},
        {"a sync line that runs", ".lua tdLog(\"fine {{x}}\")\n", {L"fine 1"}},
        {"a plain line that runs", "lua tdLog(\"fine\")\n", {L"fine"}},
        {"a file that runs on a sync line", ".lua fine.lua\n", {L"fine file"}},
        {"a file that runs by script", "script fine.lua\n", {L"fine file"}},
        {"a file's function that runs", "lua fine.lua\nlua well()\n", {L"fine file", L"well"}},
    };
    Lua("rules.lua", "-- the rules of the dungeon\nlocal gold = 3\nnofunc(gold)\n");
    Lua("dungeon/rooms.lua", "rooms = {}\nrooms = = 2\n");
    Lua("dice.lua", "function roll()\n  error(\"no dice\")\nend\n");
    Lua("fine.lua", "tdLog('fine file')\nfunction well() tdLog('well') end\n");
    // Applied to the real log and to the expected lines alike: a case that expects no failure must
    // have none, and one that expects a failure must log it exactly once.
    const auto failures = [](const std::vector<std::wstring>& lines) {
        return std::ranges::count_if(
            lines, [](const std::wstring& line) { return line.starts_with(L"(CExternScriptMgr::Load)"); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        notes.clear();
        // The variable serves the cases that splice in {{x}}, and the closing note proves that the
        // script read on.
        Run("var x = 1\n" + c.script + "note on\n");
        EXPECT_THAT(notes, ElementsAre(L"on"));
        const std::vector<std::wstring> log = Messages();
        for (const std::wstring& line : c.logged) EXPECT_THAT(log, Contains(line));
        EXPECT_EQ(failures(log), failures(c.logged));
        EXPECT_THAT(log, Not(Contains(HasSubstr(L"tdSignalExternalParseComplete"))));
        // The project's folder on disk must not show up in the log, which names files as the
        // script does.
        EXPECT_THAT(log, Not(Contains(HasSubstr(NHelper::utf8ToWide(project.Path(""))))));
    }
}

// A setter whose value fails is reported at the script line that runs the Lua code, as
// that line's error.
TEST_F(LuaScriptTest, AFailingSetterStandsAtTheLuaLine) {
    // The value "gate" is read as an expression, and no variable of that name exists, so its type
    // is undefined and the assignment fails.
    const struct {
        const char* name;
        std::string line;
    } cases[] = {
        {"tdSetVar in a line", "lua tdSetVar(\"room\", \"gate\")"},
        {"tdSetDataVar in a line", "lua tdSetDataVar(\"room\", \"gate\")"},
        {"tdSetGlobalVar in a line", "lua tdSetGlobalVar(\"room\", \"gate\")"},
        {"tdSetDataVar in a file", "lua room.lua"},
    };
    Lua("room.lua", "tdSetDataVar('room', 'gate')\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        runner.reset();
        Run(c.line + "\n");
        // ElementsAre with one matcher demands exactly one error box. The parse line in it is the
        // `lua` line of the script, also in the case where the setter stands in a file.
        EXPECT_THAT(
            runner->Host().errorBoxes,
            ElementsAre(StartsWith("[Tandrel] \n[ExecuteVarSet] rhs type:'UNDEFINED'\n\n\n[Stack]\ncur parse line: " +
                                   c.line + "\nscript index: 0\n")));
    }
}

TEST_F(LuaScriptTest, SplicedValuesStayStrings) {
    // Run would read the script straight away; here the variables have to be set before the lines
    // run.
    StartMain("lua tdLog(\"got {{name}}!\")\nlua tdLog(\"n={{n}}\")\n");
    // The value holds a double quote, a closing parenthesis, a statement, a comment mark, a
    // backslash, a line break and a control character. Pasted into the code as it is, it would end
    // the string and run os.exit; it must arrive as plain text.
    runner->SetVar(L"name", VNVar(tstring(L"\"); os.exit(1) --\\ '\n\x01"), VNVarRange::TEMP_GLOBAL));
    runner->SetVar(L"n", VNVar(4.0f, VNVarRange::TEMP_GLOBAL));
    runner->Log();
    runner->RunUntilIdle();
    const std::vector<std::wstring> log = Messages();
    EXPECT_THAT(log, Contains(L"got \"); os.exit(1) --\\ '\n\x01!"));
    // A whole number is spliced in without decimals: 4.0f gives "4".
    EXPECT_THAT(log, Contains(L"n=4"));
}

TEST_F(LuaScriptTest, NestedFailureRestartsAfterTheOuterChunk) {
    // Outside play mode tdCmd runs its line at once, so the inner error happens while this chunk
    // is still running.
    Lua("nested.lua", "keep = 1\ntdCmd('lua error(\"inner\")')\ntdLog('outer goes on ' .. tostring(keep))\n");
    Run("lua nested.lua\nprev\nlua tdLog(tostring(keep))\n", Mode(false, RunMode::application));
    // The inner failure does not change the outer line's own result.
    EXPECT_EQ(results, std::vector<int>{0});
    const std::vector<std::wstring> log = Messages();
    EXPECT_THAT(log, Contains(Failure(L"error(\"inner\")", L"[string \"error(\"inner\")\"]:1: inner")));
    // The outer chunk keeps its state to the end and still reads keep as 1. The restart waits
    // until it returns, and the next `lua` line then logs "nil".
    EXPECT_THAT(log, Contains(L"outer goes on 1"));
    EXPECT_THAT(log, Contains(L"nil"));
}

TEST_F(LuaScriptTest, ReleaseDroppedFromTheQueueStillReleases) {
    ScriptRunner& run = StartMain("syncThenClear\nnote after\n");
    run.AddCommand(L"syncThenClear", [](const ParseInfo& info) {
        Parser* parser = ParseHandler::GetParserOfParseInfo(info);
        // The wait is set before the code is loaded, as a sync line would have it when the release
        // arrives.
        std::ignore = parser->setParserState(ParserState::WAIT_EXTERNAL_SCRIPT_FINISH);
        CExternScriptMgr::GetInstance().Load(parser->run_info.unique_id, L"x = 1", L"");
        // What a screen-space change does to the queue in the same frame.
        CoreState::Current()->ClearEventFunctionsExcept({});
        return CommandResult::success;
    });
    for (int i = 0; i < 3; ++i) run.RunUntilIdle();
    // If the release were lost with the cleared queue, the script would stay in its wait and this
    // note would never come.
    EXPECT_THAT(notes, ElementsAre(L"after"));
}

// The lines the reference's `lua` entry says run without an error, played as it shows them:
// each does what the entry's table of functions says, and no error box is asked for.
TEST_F(LuaScriptTest, TheReferencesLinesDoWhatItsTableOfFunctionsSays) {
    const std::string entry = ReferenceEntry("lua");
    // Must match the entry's wording exactly, with the blank line and the opening fence, because
    // the block is found by this text.
    const std::string label = "Each of these lines runs without an error:\n\n```\n";
    const std::size_t block = entry.find(label);
    // Without the label, the position computed below would be meaningless.
    ASSERT_NE(block, std::string::npos) << "the entry shows no lines to run";
    const std::size_t start = block + label.size();
    // Takes the text from behind the opening fence up to the closing one.
    const std::string lines = entry.substr(start, entry.find("```", start) - start);
    // A 2 by 2 picture with 4 bytes for each pixel takes 2 × 2 × 4 = 16 bytes.
    project.Write("Data/Images/hall.png", Png8(2, 2, 4, std::vector<std::uint8_t>(16, 255)));

    // The lines greet by a variable that they do not set, so it is given here; "hello Mara" in the
    // log comes from it.
    Run("datavar name = \"Mara\"\n" + lines);
    EXPECT_THAT(runner->Host().errorBoxes, IsEmpty());
    const std::vector<std::wstring> log = Messages();
    for (const wchar_t* logged : {L"hello Mara", L"good evening, Mara", L"true"}) EXPECT_THAT(log, Contains(logged));
    const std::pair<const wchar_t*, const wchar_t*> values[] = {
        {L"who", L"Mara"}, {L"lamps", L"6"}, {L"visits", L"1"}, {L"seen_harbour", L"true"}, {L"door", L"2"}};
    // Values are compared in their text form, so the number 6 is expected as "6" and a boolean as
    // "true".
    for (const auto& [name, value] : values) EXPECT_EQ(runner->Var(name), value) << NHelper::wideToUtf8(name);
    EXPECT_EQ(Sys().userVars.getCurVal(true).count(L"visits"), 0u) << "tdSetVar makes a variable of the script";
}

// What the entry says of how the line is passed and of an error, each shown as it writes it.
TEST_F(LuaScriptTest, TheReferenceSaysHowTheLineIsPassedAndWhatAnErrorDoes) {
    const std::string entry = ReferenceEntry("lua");
    // Ties a statement of the entry to a script that shows it. If the engine's behaviour or the
    // entry's wording changes, the case fails and the two have to be brought together again.
    struct Case {
        const char* name;
        std::string said;  // as the entry writes it
        std::string script;
        std::vector<std::wstring> logged;
    } const cases[] = {
        {"blanks around a double-quoted piece",
         "`lua tdLog('A<\"q\">')` logs\n`A< \"q\" >`",
         "lua tdLog('A<\"q\">')\n",
         {L"Execute_lua: tdLog('A< \"q\" >')", L"A< \"q\" >"}},
        {"a value in a double-quoted piece",
         "`{{…}}` is replaced by its\nvalue",
         "datavar name = \"M\\\"x\"\nlua tdLog(\"{{name}}\")\n",
         {L"M\"x"}},
        {"no value outside double quotes",
         "Outside double quotes (in code, or in a string in single quotes)\n`{{…}}` stays as written",
         "datavar name = \"Mara\"\nlua tdLog('{{name}}')\n",
         {L"{{name}}"}},
        {"an error drops what earlier lines defined",
         "every function and global that earlier lines\ndefined is gone",
         "lua function twice(x) return 2 * x end\nlua error(\"boom\")\nlua tdLog(tostring(twice))\n",
         {L"nil"}},
        {"a boolean is no text",
         "A boolean: `tdLog` takes `tostring(…)` of it",
         "lua tdLog(tdFileExists(\"Images/none.png\"))\n",
         {Failure(L"tdLog(tdFileExists(\"Images/none.png\"))",
                  L"[string \"tdLog(tdFileExists(\"Images/none.png\"))\"]:1: input error")}},
        {"a line's code as written",
         "`.lua nofunc()` logs \"script: 'nofunc()'\"",
         ".lua nofunc()\n",
         {Failure(L"nofunc()", L"[string \"nofunc()\"]:1: attempt to call a nil value (global 'nofunc')")}},
        {"a file by its name and its line",
         "when line 3 of `rules.lua` fails, the log says \"script: 'rules.lua'\" and Lua's message\nstarts "
         "`rules.lua:3:`",
         "lua rules.lua\n",
         {Failure(L"rules.lua", L"rules.lua:3: attempt to call a nil value (global 'nofunc')")}},
    };
    Lua("rules.lua", "-- the rules\nlocal gold = 3\nnofunc(gold)\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The quoted text includes the entry's line breaks, so wrapping the entry differently
        // fails this check even if its words stay the same.
        EXPECT_THAT(entry, HasSubstr(c.said));
        // Each case starts with a new runner, so variables and log lines of the case before do not
        // count for it.
        runner.reset();
        Run(c.script);
        const std::vector<std::wstring> log = Messages();
        for (const std::wstring& line : c.logged) EXPECT_THAT(log, Contains(line));
    }
}

}  // namespace
}  // namespace tdl::test
