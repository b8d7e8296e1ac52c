#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/ScriptedInput.h"
#include "87.CmdHandlers/AuthoringGuideText.h"
#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "88.Managers/ObjMgr/ObjHelper.h"
#include "88.Managers/ParserMgr/ParserTestBase.h"
#include "88.Managers/VNLayerMgr/VNLayerMgr.h"
#include "88.Managers/VarParserMgr/VarParserMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "support/ImageFiles.h"
#include "support/ReferenceEntries.h"

// Every place a line runs, against every kind of line macro, played through the engine: each
// script is played beside its twin, the same script with the macro's rewrite written out by
// hand at each line start and no macro at all. Whatever the twin leaves (its variables, its
// warnings and errors), the macro's script must leave too.

namespace tdl::test {
namespace {

// A place a line runs: `line` holds the script lines that put the command "%" there. The
// command runs as the script reads the line, or later when the place keeps it: at a trigger
// the test sets off once the script waits at its end, or at `after`, lines read after the
// macros. Where `line` holds "@", the macro is defined there, earlier on the same line, and
// its twin runs a command that defines nothing in its place.
struct Place {
    const char* name;
    std::string line;
    bool kept = false;
    std::string after = {};
    enum class Trigger : std::uint8_t { none, key, click, closeRequest } trigger = Trigger::none;
    // A kept command that the place keeps as written (an event's, a quoted one), whose groups
    // are worked out when it runs; any other is kept with their values.
    bool asWritten = false;
};

// A kind of macro: its definition, a command `written` that it rewrites, and that command as
// the macro leaves it at a line start (`rewritten`). A macro defined `later` is defined after
// the place's line has run or been kept.
struct Kind {
    const char* name;
    std::string macro;
    std::string written;
    std::string rewritten;
    bool later = false;
};

const Place kPlaces[] = {
    {"PlainLine", "%"},
    {"ThenPart", "if (one == 1) \"%\""},
    {"ElsePart", "if (one == 2) datavar q = 1 else %"},
    {"MiddleLinkCommand", "if (one == 2) datavar q = 1 else if (one == 1) \"%\" else datavar q = 3"},
    {"LastElseOfAChain", "if (one == 2) datavar q = 1 else if (one == 3) datavar q = 2 else %"},
    {"NestedIfInALink", "if (one == 2) datavar q = 1 else if (one == 1) if (one == 1) \"%\""},
    {"ElseifLine", "if (one == 2) datavar q = 1\nelseif (one == 1) %"},
    {"ElseLine", "if (one == 2) datavar q = 1\nelse %"},
    {"ForRun", "forRun 1 2 %"},
    {"Loop", "loop 0 x1 %"},
    {"ContinueRead", "keyDown enter continueRead %", true, "", Place::Trigger::key},
    {"Timer", "timer t 200 %", true},
    {"Checker", "varChecker c \"tick\" %", true, "datavar tick = 1"},
    {"Button", "button b up.png 0 0 0 %", true, "", Place::Trigger::click},
    {"Key", "keyDown enter %", true, "", Place::Trigger::key},
    {"Event", "event close_signal after %", true, "", Place::Trigger::closeRequest, true},
    {"Collision", "onCollisionStart ga gb \"%\"", true, "colliderRect a ga 0 0 10 10\ncolliderRect b gb 2 0 10 10",
     Place::Trigger::none, true},
    {"OnDestroy", "empty x 0 0 0\nonDestroy x %", true, "delayedDestroy x 0"},
    {"LaterCommandOfTheMacrosLine", "@ | %"},
    {"ThenPartOnTheMacrosLine", "@ | if (one == 1) \"%\""},
    // The line is read again after the wait, from the macro on.
    {"AfterAWaitBeforeTheMacroOnItsLine", "wait 10 | @ | %"},
    {"TimerOnTheMacrosLine", "@ | timer t 200 %", true},
    {"KeyOnTheMacrosLine", "@ | keyDown enter %", true, "", Place::Trigger::key},
};

// The commands hold no parentheses, so that each may stand quoted as one part of a line.
const Kind kKinds[] = {
    {"AnchoredNewCommand", R"m(macro "^say (\w+)" "datavar r = $1")m", "say 7", "datavar r = 7"},
    {"AnchoredCondition", R"m(macro "^if has_(\w+) " "if $1 ")m", "if has_true datavar r = 7", "if true datavar r = 7"},
    {"Unanchored", R"m(macro "twelve" "12")m", "datavar r = twelve", "datavar r = 12"},
    {"MatchesItsReplacement", R"m(macro "hp" "player_hp")m", "datavar r = hp", "datavar r = player_hp"},
    {"AnchoredMatchesItsReplacement", R"m(macro "^datavar r = (\w+)" "datavar r = player_$1")m", "datavar r = hp",
     "datavar r = player_hp"},
    {"SpansElseIf", R"m(macro "else if nope" "else if true")m", "if false datavar r = 1 else if nope datavar r = 3",
     "if false datavar r = 1 else if true datavar r = 3"},
    {"LaterMatchesItsReplacement", R"m(macro "hp" "player_hp")m", "datavar r = hp", "datavar r = player_hp", true},
    {"LaterAnchored", R"m(macro "^datavar r = (\w+)" "datavar r = player_$1")m", "datavar r = hp",
     "datavar r = player_hp", true},
};

// A name rewritten twice names a variable of its own, so a second rewrite shows in `r`.
constexpr const char* kHead =
    "datavar one = 1\ndatavar hp = 1\ndatavar player_hp = 5\ndatavar player_player_hp = 9\ndatavar other_hp = 7\n"
    "datavar tick = 0\n";
// Where the twin holds its macro line: the lines keep their numbers.
constexpr const char* kNoMacro = "// no macro";
// What the twin runs where the macro is defined on the place's line.
constexpr const char* kNoDefinition = "datavar nothing = 0";

std::string Replaced(std::string text, char mark, const std::string& by) {
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 1, by);
    return text;
}

// The script of `place` and `kind`, with the macro, or its twin without.
std::string ScriptOf(const Place& place, const Kind& kind, bool twin) {
    const std::string macro = twin ? kNoMacro : kind.macro;
    const bool onThePlacesLine = !kind.later && place.line.find('@') != std::string::npos;
    // The twin runs the rewritten command wherever the command runs once the macro is defined.
    const bool runsRewritten = !kind.later || place.kept;
    const std::string command = twin && runsRewritten ? kind.rewritten : kind.written;
    const std::string line =
        Replaced(Replaced(place.line, '%', command), '@', onThePlacesLine && !twin ? kind.macro : kNoDefinition);
    return std::string(kHead) + (kind.later || onThePlacesLine ? kNoMacro : macro) + "\n" + line + "\nwait 50\n" +
           (kind.later ? macro : kNoMacro) + "\n" + place.after + "\nwait\n";
}

class LineMacroScriptTest : public ParserTestBase {
protected:
    // What a script left: its variables and the log entries that tell of a fault.
    struct Outcome {
        std::optional<std::wstring> r;
        std::optional<std::wstring> q;
        std::vector<std::wstring> faults;
        bool operator==(const Outcome&) const = default;
    };

