// File names in scripts may be written in any case, and so may their extensions: each
// command that tells a script or a Lua file by its extension takes `Ending.TXT` as it takes
// `ending.txt`. Before, `jump Ending.TXT` looked for a bookmark of that name, `lua
// Rules.LUA` ran the name as Lua code and `script Rules.Lua` read the Lua file as a script.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {
namespace {

struct SpellingCase {
    const char* name;
    std::string command;  // with the arguments before the target
    std::string target;   // a file name with an extension not all in lower case
    std::string rest;     // the arguments after it
};

void PrintTo(const SpellingCase& c, std::ostream* out) { *out << c.name; }

const SpellingCase kSpellings[] = {
    {"Jump", "jump", "Other.TXT", ""},
    {"JumpToABookmarkWithAValue", "jump", "Other.Txt", " lab 5"},
    {"FinalJump", "finaljump", "OTHER.TXT", " lab 5"},
    {"SourceScriptJump", "srcScriptJump 0", "Other.TXT", " lab"},
    // A script start takes any name with a dot for a path: it stays as it was.
    {"ScriptStart", "script", "Other.TXT", " lab 5"},
    {"LuaFile", "lua", "Rules.LUA", ""},
    {"LuaFileStartedAsAScript", "script", "Rules.Lua", ""},
    {"LuaRefusesAScript", "lua", "Notes.TXT", ""},
};

std::string Lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

std::wstring Lower(std::wstring text) {
    std::ranges::transform(text, text.begin(), [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; });
    return text;
}

struct Played {
    std::vector<std::optional<std::wstring>> values;
    // In lower case, as the names differ only in case; sorted, as what the loader's thread
    // logs may come before or after a line of the frame.
    std::vector<std::wstring> log;
};

const wchar_t* const kVariables[] = {L"top", L"at", L"ran", L"after"};

Played Play(const std::string& line) {
    TempProject project;
    project.Write("Data/Scripts/main.txt", line + "\ndatavar after = 1\n");
    project.Write("Data/Scripts/other.txt",
                  "datavar top = 1\njump end\nbookmark lab v\ndatavar at = v\nbookmark end\n");
    project.Write("Data/Scripts/rules.lua", "tdSetDataVar(\"ran\", \"1\")\n");
    ScriptRunner runner(project);
    Played played;
    if (!runner.Start(L"main.txt")) return played;
    runner.StepFrames(10);
    for (const wchar_t* name : kVariables) played.values.push_back(runner.Var(name));
    for (const std::wstring& entry : runner.Log()) played.log.push_back(Lower(entry));
    std::ranges::sort(played.log);
    return played;
}

class ScriptPathCase : public testing::TestWithParam<SpellingCase> {};

TEST_P(ScriptPathCase, AnExtensionInAnyCaseNamesTheFileAsInLowerCase) {
    const SpellingCase& c = GetParam();
    const Played twin = Play(c.command + " " + Lower(c.target) + c.rest);
    const Played played = Play(c.command + " " + c.target + c.rest);
    EXPECT_EQ(played.values, twin.values);
    EXPECT_EQ(played.log, twin.log);
}

INSTANTIATE_TEST_SUITE_P(Commands, ScriptPathCase, testing::ValuesIn(kSpellings),
                         [](const testing::TestParamInfo<SpellingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tdl::test
