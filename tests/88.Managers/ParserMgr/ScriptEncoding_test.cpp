// A script saved in another encoding than UTF-8 (an editor set to Latin-1 saving "café")
// loses only the characters that do not decode: each bad byte reads as U+FFFD, the line
// keeps its place in the script (a comment's end, a text block's end, a bookmark), and the
// first reader of the line, whichever it is, names the file, the line and the byte, as the
// converter names them. Before, such a line was skipped whole: a skipped `*/` left the
// comment open to the end of the file, a skipped `~` showed every later command as text, a
// skipped bookmark was not found, and the bookmark search passed the line without a word.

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

#include "00.Core/InputReport.h"
#include "87.CmdHandlers/GoingBack.h"
#include "89.Misc/HelperUtf8.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "Platform/Debug/OutputChannel.h"
#include "support/FontFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::Not;

struct EncodingCase {
    const char* name;
    // Scripts under Data/Scripts/; the first is the one started. Each ends by setting `after`.
    std::vector<std::pair<std::string, std::string>> scripts;
    std::vector<std::wstring> logged;  // the messages of bytes that are not UTF-8, in order
    // Variables to compare with the twin's: the same scripts saved as UTF-8, U+FFFD written
    // where each bad byte stands.
    std::vector<const wchar_t*> variables;
    bool textBox = false;  // the scripts show text in the box `box` (DejaVu Sans, box.ttf)
};

void PrintTo(const EncodingCase& c, std::ostream* out) { *out << c.name; }

std::wstring CutByAByte(int byte, int line, const char* file = "main.txt") {
    return fmt::format(
        L"the script file '/scripts/{}' is not valid UTF-8 (byte {}: sequence cut short by a byte that "
        L"does not continue it): line {} is read with U+FFFD in place of each bad byte",
        NHelper::utf8ToWide(file), byte, line);
}

const EncodingCase kCases[] = {
    // The Latin-1 é before the line feed. The guide shows its message.
    {"CommentLine",
     {{"main.txt", "datavar before = 1\n// caf\xE9\ndatavar after = 1\n"}},
     {CutByAByte(25, 2)},
     {L"before"}},
    {"CommandLine",
     {{"main.txt", "datavar before = 1\ndatavar word = \"caf\xE9\"\ndatavar after = 1\n"}},
     {CutByAByte(38, 2)},
     {L"before", L"word"}},
    // The last line, without a line feed, cut short by the end of the file: two bad bytes.
    {"LastLineCutByTheEnd",
     {{"main.txt", "datavar before = 1\ndatavar after = 1\n// \xE3\x81"}},
     {L"the script file '/scripts/main.txt' is not valid UTF-8 (byte 40: sequence cut short by the end of the "
      L"input): line 3 is read with U+FFFD in place of each bad byte"},
     {L"before"}},
    // A script run by another names its own file; the caller reads on after it.
    {"CalledScript",
     {{"main.txt", "script sub.txt\ndatavar after = 1\n"},
      {"sub.txt", "datavar inSub = 1\ndatavar word = \"caf\xE9\"\ndatavar subAfter = 1\n"}},
     {CutByAByte(37, 2, "sub.txt")},
     {L"inSub", L"word", L"subAfter"}},
    {"JumpedScript",
     {{"main.txt", "jump other.txt\n"}, {"other.txt", "// caf\xE9\ndatavar after = 1\n"}},
     {CutByAByte(6, 1, "other.txt")},
     {}},
    // The bookmark search is the line's first reader: it names the line it passes.
    {"BookmarkSearchPassesTheLine",
     {{"main.txt", "jump other.txt start\n"},
      {"other.txt", "datavar word = \"caf\xE9\"\nbookmark start\ndatavar after = 1\n"}},
     {CutByAByte(19, 1, "other.txt")},
     {L"word"}},
    {"BookmarkLine",
     {{"main.txt", "jump lab\ndatavar skipped = 1\nbookmark lab // caf\xE9\ndatavar after = 1\n"}},
     {CutByAByte(48, 3)},
     {L"skipped"}},
    {"BookmarkLineInAnotherFile",
     {{"main.txt", "jump other.txt lab\n"},
      {"other.txt", "datavar skipped = 1\nbookmark lab // caf\xE9\ndatavar after = 1\n"}},
     {CutByAByte(39, 2, "other.txt")},
     {L"skipped"}},
    {"BlockCommentStart",
     {{"main.txt", "/* caf\xE9\ndatavar hidden = 1\n*/\ndatavar after = 1\n"}},
     {CutByAByte(6, 1)},
     {L"hidden"}},
    {"BlockCommentEnd",
     {{"main.txt", "datavar a = 1\n/* a block\n comment caf\xE9 */\ndatavar after = 1\n"}},
     {CutByAByte(37, 3)},
     {L"a"}},
    {"TextBlockEnd",
     {{"main.txt",
       "textbox0 box 0 0 0 60 40 box.ttf 12\nuseTextbox box\n\"A text line.\n~ // caf\xE9\ndatavar after = 1\n"}},
     {CutByAByte(73, 4)},
     {},
     true},
};

