#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "89.Misc/SaveSignature.h"
#include "SaveTestBase.h"
#include "support/ReferenceQuotes.h"
#include "support/SaveFileText.h"
#include "support/ScopedDataHome.h"

// A slot is outside input: players share save files, and a slot holds command lines that run
// when it is loaded. Only a slot this installation signed, as it signed it, is loaded or read;
// every reader of slots takes any other for no slot, and says why.

namespace tdl::test {
namespace {

using R = CommandResult;
using testing::Contains;
using testing::Not;

constexpr const char* kSlotFile = "SaveData/saveslot1.mcdat";
constexpr const wchar_t* kRefusal =
    L"'/savedata/saveslot1.xml' is not loaded: it was not saved by this installation, or was changed since (start "
    L"the player with --trust-save saveslot1.xml to trust it once)";

class SaveSigningTest : public SaveTest {
protected:
    std::string Plain(const std::string& file) const { return ReadSaveText(project, file); }
    void WritePlain(const std::string& file, std::string text) const { WriteSaveText(project, file, std::move(text)); }
    static std::string Unsigned(std::string text) {
        SaveSignature::Strip(text);
        return text;
    }
    std::wstring Var(const std::wstring& name) { return runner->Var(name).value_or(L"missing"); }
};

// The timer's kept command edited into a shell command, as a shared file could hold it: the
// load is refused whichever way the file is not this installation's, the file and the game
// stay as they were, and nothing of it runs. The same text signed here loads and runs it.
TEST_F(SaveSigningTest, ASlotChangedOrSignedElsewhereIsNotLoadedAndNothingOfItRuns) {
    const std::string touched = project.Path("touched", kWrite);
    ASSERT_EQ(Run(L"datavar story = 1"), R::success);
    ASSERT_EQ(Run(L"datavar ticks = 0"), R::success);
    ASSERT_EQ(Run(L"timer t 50 repeat datavar ticks += 1"), R::success);
    ASSERT_EQ(Run(L"save 1"), R::success);
    std::string edited = Plain(kSlotFile);
    const std::string command = "exec_cmd=\"datavar ticks += 1\"";
    ASSERT_NE(edited.find(command), std::string::npos);
    edited.replace(edited.find(command), command.size(),
                   "exec_cmd=\"lua os.execute(&quot;touch " + touched + "&quot;)\"");
    std::string elsewhere;
    {
        const ScopedDataHome other;
        elsewhere = SignedAs(edited, SaveFileKind::slot);
    }
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"ItsTimerCommandChanged", edited},
        {"ItsSignatureTakenAway", Unsigned(edited)},
        {"SignedAsTheGlobalFile", SignedAs(edited, SaveFileKind::global)},
        {"SignedByAnotherInstallation", elsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePlain(kSlotFile, c.text);
        const std::string stored = project.Read(kSlotFile, kWrite);
        ASSERT_EQ(Run(L"datavar story = 2"), R::success);
        Messages();
        EXPECT_EQ(Run(L"load 1"), R::success);
        runner->StepFrames(10);
        const std::vector<std::wstring> log = Messages();
        EXPECT_THAT(log, Contains(kRefusal));
        EXPECT_THAT(log, Contains(L"load failed. slot: '/savedata/saveslot1'"));
        EXPECT_EQ(Core().engineState, EngineState::normal);
        EXPECT_EQ(Var(L"story"), L"2");
        EXPECT_FALSE(std::filesystem::exists(touched));
        EXPECT_TRUE(project.Read(kSlotFile, kWrite) == stored) << "the file was changed";
    }
    WritePlain(kSlotFile, SignedAs(edited, SaveFileKind::slot));
    EXPECT_EQ(Run(L"load 1"), R::success);
    runner->StepFrames(10);
    const std::vector<std::wstring> log = Messages();
    EXPECT_THAT(log, Not(Contains(kRefusal)));
    EXPECT_EQ(Var(L"story"), L"1");
    EXPECT_TRUE(std::filesystem::exists(touched)) << "the loaded timer did not run its command";
}

// Each reader of slots played on the slot signed here, on the same slot unsigned and on no
// slot at all: the unsigned one answers as no slot does, and says why; the signed one is read.
TEST_F(SaveSigningTest, EveryReaderOfSlotsTakesAnUnsignedOneForNone) {
    ASSERT_EQ(Run(L"datavar gold = 3"), R::success);
    ASSERT_EQ(Run(L"save 1 2 2"), R::success);
    ASSERT_EQ(Run(L"save 0 2 2"), R::success);
    const struct {
        const char* name;
        const wchar_t* line;
        const char* file;       // the slot it reads
        const wchar_t* answer;  // the variable that holds its answer
    } readers[] = {
        {"tdSaveExists", L"var r = tdSaveExists(1)", kSlotFile, L"r"},
        {"tdSaveImagePath", L"var r = tdSaveImagePath(1)", kSlotFile, L"r"},
        {"tdSaveInfo", L"var r = tdSaveInfo(1, \"date\")", kSlotFile, L"r"},
        {"tdSaveGetDataVar", L"var r = tdSaveGetDataVar(1, \"gold\")", kSlotFile, L"r"},
        {"tdSaveSetDataVar", L"var r = tdSaveSetDataVar(1, \"gold\", 5)", kSlotFile, L"r"},
        {"load", L"load 1", kSlotFile, L"gold"},
        {"quickLoad", L"quickLoad", "SaveData/saveslot0.mcdat", L"gold"},
    };
    enum class Slot { signed_here, not_signed, none };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const std::string signedText = Plain(reader.file);
        std::vector<std::wstring> log;
        const auto answer = [&](Slot slot) {
            if (slot == Slot::none) {
                project.Remove(reader.file, kWrite);
            } else {
                WritePlain(reader.file, slot == Slot::signed_here ? signedText : Unsigned(signedText));
            }
            Run(L"datavar gold = 9");
            Locals().erase(L"r");
            Messages();
            Run(reader.line);
            runner->StepFrames(1);
            log = Messages();
            return Var(reader.answer);
        };
        const std::wstring none = answer(Slot::none);
        const std::wstring notSigned = answer(Slot::not_signed);
        const std::wstring shown = reader.file == std::string(kSlotFile) ? L"saveslot1" : L"saveslot0";
        EXPECT_THAT(log, Contains(L"'/savedata/" + shown +
                                  L".xml' is not loaded: it was not saved by this installation, or was changed "
                                  L"since (start the player with --trust-save " +
                                  shown + L".xml to trust it once)"));
        EXPECT_EQ(notSigned, none);
        if (reader.line == std::wstring(L"var r = tdSaveSetDataVar(1, \"gold\", 5)")) {
            EXPECT_EQ(Plain(reader.file), Unsigned(signedText)) << "the unsigned slot was written";
        }
        EXPECT_NE(answer(Slot::signed_here), none) << "the signed slot was not read";
        EXPECT_THAT(log, Not(Contains(testing::HasSubstr(L"is not loaded"))));
        WritePlain(reader.file, signedText);
    }
}

