#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/ParserMgr/Parser/Parser.h"
#include "88.Managers/ParserMgr/ParserState.h"
#include "support/PlainCommandFile.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

// The command files of the games under examples/, from which authors begin their own. An
// option word counts only when the command file lists it, so each lists every option word
// the guide's section on the command file names, and that list holds every option word
// there is: whatever form the guide or the reference writes works in a game begun from
// either example. (The reference's examples are played with the worked example's command
// file in ReferenceExamples_test.cpp.)

namespace tdl::test {
namespace {

using testing::HasSubstr;

struct ExampleCommandFile {
    const char* name;
    const char* path;     // below the source folder
    const wchar_t* lang;  // the example's settings' lang
};

const ExampleCommandFile kExampleFiles[] = {
    {"TwoDoors", "examples/minimal/Config/commands.xml", L"eng"},
    {"TheLanternKeeper", "examples/Config/commands.xml", L"jap"},
};

void PrintTo(const ExampleCommandFile& file, std::ostream* out) { *out << file.path; }

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The option words an XML text lists (`<Option name="...">`).
std::set<std::string> OptionsOf(const std::string& xml) {
    static const std::regex option(R"re(<Option name="([^"]+)")re");
    std::set<std::string> names;
    for (auto match = std::sregex_iterator(xml.begin(), xml.end(), option); match != std::sregex_iterator(); ++match)
        names.insert((*match)[1]);
    return names;
}

// The words the guide lists after "The words:", up to its pointer to the reference: each in
// backticks, outside the parentheses that say which commands take them.
std::set<std::string> GuideOptionWords() {
    const std::string guide = ReadGuide();
    const std::size_t from = guide.find("The words:");
    const std::size_t to = guide.find("`docs/commands.md` tells", from);
    std::set<std::string> words;
    if (from == std::string::npos || to == std::string::npos) return words;
    int depth = 0;
    for (std::size_t at = from; at < to; ++at) {
        const char c = guide[at];
        if (c == '(' || c == ')') depth += c == '(' ? 1 : -1;
        if (c != '`') continue;
        const std::size_t end = guide.find('`', at + 1);
        if (depth == 0) words.insert(guide.substr(at + 1, end - at - 1));
        at = end;
    }
    return words;
}

// The guide's list is whole: it holds every option word the engine's tests list for the
// commands, and every one its own command-file snippets name.
TEST(ExampleCommandFiles, TheGuideListsEveryOptionWord) {
    const std::set<std::string> listed = GuideOptionWords();
    ASSERT_THAT(listed, testing::Contains("obj_destroy")) << "cannot read the list in " << kGuidePath;
    std::set<std::string> named = OptionsOf(kPlainCommandFile);
    for (const CodeBlock& block : CodeBlocks(ReadGuide())) {
        if (block.language == "xml") named.merge(OptionsOf(block.text));
    }
    for (const std::string& word : named) EXPECT_TRUE(listed.contains(word)) << word;
}

class ExampleCommandFileTest : public testing::TestWithParam<ExampleCommandFile> {};

TEST_P(ExampleCommandFileTest, ListsEveryOptionWordOfTheGuide) {
    const std::string file = ReadSource(GetParam().path);
    ASSERT_FALSE(file.empty()) << "cannot read " << GetParam().path;
    const std::set<std::string> listed = OptionsOf(file);
    for (const std::string& word : GuideOptionWords()) EXPECT_TRUE(listed.contains(word)) << word;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleCommandFileTest, testing::ValuesIn(kExampleFiles),
                         [](const auto& test) { return std::string(test.param.name); });

// The waits that hold a script, each as the guide and the reference write it, played in a
// game begun from an example: the line is taken, the script stops there, and the line after
// it does not run.
struct HeldWait {
    const char* name;
    const char* line;
    ParserState state;
};

void PrintTo(const HeldWait& wait, std::ostream* out) { *out << wait.line; }

const HeldWait kHeldWaits[] = {
    {"TweenFinish", "wait tween_finish v", ParserState::WAIT_TWEEN_FINISH},
    {"ObjectDestroyed", "wait obj_destroy v", ParserState::WAIT_OBJECT_DESTRUCTION},
    {"TextInput", "wait textInputFin", ParserState::WAIT_TEXTINPUT},
    {"MessageBox", "wait msgboxSelect", ParserState::WAIT_MSGBOXSEL},
    {"PreventContinueRead", "wait preventContinueRead", ParserState::WAIT_PREVENTCONTINUEREAD},
    {"StateUpdate", "wait stateUpdate", ParserState::WAIT_STATE_UPDATE},
    {"ButtonSelect", "wait buttonSelect door_", ParserState::WAIT_BTNSEL},
};

class ExampleWaitTest : public testing::TestWithParam<std::tuple<ExampleCommandFile, HeldWait>> {};

TEST_P(ExampleWaitTest, HoldsTheScript) {
    const auto& [file, wait] = GetParam();
    TempProject project;
    project.Write("Data/Scripts/main.txt",
                  std::string("empty v 0 0 0\nmove v 10 10 60000\n") + wait.line + "\nvar after = 1\n");
    ScriptRunner::Options options;
    options.commandFile = ReadSource(file.path);
    options.lang = file.lang;
    ScriptRunner runner(project, options);
    ASSERT_TRUE(runner.Start(L"main.txt"));
    runner.StepFrames(10);

    EXPECT_EQ(runner.MainParser().getParserState(), wait.state);
    EXPECT_EQ(runner.Var(L"after"), std::nullopt) << "the script went on";
    for (const std::wstring& entry : runner.Log()) EXPECT_THAT(entry, Not(HasSubstr(L"invalid tokens")));
    EXPECT_THAT(runner.FailedChecks(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleWaitTest,
                         testing::Combine(testing::ValuesIn(kExampleFiles), testing::ValuesIn(kHeldWaits)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_" + std::get<1>(test.param).name;
                         });

}  // namespace
}  // namespace tdl::test
