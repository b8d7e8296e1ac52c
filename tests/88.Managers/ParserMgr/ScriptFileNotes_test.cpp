// Two faults of a script's shape that cost an author an afternoon each, because nothing
// said a word: a block comment or a text block never closed, which takes every line after
// its start to the end of the file, and a bookmark written twice, whose second copy no jump
// reaches. Each is now said once a run, naming the file and the lines, whichever reader of
// the file meets it (the script itself, a called or parallel script, a jump, a bookmark
// search).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "00.Core/InputReport.h"
#include "support/FontFiles.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace tdl::test {
namespace {

using testing::ElementsAreArray;

// A box for dialogue lines, and the click that reads on: a text block needs a box
// to show its lines in, and a line it goes on waits for the reader.
const std::string kBox = "keyDown l.click continueRead\ntextbox box 0 0 0 60 40 box.ttf 12\nuseTextbox box\n";
constexpr int kFrames = 30;
constexpr int kClickEvery = 4;

struct Scripts {
    std::vector<std::pair<std::string, std::string>> files;  // under Data/Scripts/; the first is started
    bool textBox = false;                                    // the scripts show dialogue (DejaVu Sans)
};

class ScriptFileNotesTest : public testing::Test {
protected:
    // Plays the scripts for a fixed count of frames (a parallel script reads a line a frame),
    // clicking now and then, and keeps the messages that hold `about`.
    std::vector<std::wstring> Play(const Scripts& scripts, const std::wstring& about) {
        for (const auto& [name, text] : scripts.files) project.Write("Data/Scripts/" + name, text);
        if (scripts.textBox) project.Write("Data/Fonts/box.ttf", ReadTestFont(TestFont::dejaVuSans));
        runner.emplace(project);
        const std::string& first = scripts.files.front().first;
        EXPECT_TRUE(runner->Start(std::wstring(first.begin(), first.end())));
        for (int frame = kClickEvery; frame < kFrames; frame += kClickEvery) {
            runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", false), frame);
            runner->Host().Input().Queue(InputReport::EngineKey(L"l.click", true), frame + 1);
        }
        runner->StepFrames(kFrames);
        std::vector<std::wstring> messages;
        for (const std::wstring& line : runner->Log()) {
            if (line.find(about) != std::wstring::npos) messages.push_back(line);
        }
        return messages;
    }

    static bool SkipWithoutTheFont(const Scripts& scripts) {
        return scripts.textBox && !MissingTestFont(TestFont::dejaVuSans).empty();
    }