// A player deletes a slot the game does not load as any other: savedelete takes a regular
// file, signed or not, with its picture.
TEST_F(SaveSigningTest, SavedeleteRemovesAnUnsignedSlotAsASignedOne) {
    ASSERT_EQ(Run(L"save 1 2 2"), R::success);
    WritePlain(kSlotFile, Unsigned(Plain(kSlotFile)));
    Messages();
    EXPECT_EQ(Run(L"savedelete 1"), R::success);
    EXPECT_FALSE(project.Exists(kSlotFile, kWrite));
    EXPECT_FALSE(project.Exists("SaveData/saveslot1.png", kWrite));
    EXPECT_THAT(Messages(), testing::IsEmpty());
}

// The global file another installation wrote, or one changed since, is read as no global file
// is, and kept as it is: not moved aside, not written over by a save, until deleteglobalinfo
// removes it.
TEST_F(SaveSigningTest, AGlobalFileNotSignedHereIsKeptAsItIsUntilDeleted) {
    constexpr const char* kGlobalFile = "SaveData/global0.mcdat";
    ASSERT_EQ(Run(L"globalvar seen = 1"), R::success);
    ASSERT_TRUE(Game().SaveGlobalInfo(true));
    std::string changed = Plain(kGlobalFile);
    ASSERT_TRUE(SetSavedNumber(changed, "seen", 7));
    WritePlain(kGlobalFile, changed);
    const std::string stored = project.Read(kGlobalFile, kWrite);

    CGameStateMgr::Recreate();
    Messages();
    EXPECT_FALSE(Game().GetGlobalDoc().first_child());
    EXPECT_THAT(Messages(), testing::ElementsAre(L"'/savedata/global0.xml' is not loaded: it was not saved by this "
                                                 L"installation, or was changed since (start the player with "
                                                 L"--trust-save global0.xml to trust it once)"));
    EXPECT_FALSE(Game().SaveGlobalInfo(true));
    EXPECT_EQ(Run(L"save 1"), R::success);
    EXPECT_THAT(Messages(), Contains(L"'/savedata/global0.xml' is kept as it was: it was not saved by this "
                                     L"installation, or was changed since (start the player with --trust-save "
                                     L"global0.xml to trust it once)"));
    EXPECT_TRUE(project.Read(kGlobalFile, kWrite) == stored) << "the global file was written over";
    EXPECT_FALSE(project.Exists("SaveData/global0.mcdat.unreadable", kWrite));

    EXPECT_EQ(Run(L"deleteglobalinfo"), R::success);
    EXPECT_FALSE(project.Exists(kGlobalFile, kWrite));
    EXPECT_TRUE(Game().SaveGlobalInfo(true));
}

