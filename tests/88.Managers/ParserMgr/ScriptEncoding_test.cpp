// A script saved in another encoding than UTF-8 (an editor set to Latin-1 saving "café")
// loses only the lines that do not decode: each is skipped with an error naming the file,
// the line and the byte, as the converter names it, and the lines around it run. Before,
// the whole file was printed on the error output and read as the one line
// "invalid_string", so none of the script ran.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "89.Misc/HelperUtf8.h"
#include "Platform/Debug/OutputChannel.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

struct EncodingCase {
    const char* name;
    // Scripts under Data/Scripts/; the first is the one started.
    std::vector<std::pair<std::string, std::string>> scripts;
    std::wstring logged;                // empty: no line is reported
    std::vector<const wchar_t*> set;    // data variables the lines that decode set
    std::vector<const wchar_t*> unset;  // data variables only a skipped line would set
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

const EncodingCase kCases[] = {
    // The Latin-1 é before the line feed: a comment line gives the error and nothing else.
    // The guide shows its message.
    {"CommentLine",
     {{"main.txt", "datavar before = 1\n// caf\xE9\ndatavar after = 1\n"}},
     L"the script file '/scripts/main.txt' is not valid UTF-8 (byte 25: sequence cut short by a byte that does not "
     L"continue it): line 2 is skipped",
     {L"before", L"after"},
     {}},
    {"CommandLine",
     {{"main.txt", "datavar before = 1\ndatavar word = \"caf\xE9\"\ndatavar after = 1\n"}},
     L"the script file '/scripts/main.txt' is not valid UTF-8 (byte 38: sequence cut short by a byte that does not "
     L"continue it): line 2 is skipped",
     {L"before", L"after"},
     {L"word"}},
    // The last line, without a line feed, cut short by the end of the file.
    {"LastLineCutByTheEnd",
     {{"main.txt", "datavar before = 1\ndatavar after = 1\n// \xE3\x81"}},
     L"the script file '/scripts/main.txt' is not valid UTF-8 (byte 40: sequence cut short by the end of the "
     L"input): line 3 is skipped",
     {L"before", L"after"},
     {}},
    // A script run by another names its own file; the caller reads on after it.
    {"CalledScript",
     {{"main.txt", "script sub.txt\ndatavar after = 1\n"},
      {"sub.txt", "datavar inSub = 1\ndatavar word = \"caf\xE9\"\ndatavar subAfter = 1\n"}},
     L"the script file '/scripts/sub.txt' is not valid UTF-8 (byte 37: sequence cut short by a byte that does not "
     L"continue it): line 2 is skipped",
     {L"inSub", L"subAfter", L"after"},
     {L"word"}},
    {"JumpedScript",
     {{"main.txt", "jump other.txt\n"}, {"other.txt", "// caf\xE9\ndatavar after = 1\n"}},
     L"the script file '/scripts/other.txt' is not valid UTF-8 (byte 6: sequence cut short by a byte that does not "
     L"continue it): line 1 is skipped",
     {L"after"},
     {}},
    // A jump to a bookmark reads past the line to find it, quietly: a line is reported when
    // it is run, not when it is passed.
    {"JumpPastTheLineToABookmark",
     {{"main.txt", "jump other.txt start\n"},
      {"other.txt", "datavar word = \"caf\xE9\"\nbookmark start\ndatavar after = 1\n"}},
     L"",
     {L"after"},
     {L"word"}},
};

class ScriptEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(ScriptEncoding, LinesThatAreNotUtf8AreSkippedWithTheFileLineAndByte) {
    const EncodingCase& c = GetParam();
    test::TempProject project;
    for (const auto& [name, bytes] : c.scripts) project.Write("Data/Scripts/" + name, bytes);
    test::ScriptRunner runner(project);
    std::ostringstream errorOutput;
    const platform::OutputRedirect redirect(platform::OutputChannel::Error, errorOutput);
    ASSERT_TRUE(runner.Start(tstring(c.scripts.front().first.begin(), c.scripts.front().first.end())));
    // A fixed count of frames: a called script that has ended leaves its caller to read on
    // at the next frame.
    runner.StepFrames(10);

    const std::vector<std::wstring> log = runner.Log();
    if (c.logged.empty()) {
        EXPECT_THAT(log, Not(Contains(HasSubstr(L"is not valid UTF-8"))));
    } else {
        EXPECT_THAT(log, Contains(c.logged));
    }
    EXPECT_THAT(log, Not(Contains(HasSubstr(L"unmatched line"))));
    EXPECT_THAT(errorOutput.str(), Not(HasSubstr("failed to convert"))) << "the file is not printed";
    for (const wchar_t* name : c.set) EXPECT_EQ(runner.Var(name), L"1") << name;
    for (const wchar_t* name : c.unset) EXPECT_EQ(runner.Var(name), std::nullopt) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptEncoding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// The guide's example of the message is the one the comment line above gives.
TEST(ScriptEncodingGuide, ShowsTheMessageOfACommentLine) {
    std::ifstream file(std::string(TDL_SOURCE_DIR) + "/docs/authoring.md", std::ios::binary);
    const std::string guide((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(guide.empty());
    EXPECT_NE(guide.find("```\n" + NHelper::wideToUtf8(kCases[0].logged) + "\n```"), std::string::npos);
}

}  // namespace
}  // namespace tdl
