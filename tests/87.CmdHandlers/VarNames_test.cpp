/*
 * Each table row runs a short script that tries to create one variable, then checks whether it
 * exists, what result was recorded and which messages came out. The names tried are command names,
 * object type keywords and their Japanese texts, and all of those must be refused. Two near misses
 * at the end of the table must be accepted, so the check cannot be passed by refusing too much.
 */
#include <optional>
#include <string>
#include <vector>

#include "87.CmdHandlers/ScriptCommandTestBase.h"

namespace tdl::test {
namespace {

using testing::IsSupersetOf;

// Names the kinds of objects in a second language too: an object type keyword of any
// language of the command file is refused as a variable name.
constexpr const char* kTranslatedTypes = R"(<?xml version="1.0" encoding="utf-8"?>
<ScriptStrings>
  <Keywords>
    <Types>
      <Type name="all"/><Type name="backlog"/>
      <Type name="camera"><Text lang="jap" value="kamera"/></Type>
    </Types>
    <CmdOptions><Option name="current"/></CmdOptions>
  </Keywords>
  <Commands><Command cmd="cg"><Name lang="jap" name="gazou"/></Command></Commands>
</ScriptStrings>)";

struct NameCase {
    const char* name;
    std::string main;
    const wchar_t* variable;
    std::optional<std::wstring> value;  // the variable afterwards, nothing when it was refused
    // In this table 12 goes with each refused name and 0 with each accepted one.
    std::vector<int> results;
    std::vector<std::wstring> messages;
};

class VarNameTest : public ScriptCommandTest, public testing::WithParamInterface<NameCase> {};

TEST_P(VarNameTest, TypeKeywordsNameNoVariable) {
    const NameCase& c = GetParam();
    ScriptRunner::Options options;
    options.commandFile = kTranslatedTypes;
    ScriptRunner& run = Start(c.main, {}, options);
    run.RunUntilIdle();
    EXPECT_EQ(run.Var(c.variable), c.value);
    EXPECT_EQ(results, c.results);
    // Other messages may appear beside the listed ones, so an empty list checks nothing here.
    EXPECT_THAT(Messages(), IsSupersetOf(c.messages));
}

// `gazou` and `kamera` are known only through the `lang="jap"` entries above. `cgx` and `CG` both
// end up holding 5: only the whole name counts, in its exact case.
const NameCase kNames[] = {
    {"CreatingCommand",
     "var cg = 5\nprev",
     L"cg",
     std::nullopt,
     {12},
     {L"variable name is of invalid format. name: cg"}},
    {"AnotherCreatingCommand",
     "var bg = 1\nprev",
     L"bg",
     std::nullopt,
     {12},
     {L"variable name is of invalid format. name: bg"}},
    {"CommandNameOfAnotherLanguage",
     "var gazou = 1\nprev",
     L"gazou",
     std::nullopt,
     {12},
     {L"variable name is of invalid format. name: gazou"}},
    {"TypeOfTheCommandFile",
     "var camera = 1\nprev",
     L"camera",
     std::nullopt,
     {12},
     {L"variable name is of invalid format. name: camera"}},
    {"TypeTextOfAnotherLanguage",
     "var kamera = 1\nprev",
     L"kamera",
     std::nullopt,
     {12},
     {L"variable name is of invalid format. name: kamera"}},
    {"BookmarkVariable",
     "jump start 1\nbookmark start cg\nprev",
     L"cg",
     std::nullopt,
     {12},
     {L"'cg' is not a valid variable name"}},
    {"KeywordInsideALongerName", "var cgx = 5\nprev", L"cgx", L"5", {0}, {}},
    {"KeywordsAreCaseSensitive", "var CG = 5\nprev", L"CG", L"5", {0}, {}},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Script, VarNameTest, testing::ValuesIn(kNames),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tdl::test