// What the guide and the reference quote of the refusals is what the log says: each quote of a
// file not signed here stands in a line that loads of such slots and saves beside such a
// global file gave.
TEST_F(SaveSigningTest, TheDocumentsQuoteTheRefusalsAsTheLogGivesThem) {
    ASSERT_EQ(Run(L"globalvar seen = 1"), R::success);
    std::vector<std::string> lines;
    for (const int slot : {1, 3}) {
        ASSERT_EQ(Run(L"save " + std::to_wstring(slot)), R::success);
        const std::string file = "SaveData/saveslot" + std::to_string(slot) + ".mcdat";
        WritePlain(file, Unsigned(Plain(file)));
        Messages();
        Run(L"load " + std::to_wstring(slot));
        runner->StepFrames(1);
        for (const std::wstring& line : Messages()) lines.push_back(NHelper::wideToUtf8(line));
    }
    WritePlain("SaveData/global0.mcdat", Unsigned(Plain("SaveData/global0.mcdat")));
    CGameStateMgr::Recreate();
    Game().GetGlobalDoc();
    Run(L"save 1");
    for (const std::wstring& line : Messages()) lines.push_back(NHelper::wideToUtf8(line));

    std::size_t quoted = 0;
    for (const char* document : {"docs/authoring.md", "docs/commands.md"}) {
        for (const QuotedMessage& quote : ReadQuotedMessages(std::string(TDL_SOURCE_DIR) + "/" + document)) {
            if (quote.text.find("it was not saved by this installation") == std::string::npos) continue;
            ++quoted;
            const bool logged =
                std::ranges::any_of(lines, [&](const std::string& line) { return QuoteMatchesText(quote.text, line); });
            EXPECT_TRUE(logged) << document << " line " << quote.line << ": \"" << quote.text << "\"";
        }
    }
    EXPECT_GE(quoted, 4u) << "the guide, the save section, load and deleteglobalinfo quote them";
}

}  // namespace
}  // namespace tdl::test