    // The image the scripts show: a button's, a background's.
    void WriteImage() {
        project.Write("Data/Images/up.png", Png8(16, 8, 4, std::vector<std::uint8_t>(16 * 8 * 4, 255)));
    }

    Outcome Play(const Place& place, const std::string& script) {
        runner.reset();
        WriteImage();
        StartMain(script);
        runner->StepFrames(30);
        Trigger(place.trigger);
        runner->StepFrames(10);
        return Left();
    }

    Outcome Left() {
        Outcome outcome{runner->Var(L"r"), runner->Var(L"q"), {}};
        for (std::wstring& entry : Messages()) {
            if (IsFault(entry)) outcome.faults.push_back(std::move(entry));
        }
        return outcome;
    }

    void Trigger(Place::Trigger trigger) {
        ScriptedInput& input = runner->Host().Input();
        switch (trigger) {
            case Place::Trigger::none: return;
            case Place::Trigger::key:
                input.Queue(InputReport::PlatformKey(kReturn, false));
                runner->StepFrames(2);
                input.Queue(InputReport::PlatformKey(kReturn, true));
                return;
            case Place::Trigger::click:
                input.Queue(InputReport::PointerPosition({4, 4}));
                runner->StepFrames(2);
                input.Queue(InputReport::EngineKey(L"l.click", false));
                runner->StepFrames(2);
                input.Queue(InputReport::EngineKey(L"l.click", true));
                return;
            case Place::Trigger::closeRequest: CVNLayerMgr::GetInstance().QueueSystemEvent(kCloseRequest); return;
        }
    }

