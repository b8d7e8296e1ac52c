/*
 * These tests hold the built command table to fixed counts and show which command takes a given
 * script line. The fixture creates the manager singleton, builds the table into its maps and
 * destroys it again, so no test sees another's changes. The table tests read the maps directly.
 * The line tests first swap the commands in the maps for probes with the same names and bounds,
 * then send text through ParseInfo and ExecuteParseInfo, so the real lookup decides. Building must
 * come before any use of the maps or of Commands().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "88.Managers/CommandMgr/CommandHelper.h"
#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "89.Misc/HelperUtf8.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

class CommandTableTest : public testing::Test {
protected:
    // BuildCommandTable is called on the instance that Create returns. A derived fixture's
    // constructor runs after this one and so already finds the maps filled.
    CommandTableTest() { CCommandMgr::Create().BuildCommandTable(); }
    ~CommandTableTest() override { CCommandMgr::Destroy(); }

    CCommandMgr& Mgr() { return CCommandMgr::GetInstance(); }
    CCommandMgr::Data& Data() { return Mgr()._data; }
};

TEST_F(CommandTableTest, HoldsEveryCommandOnceWithThePartsCounts) {
    EXPECT_EQ(Data().commandMap.size(), static_cast<std::size_t>(CommandTable::kCommandCount));
    int suffix0 = 0, suffix2 = 0, prefix = 0;
    for (const auto& [name, command] : Data().commandMap) {
        EXPECT_EQ(name, command->_english_name);
        EXPECT_TRUE(command->_execfunc) << "handler missing: " << std::string(name.begin(), name.end());
        // The word-map test below relies on this limit: it reads only _suffixes[0].
        EXPECT_LE(command->_suffixes.size(), 1u);
        for (const auto& suffix : command->_suffixes) {
            // The comparison yields 0 or 1, so the sum counts the commands that carry this suffix.
            suffix0 += suffix == L"0";
            suffix2 += suffix == L"2";
        }
        prefix += command->_is_prefix == 1;
    }
    EXPECT_EQ(suffix0, 25);
    EXPECT_EQ(suffix2, 26);
    EXPECT_EQ(prefix, 3);
    EXPECT_EQ(Data().prefixCommandMap.size(), 3u);
    // Prefix commands are matched by the start of a line, not by its whole first word, so their
    // names must be missing from the word map.
    for (const wchar_t* name : {L"/*", L"\"", L"-\""}) {
        EXPECT_EQ(Data().prefixCommandMap.count(name), 1u);
        EXPECT_EQ(Data().commandTokenMap.count(name), 0u);
    }
}

TEST_F(CommandTableTest, WithEnglishNamesOnlyTheWordMapHoldsNamesAndSuffixedNames) {
    // The non-prefix commands, each under its name, and 51 under their name with a suffix.
    EXPECT_EQ(Data().commandTokenMap.size(), static_cast<std::size_t>(CommandTable::kCommandCount - 3) + 25u + 26u);
    // The size alone would not notice a wrong key, so each key is also tied to its command. A
    // command "bg" with suffix "0" may stand under "bg" and "bg0" and nothing else. The test for
    // one suffix comes first because _suffixes[0] must not be read on an empty list.
    for (const auto& [text, command] : Data().commandTokenMap) {
        EXPECT_TRUE(text == command->_english_name ||
                    (command->_suffixes.size() == 1 && text == command->_english_name + command->_suffixes[0]));
    }
}

TEST_F(CommandTableTest, MembersReadByNameElsewhereAreFilled) {
    CommandTable& table = *Mgr().Commands();
    // Pairs the address of a table member with the English name it must hold.
    const std::pair<const std::shared_ptr<NCommand>*, const wchar_t*> members[] = {
        {&table.bookmark, L"bookmark"},
        {&table.blockCommentStart, L"/*"},
        {&table.line, L"\""},
        {&table.lineCont, L"-\""},
        {&table.macro, L"macro"},
        {&table.lua, L"lua"},
        {&table.vif, L"if"},
        {&table.elseif, L"elseif"},
        {&table.velse, L"else"},
        {&table.fadeout, L"fadeout"},
        {&table.voice, L"voice"},
        {&table.textureCreateRect, L"textureCreateRect"},
        {&table.blockOpen, L"{"},
        {&table.blockClose, L"}"},
        {&table.endGame, L"endGame"},
    };
    for (const auto& [member, name] : members) {
        // Stops the test on an empty member, since the next line dereferences it.
        ASSERT_NE(*member, nullptr);
        EXPECT_EQ((*member)->_english_name, name);
        // Compares the pointers, not the contents: the member and the map must share one command
        // object.
        EXPECT_EQ(Data().commandMap.at(name), *member);
    }
}

// The name becomes part of the generated test's name, so it must be unique and made of letters and
// digits.
struct LineCase {
    const char* name;
    std::wstring line;
    const wchar_t* command;  // English name of the command that takes it; null for none
};

// The bounds count the command word as a token: "state loop idle" has three tokens and is taken,
// while "state loop" with two and "state loop idle x" with four are refused. A suffix is good only
// for commands registered with it, so "bg0" reaches bg but "bg2" reaches nothing.
const LineCase kLineCases[] = {
    {"Bg0IsBg", L"bg0 name image.png 10", L"bg"},
    {"Bg2IsNoCommand", L"bg2 name image.png 10", nullptr},
    {"Move2IsMove", L"move2 name 10 20 1000", L"move"},
    {"EraseVars2IsEraseVars", L"eraseVars2 a.*", L"eraseVars"},
    {"Zoom0IsNoCommand", L"zoom0 name 2", nullptr},
    {"ScriptFinAlone", L"script_fin", L"script_fin"},
    {"ScriptFinWithArgumentRefused", L"script_fin x", nullptr},
    {"StateExactlyThree", L"state loop idle", L"state"},
    {"StateTwoRefused", L"state loop", nullptr},
    {"StateFourRefused", L"state loop idle x", nullptr},
    {"ParticleMakerExactlyNine", L"particleMaker a b c d e f g h", L"particleMaker"},
    {"ParticleMakerTenRefused", L"particleMaker a b c d e f g h i", nullptr},
    {"SkyExactlySeven", L"sky a b c d e f", L"sky"},
    {"SkyEightRefused", L"sky a b c d e f g", nullptr},
    {"WalkAreaCGExactlyEight", L"walkAreaCG a b c d e f g", L"walkAreaCG"},
    {"WalkAreaCGSevenRefused", L"walkAreaCG a b c d e f", nullptr},
    {"OpenBraceAnyCount", L"{ a b c d e f g h i j k", L"{"},
    {"CloseBraceAlone", L"}", L"}"},
    {"QuotedTextIsLine", L"\"Hello, said she.\" more words", L"\""},
    {"HyphenQuoteIsLineCont", L"-\"and went on", L"-\""},
    {"BlockCommentGlued", L"/*comment starts", L"/*"},
    {"BlockCommentAlone", L"/*", L"/*"},
    {"ClearRange", L"clear a", L"clear"},
    {"ClearAboveRange", L"clear a b", nullptr},
    {"UnknownWord", L"nosuchcommand a", nullptr},
};

class CommandTableLineTest : public CommandTableTest, public testing::WithParamInterface<LineCase> {
protected:
    // Every command keeps its names, suffixes and bounds but its handler only notes the
    // command's English name, so the dispatch itself shows which command takes a line.
    CommandTableLineTest() {
        // Keyed by the original command's address, because one command can stand in several maps
        // and under several names. All those entries must end up at the same probe.
        std::unordered_map<const NCommand*, std::shared_ptr<NCommand>> probes;
        for (const auto& [name, command] : Data().commandMap) {
            // The name is copied into the handler, while `this` is kept as a pointer. That works
            // because the probes live in the manager, which the base fixture destroys in its
            // destructor.
            const auto probe = [this, english = command->_english_name](const ParseInfo&) {
                ran.push_back(english);
                return CommandResult::success;
            };
            probes[command.get()] = std::make_shared<NCommand>(command->_english_name, probe, command->_suffixes,
                                                               command->_min, command->_max, command->_is_prefix);
        }
        // The keys stay as they are and just the commands behind them change. The lookup with at()
        // throws if a map holds a command that commandMap lacks.
        for (auto* map : {&Data().commandMap, &Data().commandTokenMap, &Data().prefixCommandMap}) {
            for (auto& [text, command] : *map) command = probes.at(command.get());
        }
    }

    std::vector<std::wstring> ran;
};

TEST_P(CommandTableLineTest, TheLineIsTakenByItsCommandOnly) {
    const LineCase& c = GetParam();
    test::LogCapture capture;
    ParseInfo info(c.line);
    const CommandResult result = ExecuteParseInfo(info);
    if (c.command == nullptr) {
        EXPECT_TRUE(ran.empty()) << "taken by " << testing::PrintToString(ran);
        EXPECT_EQ(result, CommandResult::unmatched_line);
        // The expected text uses info.line, the line as ParseInfo holds it, rather than the case's
        // input.
        EXPECT_EQ(capture.ErrorChannel(), "unmatched line: '" + NHelper::wideToUtf8(info.line) + "'\n");
    } else {
        // Comparing the whole list also fails if a second command ran or the same one ran twice.
        EXPECT_EQ(ran, std::vector<std::wstring>{c.command});
        EXPECT_EQ(result, CommandResult::success);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandTableLineTest, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& test) { return test.param.name; });

TEST_F(CommandTableTest, EveryHandlerIsThePlaceholderUntilItsSubsystemArrives) {
    test::LogCapture capture;
    ParseInfo info;
    info.line = L"bg0 name image.png";
    // The tokens are filled in by hand because the command is called directly, past the dispatch.
    // The message then names "bg", not the typed word "bg0".
    info.tokens = {L"bg0", L"name", L"image.png"};
    EXPECT_EQ(Mgr().Commands()->bg->try_ExecuteCommand(info), std::make_pair(true, CommandResult::not_implemented));
    EXPECT_EQ(capture.ErrorChannel(), "Command: bg is not_implemented.\n");
}

// Uses no fixture, as it needs a manager whose table has not been built.
TEST(CommandTableWithoutManager, TableAccessBeforeInitFailsItsCheck) {
    test::LogCapture capture;
    CCommandMgr::Create();
    EXPECT_EQ(CCommandMgr::GetInstance().Commands(), nullptr);
    EXPECT_NE(capture.DebuggerText().find(L"FAILED CHECK: _commands \n"), std::wstring::npos);
    // Destroyed while the capture is still alive, so that the closing message can be read from it.
    CCommandMgr::Destroy();
    EXPECT_EQ(capture.DebugChannel(), "[~CCommandMgr] DESTRUCTION COMPLETE\n");
}

}  // namespace
}  // namespace tdl
