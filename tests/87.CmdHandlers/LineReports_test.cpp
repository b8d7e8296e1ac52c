#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "87.CmdHandlers/ImageCommandTest.h"

// One fault of a script line is one report: the log says each of the line's warnings and
// errors once, and the first error alone gets an error block, while the script stands on the
// line, also when a command of it runs again after waiting for a file. Each run of a line is
// its own: a line read again later, another line, an object's line report their faults again.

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

}  // namespace
}  // namespace tdl::test