// Each byte above 0x7F of the rows stands for itself alone: written as U+FFFD.
std::string Twin(const std::string& bytes) {
    std::string twin;
    for (const char c : bytes) {
        twin += static_cast<unsigned char>(c) > 0x7F ? std::string("\xEF\xBF\xBD") : std::string(1, c);
    }
    return twin;
}

// The line of the rows' scripts that holds bytes that are not UTF-8, as it is read.
std::string LineReadWithBadBytes(const EncodingCase& c) {
    for (const auto& [name, bytes] : c.scripts) {
        std::istringstream lines(bytes);
        for (std::string line; std::getline(lines, line);) {
            if (line != Twin(line)) return Twin(line);
        }
    }
    return {};
}

struct Played {
    std::vector<std::wstring> messages;  // of bytes that are not UTF-8
    std::vector<std::string> messageBlocks;  // the error blocks of those messages
    std::vector<std::wstring> log;
    std::vector<std::optional<std::wstring>> values;  // of the case's variables and `after`
    std::string errorOutput;
};

Played Play(const EncodingCase& c, bool twin) {
    test::TempProject project;
    for (const auto& [name, bytes] : c.scripts) project.Write("Data/Scripts/" + name, twin ? Twin(bytes) : bytes);
    if (c.textBox) project.Write("Data/Fonts/box.ttf", test::ReadTestFont(test::TestFont::dejaVuSans));
    test::ScriptRunner runner(project);
    std::ostringstream errorOutput;
    const platform::OutputRedirect redirect(platform::OutputChannel::Error, errorOutput);
    Played played;
    if (!runner.Start(tstring(c.scripts.front().first.begin(), c.scripts.front().first.end()))) return played;
    // A fixed count of frames: a called script that has ended leaves its caller to read on
    // at the next frame.
    runner.StepFrames(10);
    played.log = runner.Log();
    for (const std::wstring& line : played.log) {
        if (line.find(L"is not valid UTF-8") != std::wstring::npos) played.messages.push_back(line);
    }
    for (const wchar_t* name : c.variables) played.values.push_back(runner.Var(name));
    played.values.push_back(runner.Var(L"after"));
    played.errorOutput = errorOutput.str();
    for (const std::string& block : runner.Host().errorBoxes) {
        if (block.find("is not valid UTF-8") != std::string::npos) played.messageBlocks.push_back(block);
    }
    return played;
}

class ScriptEncoding : public testing::TestWithParam<EncodingCase> {};