    TempProject project;
    std::optional<ScriptRunner> runner;
};

// A case: the scripts and the warnings they give, in order.
struct FileCase {
    const char* name;
    Scripts scripts;
    std::vector<std::wstring> said;
};

void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

std::wstring Warning(const std::string& file, const std::wstring& what) {
    return L"(warning) the script file '/scripts/" + std::wstring(file.begin(), file.end()) + L"' " + what;
}

std::wstring CommentAtEnd(const std::string& file, int line) {
    return Warning(file, L"ends inside the block comment begun at line " + std::to_wstring(line) +
                             L": the lines after it are skipped (a line ending with */ closes it)");
}

std::wstring TextAtEnd(const std::string& file, int line) {
    return Warning(file, L"ends inside the text block begun at line " + std::to_wstring(line) +
                             L": the lines after it are read as text (a line starting with ~ ends it)");
}

// The scripts set `a` to 1 before the block (after the blocks where they are closed), and
// `hidden` after it.
const FileCase kEnds[] = {
    {"UnclosedComment",
     {{{"main.txt", "datavar a = 1\n/* a note\ndatavar hidden = 1\n"}}},
     {CommentAtEnd("main.txt", 2)}},
    {"OneLineCommentStillOpens",
     {{{"main.txt", "datavar a = 1\n/* note */\ndatavar hidden = 1\n"}}},
     {CommentAtEnd("main.txt", 2)}},
    {"ForgottenTilde",
     {{{"main.txt", kBox + "datavar a = 1\n\"A line.\ndatavar hidden = 1\n"}}, true},
     {TextAtEnd("main.txt", 5)}},
    {"TildeThenANewDialogueLine",
     {{{"main.txt", kBox + "datavar a = 1\n\"A line.\n~\"Another.\ndatavar hidden = 1\n"}}, true},
     {TextAtEnd("main.txt", 6)}},
    // Nothing after the block's first line is skipped or read as text: nothing is lost.
    {"EndsWithACommentLine", {{{"main.txt", "datavar a = 1\n/* a note\n"}}}, {}},
    {"EndsWithACommentLineAndBlankLines", {{{"main.txt", "datavar a = 1\n/* a note\n\n  \n"}}}, {}},
    {"EndsWithACommentOfTwoLines",
     {{{"main.txt", "datavar a = 1\n/* a note\n   on two lines\n"}}},
     {CommentAtEnd("main.txt", 2)}},
    {"EndsWithADialogueLine", {{{"main.txt", kBox + "datavar a = 1\n\"A line.\n"}}, true}, {}},
    {"EndsWithADialogueLineAndBlankLines", {{{"main.txt", kBox + "datavar a = 1\n\"A line.\n\n  \n"}}, true}, {}},
    {"EndsWithADialogueLineWithoutALineFeed", {{{"main.txt", kBox + "datavar a = 1\n\"A line."}}, true}, {}},
    {"EndsWithTwoDialogueLines",
     {{{"main.txt", kBox + "datavar a = 1\n\"A line.\n\"Another.\n"}}, true},
     {TextAtEnd("main.txt", 5)}},
    {"ClosedBlocksSayNothing",
     {{{"main.txt", kBox + "/* a note\n*/\n\"A line.\n-\" more\n~\ndatavar a = 1\n"}}, true},
     {}},
    // A script that reaches its end twice in a run says so once.
    {"CalledScriptTwice",
     {{{"main.txt", "script sub.txt\nscript sub.txt\n"},
       {"sub.txt", "datavar a = 1\n/* a note\ndatavar hidden = 1\n"}}},
     {CommentAtEnd("sub.txt", 2)}},
    {"ParallelScript",
     {{{"main.txt", "parallel_script sub.txt\n"}, {"sub.txt", "datavar a = 1\n/* a note\ndatavar hidden = 1\n"}}},
     {CommentAtEnd("sub.txt", 2)}},
    {"JumpIntoAnotherFile",
     {{{"main.txt", "jump other.txt\n"}, {"other.txt", "datavar a = 1\n/* a note\ndatavar hidden = 1\n"}}},
     {CommentAtEnd("other.txt", 2)}},
    // The search for the bookmark reads to the end of the file inside the comment: the
    // bookmark is not found, and the comment is why.
    {"BookmarkSearch",
     {{{"main.txt", "datavar a = 1\njump lab\n/* a note\nbookmark lab\ndatavar hidden = 1\n"}}},
     {CommentAtEnd("main.txt", 3)}},
};

class OpenBlockAtEnd : public ScriptFileNotesTest, public testing::WithParamInterface<FileCase> {};

TEST_P(OpenBlockAtEnd, IsSaidOnceWithWhereTheBlockBegan) {
    const FileCase& c = GetParam();
    if (SkipWithoutTheFont(c.scripts)) GTEST_SKIP() << MissingTestFont(TestFont::dejaVuSans);
    EXPECT_THAT(Play(c.scripts, L"ends inside"), ElementsAreArray(c.said));
    EXPECT_EQ(runner->Var(L"a"), L"1");
    EXPECT_EQ(runner->Var(L"hidden"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Readers, OpenBlockAtEnd, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

std::wstring Twice(const std::string& file, int first, int second) {
    return Warning(file, L"has the bookmark 'lab' twice, at lines " + std::to_wstring(first) + L" and " +
                             std::to_wstring(second) + L": a jump goes to line " + std::to_wstring(first));
}

// After the bookmark `lab` the scripts set `at` to 1, after a second one to 2.
const FileCase kTwice[] = {
    {"SameFile",
     {{{"main.txt", "jump lab\nbookmark lab\ndatavar at = 1\njump end\nbookmark lab\ndatavar at = 2\nbookmark end\n"}}},
     {Twice("main.txt", 2, 5)}},
    {"JumpedToThreeTimes",
     {{{"main.txt",
        "datavar n = 0\nbookmark lab\ndatavar at = 1\ndatavar n += 1\nif (n < 3) jump lab\njump end\n"
        "bookmark lab\ndatavar at = 2\nbookmark end\n"}}},
     {Twice("main.txt", 2, 7)}},
    // Its variables do not make it another bookmark.
    {"AnotherFileWithVariables",
     {{{"main.txt", "jump other.txt lab 5\n"},
       {"other.txt", "bookmark lab v\ndatavar at = 1\njump end\nbookmark lab\ndatavar at = 2\nbookmark end\n"}}},
     {Twice("other.txt", 1, 4)}},
    {"ScriptStartedAtIt",
     {{{"main.txt", "script other.txt lab\n"},
       {"other.txt", "bookmark lab\ndatavar at = 1\njump end\nbookmark lab\ndatavar at = 2\nbookmark end\n"}}},
     {Twice("other.txt", 1, 4)}},
    {"SecondInsideACommentIsNone",
     {{{"main.txt", "jump lab\nbookmark lab\ndatavar at = 1\njump end\n/* old\nbookmark lab\n*/\nbookmark end\n"}}},
     {}},
    {"SecondInsideATextBlockIsNone",
     {{{"main.txt",
        kBox + "jump lab\nbookmark lab\ndatavar at = 1\njump end\n\"A line.\nbookmark lab\n~bookmark end\n"}},
      true},
     {}},
    {"OtherNamesAreNone",
     {{{"main.txt", "jump lab\nbookmark lab\ndatavar at = 1\nbookmark lab2\nbookmark Lab\n"}}},
     {}},
};

class BookmarkTwice : public ScriptFileNotesTest, public testing::WithParamInterface<FileCase> {};

TEST_P(BookmarkTwice, IsSaidOnceAndTheFirstIsWhereJumpsGo) {
    const FileCase& c = GetParam();
    if (SkipWithoutTheFont(c.scripts)) GTEST_SKIP() << MissingTestFont(TestFont::dejaVuSans);
    EXPECT_THAT(Play(c.scripts, L"twice"), ElementsAreArray(c.said));
    EXPECT_EQ(runner->Var(L"at"), L"1");
}

INSTANTIATE_TEST_SUITE_P(Readers, BookmarkTwice, testing::ValuesIn(kTwice),
                         [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tdl::test
