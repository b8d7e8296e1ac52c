// A parser keeping the split of the lines it reads changes nothing but speed: a script runs
// once with the kept forms and once without, from the same start, and every command's
// tokens and texts and every log line must agree. The script reads each line several
// times: with variables changed in between, after a line macro is defined, and after the
// script is reloaded with one of its lines changed.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "88.Managers/ParserMgr/Parser/LineForms.h"
#include "89.Misc/HelperUtf8.h"
#include "ParserTestBase.h"

namespace tdl::test {
namespace {

// What a command received.
struct Received {
    std::vector<std::wstring> tokens;
    std::wstring line;
    std::wstring nonParsed;
    std::wstring asWritten;
    bool operator==(const Received&) const = default;
};

void PrintTo(const Received& r, std::ostream* os) {
    *os << NHelper::wideToUtf8(r.asWritten + L" -> " + r.line + L" (" + r.nonParsed + L")");
}

// Split, sync marks and tildes, braces (with errors, undefined names, a text value holding
// blanks and a separator, stray closing braces, an escaped quote, an empty and an unclosed
// group; groups standing alone between runs of blanks and groups sharing their token),
// parentheses, an expression command, a command macro's word, a line without a command and
// a line the dispatch does not know.
constexpr const char* kBlock =
    "rec {{n + 1}} {{n * 2 - 3}} | rec {{(n > 3) && (n < 100)}}\n"
    "rec a|b |  | rec \"x | y\" | rec (1 | 2) |\n"
    "~rec tilde | ~ ~rec twice\n"
    ".rec sync\n"
    "rec {{s}} (n + 1) \"{{n}}\" here\n"
    "rec (n + 2) {{f}}\n"
    "(n + 0)\n"
    "rec {{ {{n}} }} | rec {{1 +}} | rec {{nope}}\n"
    "rec {{n}}} x}} y}}} \"q\\\"{{n}}\" {{f}}{{s}} | rec {{}} | rec open {{n\n"
    "rec  {{n}}   {{f}}  {{n > 2}} {{1 +}}  {{nope}} end | rec x{{n}} {{n}}y {{n}}\n"
    "iffy a | rec b\n"
    "   // only a comment\n"
    "zzz unmatched\n";

// Three readings of the block, and a last line that the reload changes.
std::string ScriptText(const std::string& lastLine) {
    return std::string("var n = 1\nvar f = 1.5\nvar s = \"a | b\"\n") + kBlock + "var n = n + 40 | var s = \"c d\"\n" +
           kBlock + "macro here there\n" + kBlock + lastLine + "\n";
}

class LineFormCachingTest : public ParserTestBase {
protected:
    void TearDown() override { LineForms::SetCaching(true); }

    // The commands' records and the log of one reading of the script, then of the same
    // parser reloaded with `reloaded`.
    std::pair<std::vector<Received>, std::vector<std::wstring>> Read(bool caching, const std::string& reloaded) {
        LineForms::SetCaching(caching);
        runner.reset();
        std::vector<Received> received;
        Script("main.txt", ScriptText("rec last"));
        ScriptRunner& run = Runner();
        AddProbes(run);
        run.AddCommand(L"rec", [&received](const ParseInfo& info) {
            received.push_back({info.tokens, info.line, info.line_non_parsed, info.line_as_written});
            return CommandResult::success;
        });
        EXPECT_TRUE(run.Start(L"main.txt"));
        run.RunUntilIdle();
        Parser& main = run.MainParser();
        const std::string text = ScriptText(reloaded);
        main.reset_with_content(NFilepath(L"Scripts/main.txt"), std::wstring(text.begin(), text.end()));
        std::ignore = main.setParserState(ParserState::PARSE_CONT);
        run.RunUntilIdle();
        std::vector<std::wstring> log = Messages();
        runner.reset();
        return {received, log};
    }
};

TEST_F(LineFormCachingTest, KeptFormsChangeNoCommandAndNoLogLine) {
    struct Case {
        const char* reloaded;
        const wchar_t* lastReceived;
    };
    for (const Case& c : {Case{"rec last", L"rec last"}, Case{"rec changed | rec {{n}}", L"rec 41"}}) {
        SCOPED_TRACE(c.reloaded);
        const auto [withForms, withFormsLog] = Read(true, c.reloaded);
        const auto [without, withoutLog] = Read(false, c.reloaded);
        // The reloaded script ran to its end, and the line macro rewrote the later blocks.
        ASSERT_FALSE(withForms.empty());
        EXPECT_EQ(withForms.back().line, c.lastReceived);
        EXPECT_TRUE(std::any_of(withForms.begin(), withForms.end(),
                                [](const Received& r) { return r.asWritten.ends_with(L"there"); }));
        EXPECT_EQ(withForms, without);
        EXPECT_EQ(withFormsLog, withoutLog);
    }
}

}  // namespace
}  // namespace tdl::test
