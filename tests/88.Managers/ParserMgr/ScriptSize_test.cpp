// A script is held once, as the bytes of its file, and decoded a line at a time: what a
// script costs stays near its size, however many lines it has or however long one is.

#include <string>
#include <vector>

#include <fmt/xchar.h>

#include "88.Managers/ParserMgr/Parser/LineForms.h"
#include "88.Managers/ParserMgr/Parser/ScriptStream.h"
#include "88.Managers/ParserMgr/SyntaxCommands.h"
#include "88.Managers/ResourceMgrs/00/LoadedMemory.h"
#include "88.Managers/ResourceMgrs/00/NStream.h"
#include "ParserTestBase.h"
#include "support/LogCapture.h"

namespace tdl::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;

struct LinesCase {
    const char* name;
    std::string bytes;
    std::vector<std::wstring> lines;
};

// The lines a stream on these file bytes reads until it is no longer good.
std::vector<std::wstring> LinesOf(const std::string& bytes) {
    ScriptStream stream;
    stream.str(NStream::Create(NFilepath(L"/scripts/a.txt"), std::string(bytes)));
    std::vector<std::wstring> lines;
    std::wstring line;
    while (stream.good() && stream.getline(line)) lines.push_back(line);
    return lines;
}

const LinesCase kLinesCases[] = {
    {"LastLineWithoutFeed", "one\ntwo", {L"one", L"two"}},
    {"LastLineWithFeed", "one\ntwo\n", {L"one", L"two"}},
    {"EmptyLinesCount", "\n\nx", {L"", L"", L"x"}},
    // The reader keeps the carriage return and the byte-order mark: the line's execution
    // takes them off, as it does for a line from anywhere.
    {"CarriageReturnsStay", "one\r\ntwo\r\n", {L"one\r", L"two\r"}},
    {"ByteOrderMarkStays", "\xEF\xBB\xBFone\ntwo", {L"\uFEFFone", L"two"}},
    {"EveryPlaneDecodes", "\xC3\xA4\n\xE3\x81\x82\xF0\x9F\x98\x80\n", {L"\u00E4", L"\u3042\U0001F600"}},
    // A byte that is not UTF-8 reads as U+FFFD, the rest of its line as it is.
    {"ByteNotUtf8ReadsAsReplacement", "one\n\xFF two\nthree", {L"one", L"\uFFFD two", L"three"}},
    {"EmptyFileReadsNothing", "", {}},
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class ScriptLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(ScriptLinesTest, ReadsTheLinesOfTheFileBytes) {
    const LogCapture capture;
    EXPECT_THAT(LinesOf(GetParam().bytes), ElementsAreArray(GetParam().lines));
}

INSTANTIATE_TEST_SUITE_P(ScriptStream, ScriptLinesTest, testing::ValuesIn(kLinesCases),
                         [](const auto& test) { return std::string(test.param.name); });

class ScriptSizeTest : public ParserTestBase {};

// Before, the stream kept the file and a decoded copy at four bytes a character, and the
// parser a copy of that: nine times the file.
TEST_F(ScriptSizeTest, ManyLinesAreHeldOnceAsTheFileBytes) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) text += "Aya: line " + std::to_string(i) + " \xE3\x81\x82\n";
    Script("many.txt", text);
    Runner();
    const std::uint64_t before = GetLoadedResourceBytes();
    const NFilepath path(L"Scripts/many.txt");
    const std::shared_ptr<Parser> parser = Parser::Create(L"many.txt", path, ScriptType::branch);
    ASSERT_NE(parser, nullptr);
    EXPECT_EQ(GetLoadedResourceBytes() - before, text.size()) << "the file's bytes and nothing decoded";
    EXPECT_EQ(parser->_script_stream.HeldBytes(), text.size());
    const std::shared_ptr<NStream> cached =
        CStreamLoadMgr::GetInstance().get_stream(path, StreamLifetime::temporary, StreamDirectory::data);
    ASSERT_NE(cached, nullptr);
    EXPECT_TRUE(parser->_script_stream.Shares(cached->content())) << "the parser holds no copy of its own";
    EXPECT_EQ(parser->PeekNextLine(), L"Aya: line 0 \u3042");
}

// A line past the longest one read is skipped with an error; the lines around it run and
// keep their numbers.
TEST_F(ScriptSizeTest, OverlongLineIsSkippedWithALogLine) {
    const std::string overlong = "note " + std::string(ScriptStream::kMaxLineBytes, 'x');
    ScriptRunner& run = StartMain("note a\n" + overlong + "\nnote b\n");
    run.RunUntilIdle();
    EXPECT_THAT(notes, ElementsAre(L"a", L"b"));
    EXPECT_THAT(run.Log(), Contains(fmt::format(
                               L"script line too long: '/scripts/main.txt' line 2 ({} bytes; at most {}): the line is "
                               L"skipped",
                               overlong.size(), ScriptStream::kMaxLineBytes)));
}

TEST(LineFormsKept, ShortLinesAreKeptLongOnesNot) {
    LineForms forms;
    const SyntaxCommands syntax;
    const std::wstring line = L"note short";
    EXPECT_EQ(forms.Get(line, syntax), forms.Get(line, syntax));
    const std::wstring longLine(60'000, L'x');
    EXPECT_NE(forms.Get(longLine, syntax), forms.Get(longLine, syntax))
        << "a long line is split anew, its text not kept";
}

}  // namespace
}  // namespace tdl::test
