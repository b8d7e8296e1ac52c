#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/xchar.h>

#include "88.Managers/GameStateMgr/GameStateMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/HelperXmlParse.h"
#include "89.Misc/SaveSignature.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/StartupError.h"
#include "support/EngineRun.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

// Input nested or grown far past anything a game holds, each a past crash or an abort for
// want of memory: every one is refused with one log line, and the engine goes on.
namespace tdl {
namespace {

using testing::Contains;

constexpr std::size_t kDeepest = NHelperXML::kMaxElementDepth;

// Every deep file is one line of ASCII, so a byte's column is the byte plus one.
std::wstring At(std::size_t byte) { return fmt::format(L"(at line 1, column {}, byte {})", byte + 1, byte); }

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A file's text with an element chain in it, and the byte where the first element past the
// bound opens.
struct DeepFile {
    std::string text;
    std::size_t tooDeep = 0;
};

// `before`, then 100,000 elements each inside the one before, then `after`; the chain's
// first element stands at depth `first`.
DeepFile ElementChain(const std::string& before, std::size_t first, const std::string& after) {
    constexpr std::size_t kDepth = 100'000;
    return {before + Repeated("<d>", kDepth) + Repeated("</d>", kDepth) + after,
            before.size() + 3 * (kDeepest + 1 - first)};
}

// `before`, then a list value holding a list 30,000 deep, then `after`: the save's own way of
// nesting, read back by a reader that recurses once a level. The value stands at depth `first`.
DeepFile ListChain(const std::string& before, std::size_t first, const std::string& after) {
    constexpr std::size_t kLists = 30'000;
    const std::string open = R"(<value type="9"><list_content>)";
    const std::size_t pastBound = kDeepest + 1 - first;  // counted from the first value, 0
    return {
        before + Repeated(open, kLists) + R"(<value type="4"/>)" + Repeated("</list_content></value>", kLists) + after,
        before.size() + open.size() * (pastBound / 2) + (pastBound % 2 == 1 ? 16 : 0)};
}

std::string SettingsBefore() {
    return R"(<?xml version="1.0"?><Vantrelle><Settings lang="eng" CommandFile="commands.xml" )"
           R"(InitialScript="main.txt" Width="64" Height="48"/><GameSettings>)";
}

std::string Slot() {
    std::string before;
    for (const char* element : CGameStateMgr::kSaveElements) {
        if (std::string(element) != "SysVars") before += "<" + std::string(element) + "/>";
    }
    before += R"(<SysVars><Variables><vnvar name="v" range="0" created_at="">)";
    return before;
}

// How a case reaches its input.
enum class Stage : std::uint8_t {
    start,     // the engine starts on the project
    loadSlot,  // a game in play loads slot 1
    play,      // the main parser reads the script
};

struct BoundCase {
    const char* name;
    Stage stage;
    // The project file, or the save file (stored scrambled, as the engine stores it), or
    // the script's first line.
    std::string file;
    std::string content;
    std::wstring line;
    bool starts = true;  // Stage::start: whether the engine starts
    // How often the line is logged: once for each run of the script line that meets it.
    std::size_t times = 1;
};

std::vector<BoundCase> Cases() {
    std::vector<BoundCase> cases;
    {
        const DeepFile settings = ElementChain(SettingsBefore(), 3, "</GameSettings></Vantrelle>");
        cases.push_back(
            {"DeepSettingsXml", Stage::start, "Config/settings.xml", settings.text,
             L"Config/settings.xml is not valid XML: elements nested deeper than 2048 levels " + At(settings.tooDeep),
             false});
    }
    {
        const DeepFile commands = ElementChain(
            R"(<ScriptStrings><Keywords><Types><Type name="all"/><Type name="camera"/><Type name="backlog"/>)"
            R"(</Types></Keywords><Commands>)",
            3, "</Commands></ScriptStrings>");
        cases.push_back(
            {"DeepCommandFile", Stage::start, "Config/commands.xml", commands.text,
             L"Config/commands.xml is not valid XML: elements nested deeper than 2048 levels " + At(commands.tooDeep),
             false});
    }
    {
        const DeepFile slot = ListChain(Slot(), 4, "</vnvar></Variables></SysVars>");
        cases.push_back({"DeepSlot", Stage::loadSlot, "SaveData/saveslot1.mcdat", slot.text,
                         L"'/savedata/saveslot1.xml' is not valid XML: elements nested deeper than 2048 levels " +
                             At(slot.tooDeep)});
    }
    {
        const DeepFile global =
            ListChain(R"(<GlobalVars><vnvar name="g" range="3" created_at="">)", 3, "</vnvar></GlobalVars>");
        cases.push_back({"DeepGlobalFile", Stage::start, "SaveData/global0.mcdat", global.text,
                         L"'/savedata/global0.xml' is not valid XML: elements nested deeper than 2048 levels " +
                             At(global.tooDeep)});
    }
    // 8,000 conditions asked for memory growing with the square of the depth, 7.9 GB.
    cases.push_back({"NestedIfLine", Stage::play, "bomb.txt", Repeated("if true ", 8'000) + "SystemLog \"x\"",
                     L"conditions nested deeper than 16 on one line ('/scripts/bomb.txt' line 1): the rest of the "
                     L"line is not run"});
    {
        const std::string expression = Repeated("(", 30'000) + "1" + Repeated(")", 30'000);
        cases.push_back({"NestedParentheses", Stage::play, "bomb.txt", "var x = " + expression,
                         L"invalid calc expression: " + NHelper::utf8ToWide(expression) +
                             L" \nerror info: \nnested deeper than 256 levels"});
    }
    {
        // The variable's value is what follows the "=", its blank included.
        const std::string expression = Repeated("l[", 20'000) + "0" + Repeated("]", 20'000);
        cases.push_back({"NestedIndexes", Stage::play, "bomb.txt", "var x = " + expression,
                         L"invalid calc expression: " + NHelper::utf8ToWide(expression) +
                             L" \nerror info: \nnested deeper than 256 levels"});
    }
    {
        // The assignment works out its right side itself, whole.
        const std::string expression = Repeated("f(", 20'000) + "1" + Repeated(")", 20'000);
        cases.push_back({"NestedCalls", Stage::play, "bomb.txt", "var x = " + expression,
                         L"invalid calc expression: " + NHelper::utf8ToWide(expression) +
                             L" \nerror info: \nnested deeper than 256 levels"});
    }
    {
        // Each "q" became the rest of the line: about 1.8e9 characters.
        const std::string logged = "SystemLog \"" + std::string(60'000, 'q') + "\"";
        cases.push_back({"MacroResultBomb", Stage::play, "bomb.txt", "macro \"q\" \"$'\"\n" + logged,
                         L"macro result longer than its text by more than 65536 characters: src:q, dest:$' on "
                         L"'SystemLog \"" +
                             std::wstring(189, L'q') + L"...' (60012 characters); the text is left as it was"});
    }
    {
        // Each link of the chain starts a line, which the anchored macro lengthens by 30,002
        // characters: the links share the line's bound, and the third link is left as written.
        const std::string growth(30'000, 'x');
        cases.push_back({"MacroResultOverTheLinksOfAChain", Stage::play, "bomb.txt",
                         "macro \"^if grow \" \"if false " + growth +
                             " \"\nif grow SystemLog 1 else if grow SystemLog 2 else if grow SystemLog 3",
                         L"macro result longer than its text by more than 65536 characters: src:^if grow , dest:if "
                         L"false " +
                             NHelper::utf8ToWide(growth) + L"  on 'if grow SystemLog 3'; the text is left as it was"});
    }
    {
        // The string macros rewrite a text before anything else is asked of it; the line is
        // read again once the font's background read has ended (and found nothing), and its
        // refusal is said once for the line.
        const std::string text = "text t 0 0 0 none.ttf 10 \"" + std::string(60'000, 'q') + "\"";
        cases.push_back({"StringMacroResultBomb", Stage::play, "bomb.txt", "stringMacro \"q\" \"$'\"\n" + text,
                         L"macro result longer than its text by more than 65536 characters: src:q, dest:$' on '" +
                             std::wstring(200, L'q') + L"...' (60000 characters); the text is left as it was"});
    }
    {
        // Each pass put the value inside itself 400 levels down, until a copy of a value some
        // 43,700 levels deep overflowed the stack.
        const std::string path = Repeated("[\"a\"]", 400);
        cases.push_back({"ValueInsideItself", Stage::play, "bomb.txt",
                         "var x = tdCreateVarHashMap()\nvar n = 0\nbookmark chain\nvar x[\"a\"] = x\nvar n = n + 1\n"
                         "if (n < 500) jump chain\nbookmark grow\nvar x" +
                             path + " = x\nvar n = n + 1\nif (n < 610) jump grow",
                         L"[ExecuteVarSet] x" + NHelper::utf8ToWide(path) +
                             L": value nested deeper than 681 levels; the variable is left as it was",
                         true, 110});
    }
    // Doubled 40 times, the string asked for 6 GB.
    cases.push_back({"StringDoubled", Stage::play, "bomb.txt",
                     "var s = \"ab\"\nvar n = 0\nbookmark twice\nvar s = s + s\nvar n = n + 1\nif (n < 40) jump twice",
                     L"invalid calc expression: s + s \nerror info: \nstring longer than 8388608 characters", true,
                     18});
    {
        // A string of 2 Mi characters, 5,000 times in one text: 40 GB.
        constexpr std::size_t kGroups = 5'000;
        const std::wstring text = NHelper::utf8ToWide(Repeated("{{s}}", kGroups));
        cases.push_back({"ValuesInOneText", Stage::play, "bomb.txt",
                         "var s = \"ab\"\nvar n = 0\nbookmark twice\nvar s = s + s\nvar n = n + 1\n"
                         "if (n < 20) jump twice\nSystemLog \"" +
                             Repeated("{{s}}", kGroups) + "\"",
                         fmt::format(L"{{{{...}}}} values longer than their text by more than 8388608 characters on "
                                     L"'{}...' ({} characters); the text is left as it was",
                                     text.substr(0, 200), text.size())});
    }
    return cases;
}

void PrintTo(const BoundCase& c, std::ostream* out) { *out << c.name; }

class NestingBounds : public testing::TestWithParam<BoundCase> {
protected:
    // As the engine stores a save file: signed here (so that its reader goes on to parse it),
    // then scrambled.
    void WriteStored(const std::string& name, std::string plain) const {
        SaveSignature::Sign(plain,
                            name.find("global") != std::string::npos ? SaveFileKind::global : SaveFileKind::slot);
        NEncrypt::EncryptText(plain, -1);
        project.Write(name, plain, test::TempProject::Where::write);
    }

    test::TempProject project;
};

TEST_P(NestingBounds, IsRefusedWithOneLogLineAndTheEngineGoesOn) {
    const BoundCase& c = GetParam();
    switch (c.stage) {
        case Stage::start: {
            test::EngineRun::WriteGame(project, "main.txt", "var after = 1\n");
            if (c.file.starts_with("SaveData/")) {
                WriteStored(c.file, c.content);
            } else {
                project.Write(c.file, c.content);
            }
            test::EngineRun engine(project);
            EXPECT_EQ(engine.Init(), c.starts);
            // A start-up that stops says why in its one sentence.
            if (c.starts) {
                EXPECT_THAT(engine.Log(), Contains(c.line).Times(c.times));
            } else {
                EXPECT_EQ(StartupError::Take(), c.line);
            }
            break;
        }
        case Stage::loadSlot: {
            test::ScriptRunner runner(project);
            project.Write("Data/Scripts/story.txt", "var before = 1\nwait 100000\n");
            WriteStored(c.file, c.content);
            ASSERT_TRUE(runner.Start(L"story.txt"));
            runner.StepFrames(2);
            // The load is queued, and refused when the frame drains its events.
            std::ignore = CGameStateMgr::GetInstance().loadSaveData(CGameStateMgr::SlotPath(1));
            runner.StepFrames(2);
            EXPECT_THAT(runner.Log(), Contains(c.line).Times(c.times));
            EXPECT_EQ(runner.Var(L"before"), L"1");
            break;
        }
        case Stage::play: {
            test::ScriptRunner runner(project);
            project.Write("Data/Scripts/" + c.file, c.content + "\nvar after = 1\n");
            ASSERT_TRUE(runner.Start(NHelper::utf8ToWide(c.file)));
            runner.RunUntilIdle(20);
            EXPECT_THAT(runner.Log(), Contains(c.line).Times(c.times));
            EXPECT_EQ(runner.Var(L"after"), L"1");
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, NestingBounds, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<BoundCase>& test) { return test.param.name; });

}  // namespace
}  // namespace tdl
