#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/VNState/SysVars.h"
#include "89.Misc/SaveSignature.h"
#include "support/EngineRun.h"
#include "support/SaveFileText.h"
#include "support/ScopedDataHome.h"
#include "support/TempProject.h"

// What an engine start does for the save files already in SaveData/: the start that makes the
// installation's key signs them as they are (they were saved before there was one), every
// later start leaves a file it did not sign unread, and the player trusts a file once by its
// name (--trust-save), which the start then signs.

namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

constexpr auto kWrite = test::TempProject::Where::write;
constexpr const char* kGlobalFile = "SaveData/global0.mcdat";

class SaveFileTrustTest : public testing::Test {
protected:
    // A game that only waits: what it holds of `seen` comes from the global file.
    void SetUp() override { test::EngineRun::WriteGame(project, "main.txt", "waitClick\n"); }
    // The log of a start, with the names the player trusts once.
    std::vector<std::wstring> Start(const std::vector<std::string>& trusted = {}) {
        engine.reset();
        engine.emplace(project);
        engine->Host().TrustSaveFilesOnce(trusted);
        EXPECT_TRUE(engine->Init());
        engine->StepFrame(16);
        return engine->Log();
    }
    // The global variable, as the game holds it now.
    static std::optional<std::wstring> Seen() {
        const auto& vars = CoreHelper::SysVars().userVars.getCurVal(true);
        const auto found = vars.find(L"seen");
        if (found == vars.end() || !found->second.value) return std::nullopt;
        return found->second.value->GetText();
    }
    // The global file of a run that set `seen` to `value`, as an earlier version wrote it:
    // without a signature.
    void WriteUnsignedGlobalFile(int value) {
        test::EngineRun::WriteGame(project, "main.txt", "globalvar seen = 1\nwaitClick\n");
        Start();
        engine.reset();
        SetUp();
        std::string text = test::ReadSaveText(project, kGlobalFile);
        SaveSignature::Strip(text);
        ASSERT_TRUE(test::SetSavedNumber(text, "seen", value));
        test::WriteSaveText(project, kGlobalFile, text);
    }

    test::TempProject project;
    std::optional<test::EngineRun> engine;
};

TEST_F(SaveFileTrustTest, TheStartThatMakesTheKeySignsTheFilesAlreadyThere) {
    WriteUnsignedGlobalFile(7);
    const test::ScopedDataHome firstInstallation;
    const std::vector<std::wstring> log = Start();
    EXPECT_THAT(log, Contains(L"'/savedata/global0.xml' was saved before this installation had a save key: it is "
                              L"signed now"));
    EXPECT_EQ(Seen(), L"7");
    // The next start has the key: a file it did not sign stays unread.
    engine.reset();
    WriteUnsignedGlobalFile(8);
    EXPECT_THAT(Start(), Not(Contains(HasSubstr(L"it is signed now"))));
    EXPECT_EQ(Seen(), std::nullopt);
}

TEST_F(SaveFileTrustTest, AFileNotSignedHereIsTrustedOnceByItsName) {
    const struct {
        const char* name;
        const char* trusted;
    } cases[] = {
        {"ByItsName", "global0.xml"},
        {"ByItsStoredNameInAnyCase", "Global0.MCDAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteUnsignedGlobalFile(7);
        EXPECT_THAT(Start(), Contains(HasSubstr(L"'/savedata/global0.xml' is not loaded")));
        EXPECT_EQ(Seen(), std::nullopt);
        engine.reset();
        WriteUnsignedGlobalFile(7);
        EXPECT_THAT(Start({c.trusted}), Contains(L"'/savedata/global0.xml' is trusted once, as --trust-save asks: it "
                                                 L"is signed with this installation's save key"));
        EXPECT_EQ(Seen(), L"7");
        // Once: the file is this installation's from now on.
        engine.reset();
        EXPECT_THAT(Start(), Not(Contains(HasSubstr(L"is not loaded"))));
        EXPECT_EQ(Seen(), L"7");
        engine.reset();
    }
}

TEST_F(SaveFileTrustTest, ANameThatIsNoSaveFileOrAFileThatCannotBeSignedIsSaid) {
    project.Write("SaveData/notes.txt", "mine", kWrite);
    ASSERT_EQ(::mkfifo(project.Path("SaveData/saveslot3.mcdat", kWrite).c_str(), 0600), 0);
    const std::vector<std::wstring> log =
        Start({"notes.txt", "../global0.xml", "saveslot9.xml", "saveslot3.xml", ".xml"});
    EXPECT_THAT(log, Contains(L"--trust-save notes.txt: that is no save file's name in SaveData/ (such as "
                              L"saveslot1.xml or global0.xml)"));
    EXPECT_THAT(log, Contains(L"--trust-save ../global0.xml: that is no save file's name in SaveData/ (such as "
                              L"saveslot1.xml or global0.xml)"));
    EXPECT_THAT(log, Contains(L"--trust-save .xml: that is no save file's name in SaveData/ (such as "
                              L"saveslot1.xml or global0.xml)"));
    EXPECT_THAT(log, Contains(L"--trust-save saveslot9.xml: '/savedata/saveslot9.xml' cannot be trusted: there is "
                              L"no such file"));
    EXPECT_THAT(log, Contains(L"--trust-save saveslot3.xml: '/savedata/saveslot3.xml' cannot be trusted: it is a "
                              L"named pipe, not a file"));
    EXPECT_EQ(project.Read("SaveData/notes.txt", kWrite), "mine");
    struct stat info {};
    ASSERT_EQ(::lstat(project.Path("SaveData/saveslot3.mcdat", kWrite).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace tdl
