/*
 * Checks how an input script's text becomes the reports a host hands on. Accepted texts go through
 * InputScript::Parse and are then played frame by frame through one ScriptedInput, so the tests
 * compare what comes out of the pump and not the parser's own state. Refused texts are judged by
 * the exact message left in the error string. Two tests also hold the parser to its surroundings:
 * one to sentences of the guide and the README, the other to the engine's own tables of key names,
 * so a change on either side must be made on both.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/ScriptedInput.h"
#include "88.Managers/InputMgr/KeyNames.h"
#include "89.Misc/HelperUtf8.h"
#include "Platform/Host/InputScript.h"
#include "support/ReferenceQuotes.h"

namespace tdl {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Keys of the keyboard are reported by code, and for these keys the code is that of the character:
// 13 is the carriage return, 97 a small a.
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kKeyA = 97;

// The wording must match the parser's message letter for letter. Both the unknown and the missing
// key are checked against it, so a key added to the engine has to be added here too.
const std::string kKeyNames =
    "one of the engine's key names (l.click, r.click, wheel.up, wheel.down, wheel.click, enter, space, backspace, esc, "
    "ctrl.l, ctrl.r, shift.l, shift.r, /, +, -, *, up, down, left, right, f1 to f12, 0 to 9, a to z)";

// What the host's pumps hand on from frame 1 to `frames`, by frame.
std::vector<std::vector<InputReport>> Pumped(const InputScript& script, long frames) {
    // One input serves every frame, as in a running host, so whatever a frame leaves queued can
    // still come out at a later one.
    ScriptedInput input;
    std::vector<std::vector<InputReport>> byFrame;
    // Frames count from 1 as in the script, while the result counts from 0: the reports of frame 4
    // are at index 3.
    for (long frame = 1; frame <= frames; ++frame) {
        // Queuing comes before the pump; the other way round, each event would show one frame
        // late.
        script.QueueFrame(frame, input);
        // A frame gets its entry even when nothing is reported, which keeps the indexes in step
        // with the frames. The reference stays valid because the vector grows again only in the
        // next turn.
        std::vector<InputReport>& reports = byFrame.emplace_back();
        input.Pump([&reports](const InputReport& report) { reports.push_back(report); });
    }
    return byFrame;
}

// A document of the project, whole; empty when it cannot be read.
std::string Document(const std::string& name) {
    // A document that cannot be opened gives an empty text, in which no sentence is found, so the
    // test that quotes it fails instead of passing unnoticed.
    std::ifstream in(std::string(TDL_SOURCE_DIR) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(InputScript, EachEventGoesInAtItsFrameAsAHostReportsIt) {
    std::string error;
    // The text mixes both kinds of line end with a comment, an empty line and extra spaces around
    // the words, none of which may add or spoil an event.
    const std::optional<InputScript> script = InputScript::Parse(
        "# clicks the choice\r\n"
        "\n"
        "2 move 480 300\r\n"
        "3 press l.click\n"
        "  4   release   l.click  \n"
        "4 key enter\n"
        "6 wheel -2\n"
        "6 press a\n",
        "route.txt", error);
    ASSERT_TRUE(script) << error;
    const auto frames = Pumped(*script, 7);
    EXPECT_THAT(frames[0], IsEmpty());
    EXPECT_THAT(frames[1], ElementsAre(InputReport::PointerPosition({480, 300})));
    EXPECT_THAT(frames[2], ElementsAre(InputReport::EngineKey(L"l.click", false)));
    // Two lines share frame 4 and keep their order. The mouse button travels under its engine
    // name, the keyboard key under its platform code.
    EXPECT_THAT(frames[3],
                ElementsAre(InputReport::EngineKey(L"l.click", true), InputReport::PlatformKey(kEnter, false)));
    EXPECT_THAT(frames[4], ElementsAre(InputReport::PlatformKey(kEnter, true))) << "a key comes up a frame later";
    // One wheel line makes two reports: a press of the key for its direction, and the signed
    // number of steps. The press of the next line follows both.
    EXPECT_THAT(frames[5], ElementsAre(InputReport::EngineKey(L"wheel.down", false), InputReport::Wheel(-2),
                                       InputReport::PlatformKey(kKeyA, false)));
    // Nothing is let go by itself: neither the wheel's key nor the pressed a gets a release here,
    // unlike the key line of frame 4.
    EXPECT_THAT(frames[6], IsEmpty());
}

// Lines need not stand in frame order: each event goes in at its frame, and those of one
// frame in the order of their lines, a key's release (a frame later) in its line's place. The
// guide's and the README's examples, played as they say.
TEST(InputScript, LinesInAnyOrderGoInAtTheirFramesInTheOrderOfTheFile) {
    // The sentences are looked up word for word, so rewording them in the guide or the README
    // fails this test until the quotes here follow.
    EXPECT_NE(test::OneLine(Document("docs/authoring.md"))
                  .find("**The lines need not be in frame order**: each event goes in at its own frame wherever its "
                        "line stands, and the events of one frame in the order of their lines, a `key` line's "
                        "release (at the next frame) in the place of that line. So `6 key l.click` above `5 move 10 "
                        "10` still clicks at (10, 10), and of `8 press a` above `7 key b`, frame 8 gets the press of "
                        "A first and then the release of B."),
              std::string::npos);
    EXPECT_NE(test::OneLine(Document("README.md"))
                  .find("the lines may stand in any order: each event goes in at its frame, and the events of one "
                        "frame in the order of their lines"),
              std::string::npos);
    constexpr std::int32_t kKeyB = 98;
    std::string error;
    const std::optional<InputScript> script =
        InputScript::Parse("6 key l.click\n5 move 10 10\n8 press a\n7 key b\n", "route.txt", error);
    ASSERT_TRUE(script) << error;
    const auto frames = Pumped(*script, 9);
    EXPECT_THAT(frames[4], ElementsAre(InputReport::PointerPosition({10, 10})));
    EXPECT_THAT(frames[5], ElementsAre(InputReport::EngineKey(L"l.click", false)));
    EXPECT_THAT(frames[6],
                ElementsAre(InputReport::EngineKey(L"l.click", true), InputReport::PlatformKey(kKeyB, false)));
    EXPECT_THAT(frames[7], ElementsAre(InputReport::PlatformKey(kKeyA, false), InputReport::PlatformKey(kKeyB, true)));
    EXPECT_THAT(frames[8], IsEmpty());
}

TEST(InputScript, AMalformedLineNamesTheFileTheLineAndWhatWasExpected) {
    struct Case {
        const char* name;
        const char* line;
        // What follows the file name and line number. It is a std::string because the two key
        // cases build theirs from kKeyNames.
        std::string message;
    } const cases[] = {
        {"frame zero", "0 key enter", "a line starts with a frame number of at least 1, not '0'"},
        {"frame not a number", "ten key enter", "a line starts with a frame number of at least 1, not 'ten'"},
        {"no event", "10", "an event follows the frame number: move, press, release, key or wheel"},
        {"unknown event", "10 jump 3",
         "the event after the frame number is move, press, release, key or wheel, not 'jump'"},
        // The engine takes no typed text: nothing in it would receive the event.
        {"typed text", "10 text \"name\"",
         "the event after the frame number is move, press, release, key or wheel, not 'text'"},
        {"unknown key", "10 key Enter", "key needs " + kKeyNames + ", not 'Enter'"},
        {"key missing", "10 press", "press needs " + kKeyNames + ", and the line ends there"},
        {"move with one number", "10 move 5", "move needs two whole numbers, x and y in game coordinates, not '5'"},
        {"move with a fraction", "10 move 5 2.5",
         "move needs two whole numbers, x and y in game coordinates, not '5 2.5'"},
        {"wheel of no steps", "10 wheel 0", "wheel needs a whole number of steps other than 0, up positive, not '0'"},
        // A comment is a line of its own: after an event it is more words of the event.
        {"comment after a key", "100 key enter # read on",
         "text after the event is not allowed: '# read on' (a comment goes on a line of its own, starting with '#')"},
        {"comment after a move", "10 move 5 6 #x",
         "text after the event is not allowed: '#x' (a comment goes on a line of its own, starting with '#')"},
        {"word after a wheel", "10 wheel -1 down",
         "text after the event is not allowed: 'down' (a comment goes on a line of its own, starting with '#')"},
        {"a bad event before the comment", "10 move 5 2.5 # half",
         "move needs two whole numbers, x and y in game coordinates, not '5 2.5'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        // The bad line always stands third, after a good event and a comment. The 3 in the message
        // thus shows that comment lines are counted, and the refusal shows that one bad line
        // spoils the whole text.
        EXPECT_FALSE(InputScript::Parse(std::string("1 key a\n# next\n") + c.line + "\n", "in.txt", error));
        EXPECT_EQ(error, std::string("in.txt:3: ") + c.message);
    }
}

// The names of a list such as "enter, f1 to f12, a to z", each run spelled out: a run of
// single characters by character, any other by the number after a common prefix.
std::set<std::string> ListedNames(const std::string& list) {
    // A set, since only the names matter for the comparison, not their order in the message.
    std::set<std::string> names;
    const std::string separator = ", ";
    const std::string to = " to ";
    for (std::size_t start = 0; start <= list.size();) {
        // After the last item find gives npos, which min turns into the end of the list. The next
        // start then lies past the end and the loop stops.
        const std::size_t end = std::min(list.find(separator, start), list.size());
        const std::string item = list.substr(start, end - start);
        start = end + separator.size();
        // For "f1 to f12" the run is found at 2, which leaves "f1" as the first name and "f12" as
        // the last.
        const std::size_t run = item.find(to);
        if (run == std::string::npos) {
            names.insert(item);
            continue;
        }
        const std::string first = item.substr(0, run);
        const std::string last = item.substr(run + to.size());
        // This takes "0 to 9" and "a to z". It must come before the numbered runs, because letters
        // hold no digit to read a number from.
        if (first.size() == 1 && last.size() == 1) {
            for (char c = first[0]; c <= last[0]; ++c) names.insert(std::string(1, c));
            continue;
        }
        // For "f1" the digits begin at 1, so the prefix is "f" and n runs from 1 to 12. The last
        // name is cut at the same place, so both ends need the same prefix; an end without digits
        // would make substr throw.
        const std::size_t digits = first.find_first_of("0123456789");
        const std::string prefix = first.substr(0, digits);
        for (int n = std::stoi(first.substr(digits)); n <= std::stoi(last.substr(digits)); ++n)
            names.insert(prefix + std::to_string(n));
    }
    return names;
}

// An author who mistypes a key learns every name the engine takes, keyDown's and the input file's.
TEST(InputScript, ABadKeyNamesEveryKeyTheEngineTakes) {
    std::string error;
    EXPECT_FALSE(InputScript::Parse("1 key return\n", "in.txt", error));
    // The list lies between the first opening and the last closing bracket of the message. The
    // assertion guards the substr further down, which needs both in this order.
    const std::size_t open = error.find('(');
    const std::size_t close = error.rfind(')');
    ASSERT_TRUE(open != std::string::npos && close != std::string::npos && open < close) << error;

    // The names come from two tables, mouse and keyboard. Comparing whole sets catches a name the
    // message leaves out as well as one the engine does not take.
    std::set<std::string> taken;
    for (const tstring& name : MouseKeyNames()) taken.insert(NHelper::wideToUtf8(name));
    for (const auto& [code, name] : NamedKeyCodes()) taken.insert(NHelper::wideToUtf8(name));
    EXPECT_EQ(ListedNames(error.substr(open + 1, close - open - 1)), taken);
}

TEST(InputScript, AFileThatCannotBeReadIsNamed) {
    std::string error;
    // With no text there is no line to blame, so the message names only the path and carries no
    // line number.
    EXPECT_FALSE(InputScript::Read("/nonexistent/route.txt", error));
    EXPECT_EQ(error, "the input file '/nonexistent/route.txt' cannot be read");
}

}  // namespace
}  // namespace tdl
