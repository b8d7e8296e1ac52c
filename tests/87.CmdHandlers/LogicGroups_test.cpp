#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VarParserMgr/VarParser/VarParser.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"
#include "support/ReferenceQuotes.h"

// Groupings of "&&" and "||" played as script lines give what the same groupings give in
// C++, and expressions played at every place a script writes one give their values worked
// out by hand: a false left side of "&&" skips only its right operand, an operator inside a
// call's parentheses belongs to its argument, and the line's groups are worked out once
// whatever the command (a pop or a push in them happens once), also where the line waits for
// a file and goes on later. With the evaluator's step reading and with its compiled forms.

namespace tdl::test {
namespace {

using testing::IsEmpty;

// The script's variables, as C++ reads them.
constexpr bool t = true;
constexpr bool f = false;
constexpr std::string_view a = "y";
constexpr std::string_view b = "x";
constexpr const char* kVariables = "datavar t = true\ndatavar f = false\ndatavar a = \"y\"\ndatavar b = \"x\"\n";

struct Grouping {
    const char* text;  // the expression as the script writes it, fully parenthesised
    bool value;        // the same expression worked out by C++
};

// Fully parenthesised, so that C++'s precedence and the engine's left-to-right reading agree.
#define TDL_GROUPING(expression) \
    Grouping { #expression, (expression) }

const Grouping kGroupings[] = {
    TDL_GROUPING((t || (f && t))),
    TDL_GROUPING(((f && t) || t)),
    TDL_GROUPING((t || ((1 == 2) && (1 == 1)))),
    TDL_GROUPING((((a == "x") && (b == "y")) || ((a == "y") && (b == "x")))),
    TDL_GROUPING((((a == "y") && (b == "y")) || ((a == "x") && (b == "x")))),
    TDL_GROUPING(((f && t) || (f && t))),
    TDL_GROUPING((!(f && t) && t)),
    TDL_GROUPING((((t && f) || t) && (f || (t && t)))),
    TDL_GROUPING(((t && (f || (t && f))) || f)),
    TDL_GROUPING((f && (t || t))),
    TDL_GROUPING(((t && t) && (t && f))),
    TDL_GROUPING((((f && t) || (t && f)) || ((t && t) && (t || f)))),
    TDL_GROUPING(((f && ((f && t) || t)) || (t && ((f && t) || t)))),
};

#undef TDL_GROUPING

// Where a script writes an expression: the line that runs `text` and makes the probe note
// its value as "true" or "false".
struct Place {
    const char* name;
    std::string (*line)(const std::string& text);
};

const Place kPlaces[] = {
    {"an assignment", [](const std::string& text) { return "datavar r = " + text + "\nnote {{r}}\n"; }},
    {"a condition", [](const std::string& text) { return "if " + text + " note true else note false\n"; }},
    {"braces", [](const std::string& text) { return "note {{" + text + "}}\n"; }},
    {"a command's argument", [](const std::string& text) { return "note " + text + "\n"; }},
};

// Before each expression: t and f, and a deck of two sevens that the expressions pop from
// and push to.
constexpr const char* kBefore = "datavar t = true\ndatavar f = false\ndatavar deck = tdCreateVarList(2, 7)\n";

struct Expression {
    const char* text;   // parenthesised, as a script writes a group
    const char* value;  // worked out by hand, as the log prints it
};

const Expression kExpressions[] = {
    // A pop leaves one card of two, a push three: popped or pushed twice, they would leave 0
    // or 4.
    {"(tdSize(tdListPopFront(deck)))", "1"},
    {"(tdSize(tdListPushBack(deck, 9)))", "3"},
    {"(f && t || t)", "true"},
    {"(f && nope || t)", "true"},
    {"(t && f || t)", "true"},
    {"((f && nope) || t)", "true"},
    {"(f && nope || f)", "false"},
    {"(f || t && f)", "false"},
    {"(f && !nope[0] || t && t)", "true"},
    {"(f && tdNope(nope) || (f && (nope)) || t)", "true"},
    {"(f && tdListPopFront(deck) || (tdSize(deck) == 2))", "true"},
    {"(tdSize(tdCreateVarList(2, t && t)))", "2"},
    {"(tdSize(tdCreateVarList(1 + 1, f && nope || t)))", "2"},
    {"(tdCreateVarList(2, f && nope)[1] || t && f)", "false"},
};

// Where a script writes one of those expressions: the line that works out expression `k` and
// makes the probe note its value.
struct ExpressionPlace {
    const char* name;
    std::string (*line)(const Expression& expression, const std::string& k);
};

const ExpressionPlace kExpressionPlaces[] = {
    {"var", [](const Expression& e,
               const std::string& k) { return "var r" + k + " = " + e.text + "\nnote {{r" + k + "}}\n"; }},
    {"datavar", [](const Expression& e,
                   const std::string& k) { return "datavar d" + k + " = " + e.text + "\nnote {{d" + k + "}}\n"; }},
    {"if",
     [](const Expression& e, const std::string&) {
         return "if (" + std::string(e.text) + " == " + e.value + ") note " + e.value + " else note other\n";
     }},
    {"a command's group", [](const Expression& e, const std::string&) { return "note " + std::string(e.text) + "\n"; }},
    {"braces in a text",
     [](const Expression& e, const std::string&) { return "note {{" + std::string(e.text) + "}}\n"; }},
};

// Where a script line waits for a file: "%" stands for a command whose image is read in the
// background the first time it is asked for, and "pop" for a group that pops a card from a
// deck of nine and is worth the cards left. Each condition and each part pops, so that what
// runs twice shows in the deck.
struct WaitPlace {
    const char* name;
    const char* lines;
};

const WaitPlace kWaitPlaces[] = {
    {"the chosen part", "if (pop > 0) %"},
    {"the part after else", "if (pop > 99) note no else %"},
    {"a link of a chain", "if (pop > 99) note no else if (pop > 0) % else note no"},
    {"the last part of a chain", "if (pop > 99) note no else if (pop > 99) note no else %"},
    {"an elseif line", "if (pop > 99) note no\nelseif (pop > 0) %\nelse note no"},
    {"an else line", "if (pop > 99) note no\nelseif (pop > 99) note no\nelse %"},
    {"a condition in a chosen part", "if (pop > 0) if (pop > 0) %"},
    {"a condition in a link", "if (pop > 99) note no else if (pop > 0) if (pop > 0) % else note no"},
    {"a condition after a command", "datavar a = (pop) | if (pop > 0) %"},
    // A part that a line macro makes of three commands, as a line of the script's own.
    {"the first command of a part", "macro \"^three\" \"% | datavar a = (pop) | note three\"\nif (pop > 0) three"},
    {"a middle command of a part", "macro \"^three\" \"datavar a = (pop) | % | note three\"\nif (pop > 0) three"},
    {"the last command of a part", "macro \"^three\" \"datavar a = (pop) | note three | %\"\nif (pop > 0) three"},
    {"a command of a line", "datavar a = (pop) | % | note (pop)"},
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The script of a wait place: the deck before it and a note of what is left after it.
std::string WaitScript(const std::string& lines) {
    const std::string placed = Replaced(Replaced(lines, "%", "bg b x.png"), "pop", "tdSize(tdListPopFront(deck))");
    return "datavar deck = tdCreateVarList(9, 7)\n" + placed + "\nnote left {{tdSize(deck)}}\n";
}

class LogicGroupsTest : public ParserTestBase {
protected:
    // Plays `script` to its end with the evaluator's caches and compiled forms on or off.
    void Play(const std::string& script, bool caching) {
        runner.reset();
        notes.clear();
        Runner();
        CVarParserMgr::GetInstance().GetVarParser()->SetCaching(caching);
        StartMain(script);
        runner->RunUntilIdle();
    }
    // What a script that may wait for a file left: the notes, whether the image's object was
    // made, what the run reported and whether its parser waited for a file.
    struct Left {
        std::vector<std::wstring> notes;
        bool shown = false;
        std::vector<std::wstring> reported;
        bool waited = false;
    };

    // Starts `script` with its image read already (`cached`, so that no line waits for it),
    // or read when a line asks for it; `waitedForAFile` is noted at each frame.
    void StartWaiting(const std::string& script, bool cached) {
        runner.reset();
        notes.clear();
        project.Write("Data/Images/x.png", Png8(4, 4, 4, std::vector<std::uint8_t>(64, 200)));
        Runner();
        if (cached) {
            CStreamLoadMgr::GetInstance().get_stream(NFilepath(L"Images/x.png"), StreamLifetime::persistent,
                                                     StreamDirectory::data);
        }
        StartMain(script);
        waitedForAFile = false;
        runner->AddFrameStep([this] {
            waitedForAFile =
                waitedForAFile || runner->MainParser().getParserState() == ParserState::WAIT_THREADED_RESOURCE_FETCH;
        });
    }

    Left PlayWaiting(const std::string& script, bool cached) {
        StartWaiting(script, cached);
        runner->RunUntilIdle();
        return {notes, getObjWithName(L"b") != nullptr, Reported(), waitedForAFile};
    }

    // What the run logged, its jumps and waits left out: a file read for a line that waited
    // for it too.
    std::vector<std::wstring> Reported() {
        std::vector<std::wstring> reported = Messages();
        std::erase_if(reported, [](const std::wstring& entry) {
            return entry.starts_with(L"\n[warp_to_bookmark]") || entry.starts_with(L"setting parser idx") ||
                   entry.starts_with(L"[TriggerFetchResource_IfNeeded] success.");
        });
        return reported;
    }

    // Whether the main parser waited for a file since the script started (StartWaiting).
    bool waitedForAFile = false;
};

TEST_F(LogicGroupsTest, EachGroupingGivesWhatCxxGivesAtEveryPlace) {
    for (const bool caching : {true, false}) {
        for (const Place& place : kPlaces) {
            SCOPED_TRACE(std::string(place.name) + (caching ? ", cached" : ", not cached"));
            std::string script = kVariables;
            std::vector<std::wstring> expected;
            for (const Grouping& grouping : kGroupings) {
                script += place.line(grouping.text);
                expected.push_back(grouping.value ? L"true" : L"false");
            }
            Play(script, caching);
            EXPECT_EQ(notes, expected);
            EXPECT_THAT(Messages(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
        }
    }
}

// What is right of a false "&&" in its group is not read, so a name there need not exist;
// the rest of the expression is read as always.
TEST_F(LogicGroupsTest, AFalseAndLeavesTheRestOfItsGroupUnread) {
    StartMain(std::string(kVariables) +
              "datavar r = ((f && nope) || t)\n"
              "datavar s = ((f && tdNope(1)) || (t && (f && nope[2])))\n"
              "if ((f && nope) || (a == \"y\")) datavar u = 1\n");
    runner->RunUntilIdle();
    EXPECT_EQ(runner->Var(L"r"), L"true");
    EXPECT_EQ(runner->Var(L"s"), L"false");
    EXPECT_EQ(runner->Var(L"u"), L"1");
    EXPECT_THAT(Messages(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

TEST_F(LogicGroupsTest, EachExpressionGivesItsValueAtEveryPlace) {
    for (const bool caching : {false, true}) {
        for (const int runs : {1, 3}) {
            for (const ExpressionPlace& place : kExpressionPlaces) {
                SCOPED_TRACE(std::string(place.name) + (caching ? ", compiled" : ", step by step") + ", " +
                             std::to_string(runs) + " run(s)");
                std::string script = "datavar run = 0\nbookmark again\n";
                std::vector<std::wstring> expected;
                for (int k = 0; k < static_cast<int>(std::size(kExpressions)); ++k) {
                    script += kBefore + place.line(kExpressions[k], std::to_string(k));
                }
                script += "datavar run += 1\nif (run < " + std::to_string(runs) + ") jump again\n";
                for (int run = 0; run < runs; ++run) {
                    for (const Expression& e : kExpressions)
                        expected.emplace_back(e.value, e.value + std::strlen(e.value));
                }
                Play(script, caching);
                EXPECT_EQ(notes, expected);
                EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
            }
        }
    }
}

// A command that waits for a file runs again with the values its groups had: a line's groups
// are worked out once a run of the line, and again at each run of it in a loop.
TEST_F(LogicGroupsTest, ACommandRunAgainAfterAWaitForAFileKeepsItsValues) {
    ScriptRunner& run = StartMain(
        "datavar deck = tdCreateVarList(2, 7)\nbookmark again\nfetch (tdSize(tdListPopFront(deck))) | note "
        "{{tdSize(deck)}}\nif (tdSize(deck) > 0) jump again\n");
    std::vector<std::wstring> fetched;
    run.AddCommand(L"fetch", [&fetched](const ParseInfo& info) {
        fetched.push_back(info.tokens.at(1));
        return fetched.size() % 2 == 1 ? CommandResult::wait_threaded_fetch : CommandResult::success;
    });
    run.StepFrames(10);
    EXPECT_EQ(fetched, (std::vector<std::wstring>{L"1", L"1", L"0", L"0"}));
    EXPECT_EQ(notes, (std::vector<std::wstring>{L"1", L"0"}));
    EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

// A line that waits for a file goes on at the command that waited, once the file is read:
// the condition that chose its part is not tested again, and nothing before it runs again. It
// leaves what the same line leaves when the file was read before.
TEST_F(LogicGroupsTest, ALineThatWaitsForAFileGoesOnWhereItWaited) {
    for (const WaitPlace& place : kWaitPlaces) {
        SCOPED_TRACE(place.name);
        const std::string script = WaitScript(place.lines);
        const Left twin = PlayWaiting(script, true);
        EXPECT_FALSE(twin.waited) << script;
        EXPECT_TRUE(twin.shown) << script;
        EXPECT_THAT(twin.reported, testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file")) << script;
        const Left waiting = PlayWaiting(script, false);
        EXPECT_TRUE(waiting.waited) << script;
        EXPECT_EQ(waiting.notes, twin.notes) << script;
        EXPECT_EQ(waiting.shown, twin.shown) << script;
        EXPECT_EQ(waiting.reported, twin.reported) << script;
    }
}

// The if entry's line that takes one card, waiting for its image the first time it runs.
TEST_F(LogicGroupsTest, TheReferencesLineTakesOneCard) {
    const std::optional<std::string> line =
        EntryTextAfter(ReferenceEntry("if"), "so this line takes one card:\n`", "`");
    ASSERT_TRUE(line.has_value()) << "the entry shows no such line";
    project.Write("Data/Images/room.png", Png8(4, 4, 4, std::vector<std::uint8_t>(64, 200)));
    StartMain("datavar deck = tdCreateVarList(3, 7)\n" + *line + "\nnote {{tdSize(deck)}}\n");
    runner->RunUntilIdle();
    EXPECT_THAT(notes, testing::ElementsAre(L"2"));
    EXPECT_TRUE(getObjWithName(L"room") != nullptr);
    EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

// The paths beside a line that waits for a file, as a game plays them: the game saved while
// the line waits and loaded once it has gone on, or rolled back while it waits to a point
// before it, goes on as the game that went on did; a line read again in a loop, which waits
// the first time only, runs anew each time.
TEST_F(LogicGroupsTest, ThePathsBesideALineThatWaitsLeaveWhatTheirTwinsLeave) {
    enum class Back : std::uint8_t { none, load, rollback };
    struct Neighbour {
        const char* name;
        std::string lines;
        Back back = Back::none;
    };
    const Neighbour cases[] = {
        {"a load of a game saved while a part waits", "if (pop > 0) three", Back::load},
        {"a load of a game saved while a condition's part waits", "if (pop > 0) if (pop > 0) %", Back::load},
        {"a load of a game saved while a link waits", "if (pop > 99) note no else if (pop > 0) %", Back::load},
        {"a load of a game saved while a line waits", "datavar a = (pop) | % | note (pop)", Back::load},
        {"a rollback while a part waits", "rollback_point\nnote (pop)\nif (pop > 0) three", Back::rollback},
        {"a line read again in a loop",
         "datavar n = 0\nbookmark again\nif (pop > 0) three\ndatavar n += 1\nif (n < 3) jump again"},
    };
    const std::string three = "macro \"^three\" \"datavar a = (pop) | % | note three\"\n";
    for (const Neighbour& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string script = WaitScript(three + c.lines);
        const Left twin = PlayWaiting(script, true);
        StartWaiting(script, false);
        // Frame by frame to the wait, where the game is saved or rolled back.
        for (int frame = 0; frame < 100 && !waitedForAFile; ++frame) runner->StepFrames(1);
        ASSERT_TRUE(waitedForAFile) << script;
        const auto before = static_cast<std::ptrdiff_t>(notes.size());
        if (c.back == Back::load) {
            ASSERT_TRUE(CGameStateMgr::GetInstance().saveSaveData(CGameStateMgr::SlotPath(1), {}));
            runner->RunUntilIdle();
            const std::vector<std::wstring> goneOn = notes;
            notes.resize(static_cast<std::size_t>(before));
            ASSERT_TRUE(CGameStateMgr::GetInstance().loadSaveData(CGameStateMgr::SlotPath(1)));
            runner->RunUntilIdle();
            EXPECT_EQ(notes, goneOn) << script;
        } else if (c.back == Back::rollback) {
            ParseHandler handler(L"rollback", ParseType::other_source);
            EXPECT_EQ(handler.ParseLine_Actual(0, true, CommandResult::success), CommandResult::success);
            runner->RunUntilIdle();
            // The game went back to the point, before the line's first note, and on from there.
            notes.erase(notes.begin(), notes.begin() + before);
        } else {
            runner->RunUntilIdle();
        }
        EXPECT_EQ(notes, twin.notes) << script;
        EXPECT_TRUE(getObjWithName(L"b") != nullptr) << script;
    }
}

// The if entry's example of a false "&&" and of a "&&" inside a call's parentheses runs both
// of its commands, with nothing logged.
TEST_F(LogicGroupsTest, TheReferencesConditionsRunTheirCommands) {
    const std::optional<std::string> lines =
        EntryTextAfter(ReferenceEntry("if"), "Both lines below run\ntheir command:\n\n```\n", "```");
    ASSERT_TRUE(lines.has_value()) << "the entry shows no such conditions";
    StartMain(*lines);
    runner->RunUntilIdle();
    EXPECT_EQ(runner->Var(L"greet"), L"1");
    EXPECT_EQ(runner->Var(L"pair"), L"1");
    EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));
}

// The documents' key and door: a comparison left ungrouped after "&&" takes the "&&" as its
// left side, so the condition is true when there is no key; grouped, it asks for the key and
// a closed door. For every key and door each form gives what C++ gives for that reading, with
// the guide's example and the if entry's forms.
TEST_F(LogicGroupsTest, TheKeyAndTheDoorReadAsTheDocumentsSay) {
    const std::string ungrouped = "(has_key && door_open == false)";
    const std::string grouped = "(has_key && (door_open == false))";
    ASSERT_NE(OneLine(ReferenceEntry("if"))
                  .find("`" + ungrouped +
                        "` reads as `((has_key && door_open) == false)`, true when `has_key` is "
                        "false; write `" +
                        grouped + "`"),
              std::string::npos);
    const std::string section = GuideSection("### Values and expressions");
    ASSERT_NE(OneLine(section).find("So `has_key && door_open == false` reads as `(has_key && door_open) == false`, "
                                    "which is true when `has_key` is false, whatever the door"),
              std::string::npos);
    std::string example;
    for (const CodeBlock& block : CodeBlocks(section)) {
        if (block.text.find("has_key") != std::string::npos) example = block.text;
    }
    ASSERT_FALSE(example.empty()) << "the guide shows no key and door";
    ASSERT_NE(OneLine(section).find("sets `let_in` and leaves `let_in_grouped` unset"), std::string::npos);
    StartMain(example);
    runner->RunUntilIdle();
    EXPECT_EQ(runner->Var(L"let_in"), L"1");
    EXPECT_EQ(runner->Var(L"let_in_grouped"), std::nullopt);
    EXPECT_THAT(Reported(), testing::ElementsAre(L"[Parser::ReadScriptBreak] end of file"));

    for (const bool key : {false, true}) {
        for (const bool open : {false, true}) {
            SCOPED_TRACE(std::string("key ") + (key ? "true" : "false") + ", door open " + (open ? "true" : "false"));
            runner.reset();
            const auto text = [](bool value) { return std::string(value ? "true" : "false"); };
            StartMain("datavar has_key = " + text(key) + "\ndatavar door_open = " + text(open) + "\nif " + ungrouped +
                      " datavar u = 1\nif " + grouped + " datavar g = 1\n");
            runner->RunUntilIdle();
            EXPECT_EQ(runner->Var(L"u").has_value(), ((key && open) == false));
            EXPECT_EQ(runner->Var(L"g").has_value(), (key && (open == false)));
        }
    }
}

}  // namespace
}  // namespace tdl::test
