/*
 * Starts an engine on a temporary project with chosen settings and checks what reaches the
 * variables, the core, the log and the settings file written back. Start writes the game, builds
 * the engine and keeps the result of Init; the tests then read memory through Var and the saved
 * file through Written. Tests that need a settings file the helper would not write replace it
 * themselves and build the engine directly.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/VNState/SysVars.h"
#include "88.Managers/ParserMgr/ParserMgr.h"
#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "support/EngineRun.h"
#include "support/TempProject.h"

namespace tdl {
namespace {

using testing::Contains;
using testing::Not;

// Volumes, their on switches and the text timings; a first start must save an element for each of
// them.
constexpr const char* kEleven[] = {
    "vn_sysMasterVolume",   "vn_sysBgmVolume",   "vn_sysSfxVolume",   "vn_sysVoiceVolume",
    "vn_sysMasterVolumeOn", "vn_sysBgmVolumeOn", "vn_sysSfxVolumeOn", "vn_sysVoiceVolumeOn",
    "vn_sysTextSpeed",      "vn_sysAutoSpeed",   "vn_sysAutoWait",
};

// Writes the same number as literal and as number, so the two attributes of the value agree.
std::string NumberVar(const char* name, int number) {
    return fmt::format(R"(<vnvar name="{}" range="4"><value type="4" literal="{}" number="{}"/></vnvar>)", name, number,
                       number);
}

class ProjectSettings : public testing::Test {
protected:
    // settingsExtra holds attributes for the Settings element, gameSettings holds child elements
    // for GameSettings. The result of Init is kept in started instead of being asserted here,
    // because a fatal assertion in a helper ends only the helper; each test has to check it.
    void Start(const std::string& settingsExtra, const std::string& gameSettings,
               RunMode runMode = RunMode::application) {
        test::EngineRun::WriteGame(project, "main.txt", "waitClick\n", settingsExtra, gameSettings);
        engine.emplace(project, runMode);
        started = engine->Init();
    }
    // A missing name makes at throw, which fails the test instead of yielding a default value.
    const VNVar& Var(const wchar_t* name) { return CoreHelper::SysVars().userVars.getCurVal(true).at(name); }
    // The settings file as the start-up wrote it back.
    pugi::xml_node Written() {
        // Reads the copy in the write directory and parses it anew on each call. Loading resets
        // the document, so nodes from an earlier call must not be used afterwards.
        written.load_string(project.Read("Config/settings.xml", test::TempProject::Where::write).c_str());
        return written.child("Vantrelle");
    }

    // Declared before the engine and so destroyed after it: the files stay in place as long as the
    // engine lives.
    test::TempProject project;
    std::optional<test::EngineRun> engine;
    bool started = false;
    pugi::xml_document written;
};

TEST_F(ProjectSettings, AFirstStartWritesEveryKeyAndTheSystemVariablesBack) {
    // Nothing extra is given, so the values below are defaults or come from the basic game that is
    // written for the test.
    Start("", "");
    ASSERT_TRUE(started);
    const pugi::xml_node settings = Written().child("Settings");
    struct Key {
        const char* name;
        const char* value;
    } const keys[] = {
        {"Version", "16.7.1"},
        {"NovelTitle", ""},
        {"sysProjectFolder", ""},
        {"displayFPS", "true"},
        {"displayRAM", "true"},
        {"cap_update_dt_to_fixed_update_dt", "false"},
        {"sysMemoryManagementType", "2"},
        {"memory_auto_release_display_error", "true"},
        {"sysMaxImagePixels", "67108864"},
        {"FixedUpdateMethod", "0"},
        {"copy_dialogue_to_clipboard", "false"},
        {"TextAutoWaitMethodDefault", "2"},
        {"InitialScript", "main.txt"},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        // Needed because pugixml returns an empty string for a missing attribute; without this
        // check the keys expected to be empty would pass even if they were never written.
        ASSERT_TRUE(settings.attribute(key.name));
        EXPECT_STREQ(settings.attribute(key.name).value(), key.value);
    }
    // Parses the file again, which ends the use of the settings node above.
    const pugi::xml_node game = Written().child("GameSettings");
    for (const char* name : kEleven) {
        EXPECT_TRUE(game.find_child_by_attribute("vnvar", "name", name)) << name;
    }
    for (const char* name :
         {"vn_sysTextReadVersion", "vn_sysTextAutoOn", "vn_sysTextSkipOn", "vn_sysTextNormalForce"}) {
        EXPECT_TRUE(game.find_child_by_attribute("vnvar", "name", name)) << name;
    }
    // The variable does exist in memory, as the string check further down shows; it is only kept
    // out of the saved file.
    EXPECT_FALSE(game.find_child_by_attribute("vnvar", "name", "vn_system_name")) << "not a SYSTEM variable";
    EXPECT_EQ(Var(L"vn_sysAutoWait").GetNumber(), 4500);
    EXPECT_TRUE(Var(L"vn_sysMasterVolumeOn").GetBool());
    EXPECT_EQ(Var(L"vn_system_name").GetString(), L"Windows");
    // The same 2 as the TextAutoWaitMethodDefault in the table above, here as it arrives in the
    // running state.
    EXPECT_EQ(CoreHelper::SysVars().textAutoWait.getCurVal(true), static_cast<TextAutoWaitMethod>(2));
}

TEST_F(ProjectSettings, AnEmptyProjectFolderTakesTheNovelTitle) {
    Start(R"(NovelTitle="Lantern" sysProjectFolder="")", "");
    ASSERT_TRUE(started);
    EXPECT_EQ(CoreHelper::CoreVars().projectFolder, L"Lantern");
    EXPECT_EQ(CoreHelper::CoreVars().novelTitle, L"Lantern");
    // The folder taken from the title is saved as well, not just held in memory.
    EXPECT_STREQ(Written().child("Settings").attribute("sysProjectFolder").value(), "Lantern");
}

TEST_F(ProjectSettings, SettingsVariablesOfTheWrongTypeAllTakeTheirDefaults) {
    // The volume carries type 6 where the helper writes numbers as type 4. The wait value of 100
    // is valid in itself, but one wrong type resets the whole set, so it goes back to 4500.
    Start("", R"(<vnvar name="vn_sysMasterVolume" range="4"><value type="6" literal="loud" number="0"/></vnvar>)" +
                  NumberVar("vn_sysAutoWait", 100));
    ASSERT_TRUE(started);
    EXPECT_THAT(
        engine->Log(),
        Contains(L"vnvars in settings.xml have incorrect types. likely due to update. resetting to default values"));
    EXPECT_EQ(Var(L"vn_sysMasterVolume").GetNumber(), 100);
    EXPECT_EQ(Var(L"vn_sysAutoWait").GetNumber(), 4500) << "every variable, not only the wrong one";
    // The saved file must hold the reset value too, or the old 100 would still be there to read.
    const pugi::xml_node wait =
        Written().child("GameSettings").find_child_by_attribute("vnvar", "name", "vn_sysAutoWait");
    EXPECT_STREQ(wait.child("value").attribute("number").value(), "4500");
}

TEST_F(ProjectSettings, TheFirstOfTwoElementsOfOneNameIsUsed) {
    // 20 stands before 80 and neither is the default of 100 seen for the master volume, so the
    // result shows which element was read.
    Start("", NumberVar("vn_sysBgmVolume", 20) + NumberVar("vn_sysBgmVolume", 80));
    ASSERT_TRUE(started);
    EXPECT_EQ(Var(L"vn_sysBgmVolume").GetNumber(), 20);
}

// A settings variable whose element cannot be read gets its default, not an undefined value.
TEST_F(ProjectSettings, AnUnreadableSettingsVariableTakesItsDefault) {
    Start("", R"(<vnvar name="vn_sysTextSpeed" range="4"/>)");
    ASSERT_TRUE(started);
    EXPECT_EQ(Var(L"vn_sysTextSpeed").GetNumber(), 30);
}

TEST_F(ProjectSettings, TheTextAutoWaitDefaultComesFromTheSettings) {
    // Differs from the default of 2, so the test cannot pass by ignoring the attribute.
    Start(R"(TextAutoWaitMethodDefault="1")", "");
    ASSERT_TRUE(started);
    EXPECT_EQ(CoreHelper::SysVars().textAutoWait.getCurVal(true), static_cast<TextAutoWaitMethod>(1));
}

TEST_F(ProjectSettings, ThePictureBudgetIsAWholeNumberAboveZero) {
    // The number must be the whole text: "12x" is refused outright and not read as 12. Every
    // refused value leads to the default budget and one warning.
    const struct {
        const char* name;
        const char* value;
        std::uint64_t budget;
        bool warned;
    } cases[] = {
        {"Given", "1000", 1000, false},
        {"Zero", "0", PictureImport::kDefaultMaxPixels, true},
        {"Negative", "-5", PictureImport::kDefaultMaxPixels, true},
        {"Word", "lots", PictureImport::kDefaultMaxPixels, true},
        {"TrailingText", "12x", PictureImport::kDefaultMaxPixels, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings the last start wrote back would be read instead of the new ones.
        engine.reset();
        // In the first round there is no engine and no file written back, so the clean-up has
        // nothing to do.
        project.Remove("Config/settings.xml", test::TempProject::Where::write);
        Start(fmt::format(R"(sysMaxImagePixels="{}")", c.value), "");
        ASSERT_TRUE(started);
        EXPECT_EQ(PictureImport::MaxPixels(), c.budget);
        // The budget in force is also written back, so a refused text such as "lots" is replaced
        // by the default in the file.
        EXPECT_EQ(Written().child("Settings").attribute("sysMaxImagePixels").as_ullong(), c.budget);
        // Widening character by character is enough because the values are plain ASCII.
        const std::wstring value(c.value, c.value + std::strlen(c.value));
        // The limit is spelled out as 67108864, the figure the first-start test also expects for
        // sysMaxImagePixels; a new default has to be changed in both places.
        const std::wstring warning =
            L"(warning) Config/settings.xml: sysMaxImagePixels on <Settings> must be a whole number above 0, not '" +
            value + L"'; pictures of up to 67108864 pixels load";
        // Counts instead of searching, so a warning logged twice fails as well as one that is
        // missing.
        EXPECT_EQ(std::ranges::count(engine->Log(), warning), c.warned ? 1 : 0);
    }
}

// A settings file that cannot be written back (a folder stands where the write directory's
// copy would go) does not stop the start-up: the failed save is logged, naming the folder
// that is left there, and the game starts on what was read, the steps after the save done.
TEST_F(ProjectSettings, ASettingsFileThatCannotBeSavedStillStartsTheGame) {
    // The folder must be there before the engine starts, since the save takes place during
    // start-up.
    project.MakeFolder("Config/settings.xml", test::TempProject::Where::write);
    Start("", NumberVar("vn_sysTextSpeed", 12));
    ASSERT_TRUE(started);
    EXPECT_TRUE(engine->Core().IsInitialised());
    EXPECT_TRUE(CParserMgr::GetInstance().HasMainParser());
    EXPECT_THAT(engine->Log(), Contains(L"'/config/settings.xml' cannot be written: it is a folder, not a file"));
    // 12 is not the default of 30, so the value really came from the file that was read.
    EXPECT_EQ(Var(L"vn_sysTextSpeed").GetNumber(), 12.0);
    EXPECT_FALSE(Var(L"vn_sysTextAutoOn").GetBool());
    // A failed check is recorded with the text of its expression, so the absence of this text
    // shows that the layer manager's Init did not fail.
    EXPECT_THAT(engine->FailedChecks(), Not(Contains(testing::HasSubstr("tdl::CVNLayerMgr::GetInstance().Init()"))));
}

TEST_F(ProjectSettings, TextCollectionAsksNoWindowButStartsTheScript) {
    Start("", "", RunMode::text_collection);
    ASSERT_TRUE(started);
    CoreMath::Vector2<int> size;
    engine->Host().GetWindowSize(size);
    // No window gives a size of 0 by 0, while the main parser below shows that the script was
    // started all the same.
    EXPECT_EQ(size, (CoreMath::Vector2<int>{0, 0}));
    EXPECT_TRUE(CParserMgr::GetInstance().HasMainParser());
}

TEST_F(ProjectSettings, ASizeNoWindowCanHaveStopsTheStartUp) {
    test::EngineRun::WriteGame(project, "main.txt", "waitClick\n");
    // Replaces the settings file just written, keeping the rest of the game. Only the width is
    // zero; one impossible side is enough to refuse the start.
    project.Write("Config/settings.xml", R"(<Vantrelle><Settings lang="eng" CommandFile="commands.xml"
        InitialScript="main.txt" Width="0" Height="48"/><GameSettings/></Vantrelle>)");
    engine.emplace(project);
    EXPECT_FALSE(engine->Init());
    EXPECT_FALSE(engine->Core().IsInitialised());
}

TEST_F(ProjectSettings, ASettingsFileWithoutSettingsIsRefused) {
    test::EngineRun::WriteGame(project, "main.txt", "waitClick\n");
    // Well-formed and with the expected root, so the refusal comes from the missing Settings
    // element and not from a parse error.
    project.Write("Config/settings.xml", "<Vantrelle><Other/></Vantrelle>");
    engine.emplace(project);
    EXPECT_FALSE(engine->Init());
}

}  // namespace
}  // namespace tdl