    // Plays `script` to its end, where it must have set `r` to 5 and reported no fault.
    void ExpectRIsFive(const std::string& script) {
        SCOPED_TRACE(script);
        runner.reset();
        StartMain(script);
        runner->StepFrames(20);
        const Outcome left = Left();
        EXPECT_EQ(left.r, L"5");
        EXPECT_THAT(left.faults, testing::IsEmpty());
    }

    static bool IsFault(const std::wstring& entry) {
        for (const wchar_t* word : {L"unmatched line", L"no true command", L"not a boolean", L"DOES NOT EXIST",
                                    L"invalid", L"error", L"undefined"}) {
            if (entry.find(word) != std::wstring::npos) return true;
        }
        return false;
    }

    static constexpr std::int32_t kReturn = 13;
    static constexpr int kCloseRequest = 1;
};

class LineMacroPlacesTest : public LineMacroScriptTest, public testing::WithParamInterface<Place> {};

TEST_P(LineMacroPlacesTest, EveryKindOfMacroLeavesWhatItsTwinLeaves) {
    const Place& place = GetParam();
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::string twinScript = ScriptOf(place, kind, true);
        const Outcome twin = Play(place, twinScript);
        // The twin itself ran its command: a row that runs nothing shows nothing.
        EXPECT_TRUE(twin.r.has_value()) << twinScript;
        EXPECT_THAT(twin.faults, testing::IsEmpty()) << twinScript;
        const std::string script = ScriptOf(place, kind, false);
        const Outcome macro = Play(place, script);
        EXPECT_EQ(macro.r, twin.r) << script;
        EXPECT_EQ(macro.q, twin.q) << script;
        EXPECT_EQ(macro.faults, twin.faults) << script;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LineMacroPlacesTest, testing::ValuesIn(kPlaces),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

// A kept command's groups are worked out once: when the command is kept, into the values it
// keeps, or when it runs, where the place keeps it as written. A pop in them takes one card.
TEST_F(LineMacroScriptTest, AKeptCommandsGroupsAreWorkedOutOnce) {
    for (const Place& place : kPlaces) {
        if (!place.kept) continue;
        SCOPED_TRACE(place.name);
        const std::string script =
            std::string(kHead) + "datavar deck = tdCreateVarList(3, 7)\n" +
            Replaced(Replaced(place.line, '%', "datavar r = (tdSize(tdListPopFront(deck)))"), '@', kNoDefinition) +
            "\nnote kept {{tdSize(deck)}}\nwait 50\n" + place.after + "\nwait\n";
        notes.clear();
        const Outcome left = Play(place, script);
        EXPECT_THAT(notes, testing::ElementsAre(place.asWritten ? L"kept 3" : L"kept 2")) << script;
        EXPECT_EQ(left.r, L"2") << script;
        EXPECT_EQ(CVarParserMgr::GetInstance().EvalToNumber(L"tdSize(deck)").first, 2.0) << script;
        EXPECT_THAT(left.faults, testing::IsEmpty()) << script;
    }
}

// The paths beside the places, each script beside its twin as above: a macro defined again,
// commands kept before and after a macro carried through a save and its load, and the
// commands after a macro's definition on its line.
TEST_F(LineMacroScriptTest, ThePathsBesideThePlacesLeaveWhatTheirTwinsLeave) {
    struct Neighbour {
        const char* name;
        std::string script;
        std::string twin;
        bool load = false;  // the test loads the slot the script saved, and the script goes on from it
    };
    const std::string hpMacro = "macro \"hp\" \"player_hp\"";
    const std::string sayMacro = R"m(macro "^say (\w+)" "datavar r = $1")m";
    const std::string hp = hpMacro + "\n";
    const std::string say = sayMacro + "\n";
    // The second rewrites "tell"; the first would rewrite the second's expression.
    const std::string swap = R"m(macro "\(l\)" "(x)")m";
    const std::string tell = R"m(macro "^te(l)l" "datavar r = 5")m";
    // Rewrites a start into two commands, a wait of either kind first.
    const std::string pauseMacro = R"m(macro "^pause (\w+)" "wait 10 | datavar r = $1")m";
    const std::string showMacro = R"m(macro "^show (\w+)" "bg room up.png | datavar r = $1")m";
    const std::string pause = pauseMacro + "\n";
    const std::string show = showMacro + "\n";
    const std::string zz = "macro \"zz\" \"wait 10 | datavar r = 3\"";
    // A name given a new meaning, and a line that tells which each name of it stands for.
    const std::string hpx = "macro \"HPX\" \"player_hp\"";
    const std::string otherHpx = "macro \"HPX\" \"other_hp\"";
    const std::string bothHp = "datavar q = (HPX * 10 + player_hp)\n";
    // A twin keeps each macro's line as a comment, so that what is reported stands at the same
    // line in both.
    const std::string none = "// no macro\n";
    const Neighbour cases[] = {
        {"MacroDefinedAgainAsItWas", hp + "timer t 200 datavar r = hp\n" + hp,
         none + "timer t 200 datavar r = player_hp\n" + none},
        {"MacroDefinedAgainOtherwise", hp + "timer t 200 datavar r = hp\nmacro \"hp\" \"player_player_hp\"\n",
         none + "timer t 200 datavar r = player_hp\n" + none},
        {"KeptBeforeAMacroThroughALoad", "timer t 500 datavar r = hp\nwait 50\n" + hp + "save 1\n",
         "timer t 500 datavar r = player_hp\nwait 50\n" + none + "save 1\n", true},
        {"KeptAfterAMacroThroughALoad", hp + "timer t 500 datavar r = hp\nsave 1\n",
         none + "timer t 500 datavar r = player_hp\nsave 1\n", true},
        {"AnchoredKeptBeforeItThroughALoad", "timer t 500 say 7\nwait 50\n" + say + "save 1\n",
         "timer t 500 datavar r = 7\nwait 50\n" + none + "save 1\n", true},
        {"AnchoredKeptAfterItThroughALoad", say + "timer t 500 say 7\nsave 1\n",
         none + "timer t 500 datavar r = 7\nsave 1\n", true},
        // The macros in effect read the commands after a definition, a second definition aside:
        // were it rewritten, "(l)" would become "(x)" and "tell" would stay unmatched.
        {"SecondDefinitionOnAMacrosLine", swap + " | " + tell + "\n" + none + "tell\n",
         swap + "\n" + tell + "\ntell\n"},
        {"EarlierMacroOnAMacrosLine", hp + "macro \"twelve\" \"12\" | datavar r = hp\n",
         none + "datavar nothing = 0 | datavar r = player_hp\n"},
        {"MacroDefinedInAThenPart", "if (one == 1) " + hpMacro + " | datavar r = hp\n",
         "if (one == 1) datavar nothing = 0 | datavar r = player_hp\n"},
        // A macro's line read again after a wait is read as it was before: from the command
        // after the definition, which is where an anchored macro may match.
        {"MacrosLineGoingOnAfterAWait", hpMacro + " | wait 10 | datavar r = hp\n",
         "datavar nothing = 0 | wait 10 | datavar r = player_hp\n"},
        {"AnchoredMacrosLineGoingOnAfterAWait", sayMacro + " | wait 10 | say 7 | datavar r = 3\n",
         "datavar nothing = 0 | wait 10 | say 7 | datavar r = 3\n"},
        // A part a macro made of several commands runs them as the part written so runs them:
        // the commands after a wait at once, those after a file's command once it is read.
        {"WaitThenCommandOnALine", pause + "pause 7\n", none + "wait 10 | datavar r = 7\n"},
        {"WaitThenCommandInAThenPart", pause + "if (one == 1) pause 7\n",
         none + "if (one == 1) \"wait 10 | datavar r = 7\"\n"},
        {"WaitThenCommandInAnElsePart", pause + "if (one == 2) datavar q = 1 else pause 7\n",
         none + "if (one == 2) datavar q = 1 else \"wait 10 | datavar r = 7\"\n"},
        {"WaitThenCommandInAChainLink", pause + "if (one == 2) datavar q = 1 else if (one == 1) pause 7\n",
         none + "if (one == 2) datavar q = 1 else if (one == 1) \"wait 10 | datavar r = 7\"\n"},
        {"WaitThenCommandInAnElseifLine", pause + "if (one == 2) datavar q = 1\nelseif (one == 1) pause 7\n",
         none + "if (one == 2) datavar q = 1\nelseif (one == 1) \"wait 10 | datavar r = 7\"\n"},
        {"FileThenCommandInAThenPart", show + "if (one == 1) show 7\n",
         none + "if (one == 1) \"bg room up.png | datavar r = 7\"\n"},
        // A macro defined earlier on its line rewrites the line's last command into a wait and
        // a command: the line goes on after the wait with the command.
        {"WaitInTheRewriteOfTheLastCommand", zz + " | zz\n", "datavar nothing = 0 | wait 10 | datavar r = 3\n"},
        {"AnchoredWaitInTheRewriteOfTheLastCommand", pauseMacro + " | pause 7\n",
         "datavar nothing = 0 | wait 10 | datavar r = 7\n"},
        {"FileInTheRewriteOfTheLastCommand", showMacro + " | show 3\n",
         "datavar nothing = 0 | bg room up.png | datavar r = 3\n"},
        // A definition is never rewritten: a later one on the line gives its macro a new
        // meaning, for the lines after it, and leaves what the earlier one stands for alone.
        {"LaterDefinitionOnTheMacrosLine", hpx + " | datavar r = HPX | " + otherHpx + "\n" + bothHp,
         "datavar nothing = 0 | datavar r = player_hp | " + otherHpx + "\n" + bothHp},
        {"LaterDefinitionOnALineTheMacrosRewrite", hpx + "\ndatavar r = HPX | " + otherHpx + "\n" + bothHp,
         none + "datavar r = player_hp | " + otherHpx + "\n" + bothHp},
        {"CommandsAfterALaterDefinition",
         hpx + " | datavar q = 0 | macro \"twelve\" \"12\" | datavar r = (HPX + twelve)\n",
         "datavar nothing = 0 | datavar q = 0 | macro \"twelve\" \"12\" | datavar r = (player_hp + 12)\n"},
    };
    for (const Neighbour& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome left[2];
        for (const bool twin : {true, false}) {
            const std::string script = std::string(kHead) + (twin ? c.twin : c.script) + "wait\n";
            runner.reset();
            WriteImage();
            StartMain(script);
            runner->StepFrames(10);
            if (c.load) {
                std::ignore = CGameStateMgr::GetInstance().loadSaveData(CGameStateMgr::SlotPath(1));
                runner->StepFrames(2);
                EXPECT_EQ(runner->Var(L"r"), std::nullopt) << "the timer of the game loaded has not run yet";
            }
            runner->StepFrames(40);
            left[twin] = Left();
            if (twin) EXPECT_TRUE(left[twin].r.has_value()) << script;
        }
        EXPECT_EQ(left[false].r, left[true].r);
        EXPECT_EQ(left[false].q, left[true].q);
        EXPECT_EQ(left[false].faults, left[true].faults);
    }
}

// ---- a line that waits for files where a line macro stands

// A place where a line waits for files: "%" stands for the word a line macro rewrites into
// commands that read files and an assignment after them. `quoted` where the place runs the word
// as a part of its line, which the rewrite written out by hand quotes.
struct WaitPlace {
    const char* name;
    std::string lines;
    bool quoted = true;
};

const WaitPlace kWaitPlaces[] = {
    {"Line", "%", false},
    {"OneConditionDeep", "if (one == 1) %"},
    {"TwoConditionsDeep", "if (one == 1) if (one == 1) %"},
    {"ThreeConditionsDeep", "if (one == 1) if (one == 1) if (one == 1) %"},
    {"ChainLink", "if (one == 2) datavar q = 1 else if (one == 1) %"},
    {"ConditionInALink", "if (one == 2) datavar q = 1 else if (one == 1) if (one == 1) % else datavar q = 3"},
    {"ElseifLine", "if (one == 2) datavar q = 1\nelseif (one == 1) %"},
    {"ElseLine", "if (one == 2) datavar q = 1\nelse %"},
};

// The commands the macro makes of its word, which wait `waits` times for a file the first time
// they run, and the objects they show.
struct WaitKind {
    const char* name;
    int waits;
    const char* rewrite;
    std::size_t shown;
};

const WaitKind kWaitKinds[] = {
    {"OneFile", 1, "bg0 a a.png | datavar r = 1", 1},
    {"TwoFiles", 2, "bg0 a a.png | bg0 b b.png | datavar r = 1", 2},
    {"ThreeFiles", 3, "bg0 a a.png | bg0 b b.png | bg0 c c.png | datavar r = 1", 3},
    // An animation asks for its pictures one at a time: its command waits twice.
    {"Animation", 2, "animation run 1 a.png 100 b.png 100 | datavar r = 1", 0},
};

// The objects the commands make, each showing the picture of its name.
constexpr const char* kShown[] = {"a", "b", "c"};

// The script of `place` and `kind` with the macro defined on the line before the place or
// earlier on its line (`sameLine`), or its twin: the rewrite written out by hand, no macro.
std::string WaitScriptOf(const WaitPlace& place, const WaitKind& kind, bool sameLine, bool twin) {
    const std::string rewrite = kind.rewrite;
    const std::string macro = "macro \"^waits\" \"" + rewrite + "\"";
    const std::string word = !twin ? "waits" : place.quoted ? "\"" + rewrite + "\"" : rewrite;
    const std::string lines = Replaced(place.lines, '%', word);
    if (sameLine) return std::string(kHead) + kNoMacro + "\n" + (twin ? kNoDefinition : macro) + " | " + lines + "\n";
    return std::string(kHead) + (twin ? kNoMacro : macro) + "\n" + lines + "\n";
}

class LineWaitScriptTest : public LineMacroScriptTest {
protected:
    // What a script that waited for files left: its variables and the log entries that tell of
    // a fault, the objects it made and whether it defined the animation.
    struct Ended {
        Outcome left;
        std::vector<std::wstring> shown;
        bool animated = false;
        bool operator==(const Ended&) const = default;
        friend void PrintTo(const Ended& ended, std::ostream* os) {
            *os << "r " << testing::PrintToString(ended.left.r) << ", q " << testing::PrintToString(ended.left.q)
                << ", shown " << testing::PrintToString(ended.shown) << ", animated " << ended.animated
                << ", faults " << testing::PrintToString(ended.left.faults);
        }
    };

    // Starts `script` with its pictures read before (`cached`: no line waits for them), or
    // read when a line asks for them.
    void StartWaiting(const std::string& script, bool cached) {
        runner.reset();
        for (const char* name : kShown) {
            project.Write(std::string("Data/Images/") + name + ".png",
                          Png8(4, 4, 4, std::vector<std::uint8_t>(64, 200)));
        }
        Runner();
        for (const char* name : kShown) {
            if (!cached) continue;
            CStreamLoadMgr::GetInstance().get_stream(NFilepath(L"Images/" + NHelper::utf8ToWide(name) + L".png"),
                                                     StreamLifetime::persistent, StreamDirectory::data);
        }
        // A save names its date.
        runner->SetVar(L"vn_save_time_format", VNVar(tstring(L"saved"), VNVarRange::SYSTEM));
        StartMain(script);
    }

    Ended Played(const std::string& script, bool cached) {
        StartWaiting(script, cached);
        runner->RunUntilIdle();
        return WhatIsLeft();
    }

    // Played to the line's wait for its `wait`th file, saved there, and the slot loaded. A file
    // asked for in a frame is read at its end: the line waits one frame for each.
    Ended LoadedAtWait(const std::string& script, int wait) {
        StartWaiting(script, false);
        int waits = 0;
        for (int frame = 0; frame < 200 && waits < wait; ++frame) {
            runner->StepFrames(1);
            if (runner->MainParser().getParserState() == ParserState::WAIT_THREADED_RESOURCE_FETCH) ++waits;
        }
        EXPECT_EQ(waits, wait) << "the line waits for each file";
        EXPECT_TRUE(CGameStateMgr::GetInstance().saveSaveData(CGameStateMgr::SlotPath(1), {}));
        EXPECT_TRUE(CGameStateMgr::GetInstance().loadSaveData(CGameStateMgr::SlotPath(1)));
        runner->RunUntilIdle();
        return WhatIsLeft();
    }

    Ended WhatIsLeft() {
        Ended ended{Left(), {}, Sys().animResCache.getCurVal(true).contains(L"run")};
        for (const char* name : kShown) {
            if (getObjWithName(NHelper::utf8ToWide(name))) ended.shown.push_back(NHelper::utf8ToWide(name));
        }
        return ended;
    }
};

class LineWaitPlacesTest : public LineWaitScriptTest, public testing::WithParamInterface<WaitPlace> {};

// Each script waits for its files and goes on where it waited, also once a game saved at each
// wait is loaded: it leaves what its twin leaves when the twin's files were read before.
TEST_P(LineWaitPlacesTest, EveryKindOfWaitLeavesWhatItsTwinLeaves) {
    const WaitPlace& place = GetParam();
    for (const WaitKind& kind : kWaitKinds) {
        for (const bool sameLine : {false, true}) {
            // An elseif or else line on the line of a macro's definition would follow no if.
            if (sameLine && place.lines.find('\n') != std::string::npos) continue;
            SCOPED_TRACE(std::string(kind.name) + (sameLine ? ", the macro on the line" : ", the macro before"));
            const std::string twin = WaitScriptOf(place, kind, sameLine, true);
            const std::string script = WaitScriptOf(place, kind, sameLine, false);
            const Ended read = Played(twin, true);
            // The twin ran the whole rewrite: a row that runs nothing shows nothing.
            EXPECT_EQ(read.left.r, L"1") << twin;
            EXPECT_EQ(read.shown.size(), kind.shown) << twin;
            EXPECT_EQ(read.animated, kind.shown == 0) << twin;
            EXPECT_EQ(Played(twin, false), read) << twin;
            EXPECT_EQ(Played(script, false), read) << script;
            for (int wait = 1; wait <= kind.waits; ++wait) {
                EXPECT_EQ(LoadedAtWait(script, wait), read) << script << "\nloaded at wait " << wait;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LineWaitPlacesTest, testing::ValuesIn(kWaitPlaces),
                         [](const testing::TestParamInfo<WaitPlace>& info) { return std::string(info.param.name); });

using MacroReferenceTest = LineMacroScriptTest;

// The scripts the reference's `macro` entry says set `r` to 5, played as it shows them.
TEST_F(MacroReferenceTest, TheEntrysScriptsSetRToFive) {
    const std::string entry = ReferenceEntry("macro");
    const std::string label = "Each of these scripts sets `r` to 5:\n";
    std::size_t at = entry.find(label);
    ASSERT_NE(at, std::string::npos) << "the entry shows no scripts";
    at += label.size();
    int scripts = 0;
    constexpr std::string_view kFence = "\n```\n";
    for (std::size_t open; (open = entry.find(kFence, at)) == at; ++scripts) {
        const std::size_t start = open + kFence.size();
        const std::size_t close = entry.find("```\n", start);
        ASSERT_NE(close, std::string::npos);
        ExpectRIsFive(entry.substr(start, close - start));
        at = close + 4;
    }
    EXPECT_EQ(scripts, 3);
}

// The guide's script of a macro defined on the line of the commands it rewrites.
TEST_F(MacroReferenceTest, TheGuidesMacroBeforeCommandsOnItsLineSetsRToFive) {
    const std::vector<CodeBlock> blocks = CodeBlocks(GuideSection("## Scripts"));
    const auto found = std::ranges::find_if(blocks, [](const CodeBlock& block) {
        return block.text.find("macro \"hp\" \"player_hp\" | ") != std::string::npos;
    });
    ASSERT_NE(found, blocks.end()) << "the guide shows no such script";
    ExpectRIsFive(found->text);
}

}  // namespace
}  // namespace tdl::test
