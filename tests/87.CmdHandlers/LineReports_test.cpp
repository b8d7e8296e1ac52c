#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/ScriptedInput.h"
#include "87.CmdHandlers/ImageCommandTest.h"
#include "89.Misc/HelperUtf8.h"

// One fault of a command is one report: the log says each of the command's warnings and
// errors once, and the first error alone gets an error block, also when the command runs again
// after waiting for a file. Each run of a command is its own: another command of the line,
// before a wait or not, the line read again later, another line, an object's line report their
// faults again.

namespace tdl::test {
namespace {

using testing::StartsWith;

class LineReportsTest : public ImageCommandTest {};

constexpr const wchar_t* kBadSum =
    L"invalid calc expression: (1 +) \nerror info: \noperator '+' lacks a value on one side";
constexpr const wchar_t* kInvalidRight = L"[ExecuteVarSet] rhs type:'INVALID'";

TEST_F(LineReportsTest, ALinesFaultIsReportedOnceInOneErrorBlock) {
    const std::wstring noTime =
        L"tween time: '300|wait' is not a number of milliseconds ('/scripts/main.txt' line 2): "
        L"the tween takes no time";
    const std::wstring noMask = L"failed to load: '/images/300': the file is missing ('/scripts/main.txt' line 2)";
    const struct {
        const char* name;
        std::string script;
        // Each report, and how often the log holds it.
        std::vector<std::pair<std::wstring, int>> reports;
        // The first line of each error block, in order.
        std::vector<std::string> blocks;
    } cases[] = {
        // The right side is read by the line's parentheses step and by the assignment.
        {"one bad expression (the guide's)",
         "datavar hp = (1 +)\n",
         {{kBadSum, 1}, {kInvalidRight, 1}},
         {"invalid calc expression"}},
        // The "300" after "300|wait" names a mask picture, which the command waits for and
        // then runs again.
        {"a command run again after its file",
         "cg hall a.png 0 0 0\nfadeout hall 300|wait 300\n",
         {{noTime, 1}, {noMask, 1}},
         {"tween time: '300|wait'"}},
        {"a condition's command",
         "if true datavar bad = (1 +)\n",
         {{kBadSum, 1}, {kInvalidRight, 1}},
         {"invalid calc expression"}},
        {"the commands after a wait on the line",
         "wait 10 | datavar bad = (1 +)\n",
         {{kBadSum, 1}, {kInvalidRight, 1}},
         {"invalid calc expression"}},
        {"two lines",
         "datavar bad = (1 +)\ndatavar worse = (1 +)\n",
         {{kBadSum, 2}, {kInvalidRight, 2}},
         {"invalid calc expression", "invalid calc expression"}},
        {"a line read again",
         "datavar n = 0\nbookmark again\ndatavar n += 1\ndatavar bad = (1 +)\nif (n < 2) jump again\n",
         {{kBadSum, 2}, {kInvalidRight, 2}},
         {"invalid calc expression", "invalid calc expression"}},
        {"two timers' lines",
         "timer one 10 \"datavar bad = (1 +)\"\ntimer two 20 \"datavar bad = (1 +)\"\nwait 100\n",
         {{kBadSum, 2}, {kInvalidRight, 2}},
         {"invalid calc expression", "invalid calc expression"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.script);
        const std::vector<std::wstring> log = Messages();
        for (const auto& [report, times] : c.reports) {
            EXPECT_EQ(std::ranges::count(log, report), times) << testing::PrintToString(log);
        }
        const std::vector<std::string>& shown = runner->Host().errorBoxes;
        ASSERT_EQ(shown.size(), c.blocks.size()) << testing::PrintToString(shown);
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_THAT(shown[i], StartsWith("[Tandrel] \n" + c.blocks[i]));
    }
}

// What a script reported: its warnings and errors, and the message of each error block, in
// order, with the lines they name left out.
struct Reports {
    std::vector<std::wstring> log;
    std::vector<std::wstring> blocks;
    bool operator==(const Reports&) const = default;
};

void PrintTo(const Reports& reports, std::ostream* out) {
    *out << testing::PrintToString(reports.log) << " blocks " << testing::PrintToString(reports.blocks);
}

// The scripts of a play: main.txt, and sub.txt when it is not empty.
struct Scripts {
    std::string main;
    std::string sub = {};
};

class CommandReportsTest : public LineReportsTest {
protected:
    enum class Trigger { none, click, button };

    Reports Play(const Scripts& scripts, Trigger trigger) {
        runner.reset();
        if (!scripts.sub.empty()) Script("sub.txt", scripts.sub);
        StartMain(scripts.main);
        runner->StepFrames(20);
        Fire(trigger);
        runner->StepFrames(40);
        return Reported();
    }

    void Fire(Trigger trigger) {
        if (trigger == Trigger::none) return;
        ScriptedInput& input = runner->Host().Input();
        if (trigger == Trigger::button) input.Queue(InputReport::PointerPosition({2, 2}));
        runner->StepFrames(2);
        input.Queue(InputReport::EngineKey(L"l.click", false));
        runner->StepFrames(2);
        input.Queue(InputReport::EngineKey(L"l.click", true));
    }

    Reports Reported() {
        Reports reports;
        for (const std::wstring& entry : Messages()) {
            if (IsFault(entry)) reports.log.push_back(WithoutLines(entry));
        }
        // The message alone: the stack under it says where each script stands.
        for (const std::string& box : runner->Host().errorBoxes) {
            reports.blocks.push_back(WithoutLines(NHelper::utf8ToWide(box.substr(0, box.find("\n\n")))));
        }
        return reports;
    }

    static bool IsFault(const std::wstring& entry) {
        for (const wchar_t* fault : {L"unmatched line", L"DOES NOT EXIST", L"invalid calc", L"ExecuteVarSet"}) {
            if (entry.find(fault) != std::wstring::npos) return true;
        }
        return false;
    }

    static std::wstring WithoutLines(const std::wstring& text) {
        return std::regex_replace(text, std::wregex(L"line \\d+"), L"line #");
    }
};

// Each command reports its faults as it would on a line of its own, whatever stands between
// it and the command before it on the line: each row plays its script beside its twin, the
// same commands written on lines of their own, and both report alike.
TEST_F(CommandReportsTest, EachCommandReportsAsItsTwinOnLinesOfItsOwn) {
    const std::string bogus = "bogusOne 1";
    struct Row {
        const char* name;
        Scripts script;
        Scripts twin;
        Trigger trigger = Trigger::none;
    } const rows[] = {
        {"two commands", {bogus + " | " + bogus}, {bogus + "\n" + bogus}},
        {"a time wait", {bogus + " | wait 100 | " + bogus}, {bogus + "\nwait 100\n" + bogus}},
        {"a click",
         {"keyDown l.click continueRead\n" + bogus + " | wait | " + bogus},
         {"keyDown l.click continueRead\n" + bogus + "\nwait\n" + bogus},
         Trigger::click},
        {"a wait for a file", {bogus + " | cg pic a.png 0 0 0 | " + bogus}, {bogus + "\ncg pic a.png 0 0 0\n" + bogus}},
        {"a sync command",
         {"cg pic a.png 0 0 0\n" + bogus + " | .move pic 0 10 100 | " + bogus},
         {"cg pic a.png 0 0 0\n" + bogus + "\n.move pic 0 10 100\n" + bogus}},
        {"a {{}} group's warning after a wait",
         {"datavar a = {{nope}} | wait 100 | datavar b = {{nope}}"},
         {"datavar a = {{nope}}\nwait 100\ndatavar b = {{nope}}"}},
        // Each command shows one block, its first error's.
        {"error blocks",
         {"datavar hp = (1 +) | wait 100 | datavar hp = (1 +)"},
         {"datavar hp = (1 +)\nwait 100\ndatavar hp = (1 +)"}},
        {"a line in a loop",
         {"datavar n = 0\nbookmark again\n" + bogus + " | wait 10 | " + bogus +
          "\ndatavar n += 1\nif (n < 2) jump again"},
         {"datavar n = 0\nbookmark again\n" + bogus + "\nwait 10\n" + bogus +
          "\ndatavar n += 1\nif (n < 2) jump again"}},
        {"a condition's commands", {"if true " + bogus + " | " + bogus}, {"if true " + bogus + "\nif true " + bogus}},
        {"a timer's command", {"timer t 10 \"" + bogus + " | " + bogus + "\"\nwait 100"}, {bogus + "\n" + bogus}},
        {"a button's command",
         {"button b big.png 0 0 0 \"" + bogus + " | " + bogus + "\""},
         {bogus + "\n" + bogus},
         Trigger::button},
        {"a parallel script",
         {"parallel_script sub.txt\nwait 300", bogus + " | wait 100 | " + bogus},
         {"parallel_script sub.txt\nwait 300", bogus + "\nwait 100\n" + bogus}},
        // The script's lines are lines of their own, not part of the line that called it.
        {"a called script", {"script sub.txt", bogus + "\n" + bogus}, {"jump sub.txt", bogus + "\n" + bogus}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Reports twin = Play(row.twin, row.trigger);
        // The twin itself reported: a row that reports nothing shows nothing.
        EXPECT_GE(twin.log.size(), 2U);
        EXPECT_EQ(Play(row.script, row.trigger), twin);
    }
}

}  // namespace
}  // namespace tdl::test