TEST_P(ScriptEncoding, ABadByteCostsItsCharacterAndIsNamedOnce) {
    const EncodingCase& c = GetParam();
    if (c.textBox) {
        const std::string why = test::MissingTestFont(test::TestFont::dejaVuSans);
        if (!why.empty()) GTEST_SKIP() << why;
    }
    const Played twin = Play(c, true);
    ASSERT_EQ(twin.values.back(), L"1") << "the twin reads to its end";
    EXPECT_TRUE(twin.messages.empty());

    const Played played = Play(c, false);
    EXPECT_THAT(played.messages, ElementsAreArray(c.logged));
    // Said as the line is read, before it runs: the block names it, not the command before it.
    EXPECT_EQ(played.messageBlocks.size(), c.logged.size());
    for (const std::string& block : played.messageBlocks) {
        EXPECT_THAT(block, HasSubstr("\ncur parse line: " + LineReadWithBadBytes(c) + "\nscript index: ")) << block;
    }
    EXPECT_EQ(played.values, twin.values);
    EXPECT_THAT(played.log, Not(Contains(HasSubstr(L"unmatched line"))));
    EXPECT_THAT(played.log, Not(Contains(HasSubstr(L"does not exist"))));
    EXPECT_THAT(played.errorOutput, Not(HasSubstr("failed to convert"))) << "the file is not printed";
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptEncoding, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// A line with a bad byte that also has an error: both of its blocks, the byte's and the
// line's own, name it.
TEST(ScriptEncodingBlocks, ALineWithABadByteAndAnErrorIsNamedInBothBlocks) {
    test::TempProject project;
    project.Write("Data/Scripts/main.txt", "datavar before = 1\nbogusCommand caf\xE9\r\ndatavar after = 1\n");
    test::ScriptRunner runner(project);
    ASSERT_TRUE(runner.Start(L"main.txt"));
    runner.StepFrames(3);
    ASSERT_EQ(runner.Var(L"after"), L"1");
    const std::string named = "\ncur parse line: bogusCommand caf\xEF\xBF\xBD\nscript index: 0\n";
    EXPECT_THAT(runner.Host().errorBoxes,
                ElementsAre(AllOf(HasSubstr("is not valid UTF-8"), HasSubstr(named)),
                            AllOf(HasSubstr("unmatched line: 'bogusCommand caf\xEF\xBF\xBD'"), HasSubstr(named))));
}

// A file with a bad byte on every line, read three times over by a loop and once more after
// a load: a few of its lines are named, then one message counts the others, and nothing is
// said again. The lines run all the same.
TEST(ScriptEncodingBound, AFileBadOnEveryLineNamesAFewLinesAndCountsTheRestOnce) {
    constexpr int kBadLines = 40;
    std::string script =
        "keyDown l load 1\ndatavar story = 0\ndatavar n = 0\nsave 1\ndatavar story = 1\nbookmark top\n";
    for (int i = 0; i < kBadLines; ++i) script += "datavar word = \"caf\xE9\"\n";
    script += "datavar n += 1\nif (n < 3) jump top\nwait\n";
    test::TempProject project;
    project.Write("Data/Scripts/main.txt", script);
    test::ScriptRunner runner(project);
    ASSERT_TRUE(runner.Start(L"main.txt"));
    runner.StepFrames(5);
    ASSERT_EQ(runner.Var(L"n"), L"3");
    EXPECT_EQ(runner.Var(L"word"), L"caf\uFFFD");
    test::GoBack(runner, test::Back::load);
    ASSERT_EQ(runner.Var(L"story"), L"0");
    runner.StepFrames(5);
    ASSERT_EQ(runner.Var(L"n"), L"3") << "the lines were read again after the load";

    std::vector<std::wstring> messages;
    for (const std::wstring& line : runner.Log()) {
        if (line.find(L"is not valid UTF-8") != std::wstring::npos) messages.push_back(line);
    }
    EXPECT_THAT(messages,
                ElementsAreArray({CutByAByte(106, 7), CutByAByte(128, 8), CutByAByte(150, 9),
                                  std::wstring(L"the script file '/scripts/main.txt' is not valid UTF-8 on 37 "
                                               L"more lines, read the same way")}));
}

// A script saved as UTF-16 (an editor's "Unicode") holds a NUL byte beside each of its
// characters. It is not read as lines of them: whoever reads it first in the run (the start,
// a call, a parallel script, a jump, a bookmark search) says once that it is UTF-16 and must
// be saved as UTF-8, and it reads as a script with nothing in it. Each place plays as its
// twin, where the file holds one empty line, with nothing else said.
struct Utf16Place {
    const char* name;
    const char* started;
    std::string main;
};

const Utf16Place kUtf16Places[] = {
    {"TheStartedScript", "sub.txt", ""},
    {"ACalledScript", "main.txt", "script sub.txt\ndatavar after = 1\n"},
    {"ACalledScriptAtABookmark", "main.txt", "script sub.txt lab\ndatavar after = 1\n"},
    {"AParallelScript", "main.txt", "parallel_script sub.txt\ndatavar after = 1\n"},
    {"AJump", "main.txt", "datavar after = 1\njump sub.txt\ndatavar skipped = 1\n"},
    {"AJumpToABookmark", "main.txt", "datavar after = 1\njump sub.txt lab\ndatavar skipped = 1\n"},
    {"CalledTwice", "main.txt", "script sub.txt\nscript sub.txt lab\ndatavar after = 1\n"},
};

// The ASCII text as UTF-16 after its byte-order mark.
std::string Utf16(const std::string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return bytes;
}

struct Utf16Played {
    std::vector<std::wstring> log;
    std::vector<std::optional<std::wstring>> values;
};

Utf16Played PlayUtf16(const Utf16Place& place, const std::string& sub) {
    test::TempProject project;
    project.Write("Data/Scripts/main.txt", place.main);
    project.Write("Data/Scripts/sub.txt", sub);
    test::ScriptRunner runner(project);
    Utf16Played played;
    if (!runner.Start(NHelper::utf8ToWide(place.started))) return played;
    runner.StepFrames(10);
    played.log = runner.Log();
    for (const wchar_t* name : {L"inSub", L"subAfter", L"skipped", L"after"}) played.values.push_back(runner.Var(name));
    return played;
}

TEST(ScriptEncodingUtf16, AScriptSavedAsUtf16IsNamedOnceAndReadsAsEmpty) {
    const std::string subText = "datavar inSub = 1\nbookmark lab\ndatavar subAfter = 1\n";
    for (const Utf16Place& place : kUtf16Places) {
        const Utf16Played twin = PlayUtf16(place, "\n");
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(place.name) + (bigEndian ? " FE FF" : " FF FE"));
            const Utf16Played played = PlayUtf16(place, Utf16(subText, bigEndian));
            EXPECT_EQ(played.values, twin.values);
            std::vector<std::wstring> said;
            for (const std::wstring& line : played.log) {
                if (line.find(L"UTF") != std::wstring::npos || line.find(L"does not exist") != std::wstring::npos ||
                    line.find(L"unmatched line") != std::wstring::npos) {
                    said.push_back(line);
                }
            }
            EXPECT_THAT(said, ElementsAreArray({fmt::format(L"the script file '/scripts/sub.txt' is UTF-16 (it starts "
                                                            L"with the bytes {}) and is not read: save it as UTF-8",
                                                            bigEndian ? L"FE FF" : L"FF FE")}));
            EXPECT_THAT(played.log, Not(Contains(HasSubstr(std::wstring(1, L'\0')))));
        }
    }
}

// The guide's example of the message is the one the comment line above gives.
TEST(ScriptEncodingGuide, ShowsTheMessageOfACommentLine) {
    std::ifstream file(std::string(TDL_SOURCE_DIR) + "/docs/authoring.md", std::ios::binary);
    const std::string guide((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(guide.empty());
    EXPECT_NE(guide.find("```\n" + NHelper::wideToUtf8(kCases[0].logged.front()) + "\n```"), std::string::npos);
}

}  // namespace
}  // namespace tdl
