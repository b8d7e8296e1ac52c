/*
 * These tests register single commands through createCommand and check how a command matches
 * tokens, keeps its names in the manager's maps and reports its handler's result. The fixture
 * supplies a manager without a built table, so the maps hold just what a test registers and exact
 * sizes can be expected. Renaming a command adds names to it and to the word map. Running it goes
 * from the match through the handler to a log message chosen by the result. The log capture is a
 * member of the fixture and so sees the failed checks as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/Commands/Command.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

using R = CommandResult;
using Tokens = std::vector<std::wstring>;

// tokenCount includes the command word: 3 gives the word, "arg1" and "arg2", 1 gives the word
// alone and 0 an empty list.
Tokens WordAndArgs(const std::wstring& word, int tokenCount) {
    Tokens tokens;
    if (tokenCount > 0) tokens.push_back(word);
    for (int i = 1; i < tokenCount; ++i) tokens.push_back(L"arg" + std::to_wstring(i));
    return tokens;
}

// The default handler for tests that look at names and matching and never at a result.
CommandResult Succeed(const ParseInfo&) { return CommandResult::success; }

// Commands registered the way the table registers them, with a manager to hold their names.
class CommandTest : public testing::Test {
protected:
    CommandTest() { CCommandMgr::Create(); }
    ~CommandTest() override { CCommandMgr::Destroy(); }

    // createCommand hands the command back through its first parameter, which stays null when
    // registration fails.
    std::shared_ptr<NCommand> Register(const std::wstring& name, std::vector<std::wstring> suffixes, int min, int max,
                                       int prefix, NCommand::Handler handler = Succeed) {
        std::shared_ptr<NCommand> member;
        createCommand(member, name, std::move(handler), suffixes, min, max, prefix);
        return member;
    }

    CCommandMgr::Data& Data() { return CCommandMgr::GetInstance()._data; }
    // Members are constructed before the constructor's body runs and destroyed after the
    // destructor's body, so the capture covers the manager's whole life.
    test::LogCapture _capture;
};

struct BoundsCase {
    const char* name;
    int min;
    int max;
    int tokenCount;
    bool matches;
};

// Bounds count tokens, the command word among them. A max of 0 means exactly min, a max of -1
// means no upper limit, and a min of -1 switches the count test off. With 2 and 3, lists of two
// and three tokens match and one of four does not. An empty list has no command word, so it is
// refused even with the count test off.
const BoundsCase kBoundsCases[] = {
    {"MaxZeroMeansExactlyMin", 2, 0, 2, true},
    {"MaxZeroRefusesFewer", 2, 0, 1, false},
    {"MaxZeroRefusesMore", 2, 0, 3, false},
    {"NoUpperLimitTakesOne", 1, -1, 1, true},
    {"NoUpperLimitTakesMany", 1, -1, 12, true},
    {"RangeLow", 2, 3, 2, true},
    {"RangeHigh", 2, 3, 3, true},
    {"AboveRange", 2, 3, 4, false},
    {"CountTestOffTakesOne", -1, 0, 1, true},
    {"CountTestOffTakesMany", -1, 0, 30, true},
    {"EmptyListNeverMatchesWithCountOff", -1, 0, 0, false},
    {"EmptyListNeverMatches", 1, -1, 0, false},
};

class CommandBoundsTest : public CommandTest, public testing::WithParamInterface<BoundsCase> {};

TEST_P(CommandBoundsTest, CountIsTestedAgainstTheBounds) {
    const BoundsCase& c = GetParam();
    const auto command = Register(L"cmd", {}, c.min, c.max, 0);
    EXPECT_EQ(command->checkCommandMatch(WordAndArgs(L"cmd", c.tokenCount)), c.matches);
    // A fitting count must not be enough when the word is another one. With no tokens there is no
    // word to vary, and the check above has already covered the empty list.
    if (c.tokenCount > 0) {
        EXPECT_FALSE(command->checkCommandMatch(WordAndArgs(L"other", c.tokenCount)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandBoundsTest, testing::ValuesIn(kBoundsCases),
                         [](const testing::TestParamInfo<BoundsCase>& test) { return test.param.name; });

TEST_F(CommandTest, MaxOfZeroIsStoredAsMin) {
    // The 0 is replaced by min when the command is stored, so a reader of _max sees 2 here. The -1
    // below is kept as the mark for no limit.
    EXPECT_EQ(Register(L"a", {}, 2, 0, 0)->_max, 2);
    EXPECT_EQ(Register(L"b", {}, 2, -1, 0)->_max, -1);
}

TEST_F(CommandTest, RegistrationEntersEnglishAndSuffixedNames) {
    const auto bg = Register(L"bg", {L"0"}, 3, 7, 0);
    EXPECT_EQ(bg->_accepted_names, (Tokens{L"bg", L"bg0"}));
    EXPECT_EQ(bg->_token_name, L"bg");
    EXPECT_EQ(Data().commandMap.at(L"bg"), bg);
    EXPECT_EQ(Data().commandTokenMap.at(L"bg"), bg);
    EXPECT_EQ(Data().commandTokenMap.at(L"bg0"), bg);
    // Exactly the plain and the suffixed name are entered, both leading to the same object.
    EXPECT_EQ(Data().commandTokenMap.size(), 2u);
    EXPECT_TRUE(Data().prefixCommandMap.empty());
}

TEST_F(CommandTest, RenameAddsLocalisedNamesAliasesAndTheirSuffixedForms) {
    const auto bg = Register(L"bg", {L"0"}, 3, 7, 0);
    // Of the four names given, "bg" is already the English name, "haikei" repeats the main one and
    // the empty one is dropped, which leaves "back" as the only further alias. Three names, each
    // with its "0" form, make the six accepted names.
    bg->Reset_WithCommandTokens(L"haikei", {L"bg", L"haikei", L"back", L""});
    EXPECT_EQ(bg->_token_name, L"haikei");
    EXPECT_EQ(bg->_english_name, L"bg");
    EXPECT_EQ(bg->_accepted_names, (Tokens{L"bg", L"bg0", L"haikei", L"haikei0", L"back", L"back0"}));
    // This set holds the names without their suffixed forms.
    EXPECT_EQ(bg->_names, (std::unordered_set<std::wstring>{L"bg", L"haikei", L"back"}));
    for (const auto& text : bg->_accepted_names) EXPECT_EQ(Data().commandTokenMap.at(text), bg);
    EXPECT_EQ(Data().commandTokenMap.size(), 6u);
}

TEST_F(CommandTest, RenamingAgainLeavesTheOldNameMappedButRefused) {
    const auto bg = Register(L"bg", {}, 1, -1, 0);
    bg->Reset_WithCommandToken(L"first");
    bg->Reset_WithCommandToken(L"second");
    // A rename does not take the earlier name out of the word map, so a lookup still arrives at
    // the command. The command's own match check has to refuse it, as its accepted names now hold
    // just the English and the latest name.
    EXPECT_EQ(Data().commandTokenMap.at(L"first"), bg);
    EXPECT_FALSE(bg->checkCommandMatch({L"first"}));
    EXPECT_TRUE(bg->checkCommandMatch({L"second"}));
    EXPECT_TRUE(bg->checkCommandMatch({L"bg"}));
}

TEST_F(CommandTest, ANameAnotherCommandOwnsIsNotTakenOver) {
    const auto bg = Register(L"bg", {}, 1, -1, 0);
    const auto cg = Register(L"cg", {}, 1, -1, 0);
    cg->Reset_WithCommandToken(L"bg");
    // The first owner keeps the map entry, although cg now lists "bg" among its accepted names.
    // The two can therefore disagree, and a lookup by word follows the map.
    EXPECT_EQ(Data().commandTokenMap.at(L"bg"), bg);
    EXPECT_TRUE(cg->isAcceptedName(L"bg"));
}

TEST_F(CommandTest, PrefixCommandsMatchTheStartAndKeepTheirNamesOutOfTheMap) {
    const auto line = Register(L"\"", {}, -1, 0, 1);
    const auto bg = Register(L"bg", {}, 1, -1, 0);
    line->Reset_WithCommandToken(L"\u300C");
    // A prefix command compares just the start of the text, so the words may follow the mark
    // without a blank. Its English name keeps working after the rename.
    EXPECT_TRUE(line->checkCommandNameMatch(L"\"hello there\""));
    EXPECT_TRUE(line->checkCommandNameMatch(L"\u300Chello"));
    EXPECT_FALSE(line->checkCommandNameMatch(L"x\""));
    EXPECT_EQ(Data().prefixCommandMap.at(L"\""), line);
    EXPECT_EQ(Data().commandTokenMap.count(L"\""), 0u);
    // The name added later is kept out of the word map too, not just the registered one.
    EXPECT_EQ(Data().commandTokenMap.count(L"\u300C"), 0u);
    // An ordinary command needs the whole word: neither a longer nor a shorter one matches.
    EXPECT_FALSE(bg->checkCommandNameMatch(L"bgx"));
    EXPECT_FALSE(bg->checkCommandNameMatch(L"b"));
}

TEST_F(CommandTest, EmptyNewNamesFailTheirChecksAndChangeNothing) {
    const auto bg = Register(L"bg", {L"0"}, 1, -1, 0);
    bg->Reset_WithCommandToken(L"haikei");
    bg->Reset_WithCommandToken(L"");
    // An empty main name rejects the call as a whole, so the alias "x" is not added either.
    bg->Reset_WithCommandTokens(L"", {L"x"});
    EXPECT_EQ(bg->_token_name, L"haikei");
    EXPECT_EQ(bg->_accepted_names, (Tokens{L"bg", L"bg0", L"haikei", L"haikei0"}));
    const std::wstring text = _capture.DebuggerText();
    // The two rename methods check parameters with different names, so each failure has its own
    // text.
    EXPECT_NE(text.find(L"FAILED CHECK: !new_token_name.empty() \n"), std::wstring::npos);
    EXPECT_NE(text.find(L"FAILED CHECK: !main_new_token_name.empty() \n"), std::wstring::npos);
}

TEST_F(CommandTest, RegistrationWithoutAManagerFailsAndLeavesTheMemberEmpty) {
    // Removes the manager that the fixture created, to reach the case where none exists.
    CCommandMgr::Destroy();
    std::shared_ptr<NCommand> member;
    createCommand(member, L"bg", Succeed, {}, 1, -1, 0);
    EXPECT_EQ(member, nullptr);
    EXPECT_NE(_capture.DebuggerText().find(L"FAILED CHECK: CCommandMgr::Exists() \n"), std::wstring::npos);
    // Puts a manager back, so that the fixture's destructor again has one to destroy.
    CCommandMgr::Create();
}

// Both texts are compared with the complete channel, so an empty one means that nothing may be
// logged there.
struct ResultCase {
    const char* name;
    CommandResult result;
    std::string debugChannel;  // information
    std::string errorChannel;  // errors
};

// The messages carry the localised name "haikei", not the English "bg" or the suffixed word that
// was typed. Some results are silent, among them `failed` and `unmatched_line`.
const ResultCase kResultCases[] = {
    {"Success", R::success, "", ""},
    {"NothingExecuted", R::nothing_executed, "", ""},
    {"IfChainClosed", R::chain_closed, "", ""},
    {"Skipped", R::skipped, "", ""},
    {"FailedAssumingHandled", R::failed_assumed_handled, "Command: haikei failed. assuming handled\n", ""},
    {"PlayModeOnly", R::play_mode_only, "Command: haikei only works in play mode.\n", ""},
    {"AppModeOnly", R::app_mode_only, "Command: haikei only works in app mode\n", ""},
    {"ScriptOnly", R::script_only,
     "Command: haikei only works when executed within a script. will fail ex. through key triggers\n", ""},
    {"InvalidSourceParser", R::invalid_source_parser, "",
     "Command: haikei triggered with invalid source_parser_unique_id: 42\n"},
    {"FailedAndReported", R::failed, "", ""},
    {"NotImplemented", R::not_implemented, "", "Command: haikei is not_implemented.\n"},
    {"Deprecated", R::deprecated, "", "Command: haikei is deprecated.\n"},
    {"InvalidTokens", R::invalid_tokens, "", "Command: haikei error. invalid tokens: haikei a  b\n"},
    {"Unmatched", R::unmatched_line, "", ""},
    {"Retry", R::retry, "", ""},
};

class CommandResultTest : public CommandTest, public testing::WithParamInterface<ResultCase> {};

TEST_P(CommandResultTest, RunsTheHandlerAndLogsItsResultsMessage) {
    const ResultCase& c = GetParam();
    int calls = 0;
    // The handler sees the word as typed, suffix included, so it can tell "haikei0" from "haikei".
    // The captures by reference hold because the command runs within this test.
    const auto bg = Register(L"bg", {L"0"}, 1, -1, 0, [&](const ParseInfo& info) {
        ++calls;
        EXPECT_EQ(info.tokens.front(), L"haikei0");
        return c.result;
    });
    bg->Reset_WithCommandToken(L"haikei");
    ParseInfo info;
    // The line differs from the tokens on purpose: it has two blanks and no "0". The
    // invalid-tokens message can so be seen to print the line and not the joined tokens.
    info.line = L"haikei a  b";
    info.tokens = {L"haikei0", L"a", L"b"};
    info.source_parser_unique_id = 42;

    const auto [taken, result] = bg->try_ExecuteCommand(info);
    // The first value tells that the command took the line and stays true for results that report
    // a failure.
    EXPECT_TRUE(taken);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(_capture.DebugChannel(), c.debugChannel);
    EXPECT_EQ(_capture.ErrorChannel(), c.errorChannel);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandResultTest, testing::ValuesIn(kResultCases),
                         [](const testing::TestParamInfo<ResultCase>& test) { return test.param.name; });

TEST_F(CommandTest, ALineOfAnotherCommandOrOutsideTheBoundsIsNotTaken) {
    int calls = 0;
    // A max of 0 makes this exactly one token. The first list below fails on its count of two, the
    // second on its word.
    const auto fin = Register(L"script_fin", {}, 1, 0, 0, [&](const ParseInfo&) {
        ++calls;
        return CommandResult::success;
    });
    ParseInfo info;
    info.tokens = {L"script_fin", L"x"};
    // The second value is `success` even though nothing ran, so a caller must look at the first
    // one before using it.
    EXPECT_EQ(fin->try_ExecuteCommand(info), std::make_pair(false, CommandResult::success));
    info.tokens = {L"bg"};
    EXPECT_EQ(fin->try_ExecuteCommand(info), std::make_pair(false, CommandResult::success));
    EXPECT_EQ(calls, 0);
}

TEST_F(CommandTest, ACommandWithoutHandlerFailsItsCheckAndTakesNothing) {
    // Registration accepts an empty handler; the check fails only when the command is run.
    const auto bg = Register(L"bg", {}, 1, -1, 0, NCommand::Handler());
    ParseInfo info;
    info.tokens = {L"bg"};
    EXPECT_EQ(bg->try_ExecuteCommand(info), std::make_pair(false, CommandResult::success));
    EXPECT_NE(_capture.DebuggerText().find(L"FAILED CHECK: _execfunc \n"), std::wstring::npos);
}

// No parser exists yet, so a line can never have a source parser that could wait for a
// background fetch: the wait is refused as the missing-parser case after the handler ran.
TEST_F(CommandTest, AFetchWaitWithoutItsSourceParserIsRefusedAfterTheHandlerRan) {
    int calls = 0;
    const auto bg = Register(L"bg", {}, 1, -1, 0, [&](const ParseInfo&) {
        ++calls;
        return CommandResult::wait_threaded_fetch;
    });
    ParseInfo info;
    info.tokens = {L"bg"};
    EXPECT_EQ(bg->try_ExecuteCommand(info), std::make_pair(false, CommandResult::success));
    // The handler has run once although the line counts as not taken, so whatever it changed stays
    // changed.
    EXPECT_EQ(calls, 1);
    EXPECT_NE(_capture.DebuggerText().find(L"FAILED CHECK: target_parser \n"), std::wstring::npos);
}

}  // namespace
}  // namespace tdl
