/*
 * Tests loading and saving XML through a project's read and write directories: plain files, the
 * settings, and save data that is signed and stored scrambled. The fixture supplies a temporary
 * project, a stopped clock and a log manager; a test usually puts its files in place, calls
 * StartLoader, then compares return values, files on disk and logged lines. The loader and the log
 * manager are global and the helpers remember some answers between calls, so the fixture, and
 * loops that rebuild the project, have to clear them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "00.Core/CoreHelper.h"
#include "00.Core/CoreMgr.h"
#include "00.Core/HostApp.h"
#include "88.Managers/LogMgr/LogMgr.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperXmlParse.h"
#include "89.Misc/Helper_xml.h"
#include "89.Misc/SettingsProblem.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "support/LogCapture.h"
#include "support/LoggedText.h"
#include "support/TempProject.h"
#include "support/TestClock.h"

namespace tdl {
namespace {

using test::TempProject;
// Passed to the project's file functions to act on the write directory; without it they act on the
// read directory.
constexpr auto kWrite = TempProject::Where::write;

// Carries Windows line ends, an encoding, a comment and a processing instruction, none of which
// survive a save, so a rewritten file can be told from the original. Settings already has an
// attribute and GameSettings has none, for the tests that look one up or add one.
const char* const kSettings =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<!-- project settings -->\r\n"
    "<?editor keep?>\r\n"
    "<Vantrelle>\r\n"
    "  <Settings title=\"x\"/>\r\n"
    "  <GameSettings/>\r\n"
    "</Vantrelle>\r\n";

// A project, its loader and a log manager whose text the test reads; the clock stands
// still, so every timing line reads 0 ms.
class XmlTest : public testing::Test {
protected:
    // The log manager has to exist and be active before the loader starts, as the tests read the
    // loader's messages from it. Remembered answers are dropped here and in TearDown, so that a
    // settings path found in one test is not used in the next.
    void SetUp() override {
        CoreHelper::CoreVars(true);
        CLogMgr::Create();
        CLogMgr::GetInstance().SetActive(true);
        NHelperXML::ForgetRememberedAnswers();
    }
    void TearDown() override {
        // Some tests destroy the loader themselves or never start it. Where it exists, it goes
        // before the log manager, the reverse of the order in which they were created.
        if (CStreamLoadMgr::Exists()) CStreamLoadMgr::Destroy();
        NHelperXML::ForgetRememberedAnswers();
        CLogMgr::Destroy();
        CoreHelper::CoreVars(true);
    }
    void StartLoader() {
        CStreamLoadMgr::Create(std::uint8_t{1});
        // An ASSERT in a helper leaves the helper, not the test that called it: after a failure
        // here the test runs on, already marked as failed.
        ASSERT_TRUE(CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory()));
        // Throws away the start-up messages, so that a test can compare the next Logged() with an
        // exact text.
        Logged();
    }
    // What was logged since the last call, without the loader's timing lines.
    static std::wstring Logged() { return test::TakeLoggedText({L"LogClockPassed: "}); }
    static std::string Decrypted(std::string bytes) {
        // Works in place on the by-value copy; with -1 it undoes the scrambling of a stored file,
        // which lets the tests compare plain text.
        NEncrypt::EncryptText(bytes, -1);
        return bytes;
    }
    // The text of the global file as the engine writes it: signed as the global file.
    static std::string SignedGlobal(std::string text) {
        SaveSignature::Sign(text, SaveFileKind::global);
        return text;
    }
    static pugi::xml_document Document(const char* xml) {
        pugi::xml_document document;
        // The parse result is dropped, so a literal passed in must be well formed; a faulty one
        // would show up later as a wrong document.
        document.load_string(xml);
        return document;
    }

    // These members are built before SetUp runs and destroyed after TearDown, so they outlive both
    // the log manager and the loader.
    test::TestClock clock;
    test::LogCapture capture;
    TempProject project;
};

// Laid out just as pugixml writes a document: a bare declaration line, tabs for indentation and a
// space before the closing slash. Parsed and saved, it gives the same bytes again, so tests can
// use the one constant as input and as expected output.
const char* const kGlobalXml =
    "<?xml version=\"1.0\"?>\n<global>\n\t<var name=\"\xC3\xA4\" value=\"1\" />\n</global>\n";

TEST_F(XmlTest, SaveDataIsStoredScrambledUnderItsMcdatName) {
    StartLoader();
    // NFilepath gives its text in lower case with a leading slash, hence /savedata in the log
    // lines, while the file on disk keeps the spelling SaveData.
    const NFilepath path(L"SaveData/global0.xml");
    ASSERT_TRUE(NHelperXML::SaveFile(Document(kGlobalXml), path));
    EXPECT_EQ(Logged(),
              L"CalcTimePassed: 0 ms (xml: encrypt. /savedata/global0.mcdat)\n"
              L"CalcTimePassed: 0 ms (xml: encrypt-out. /savedata/global0.mcdat)\n"
              L"CalcTimePassed: 0 ms (xml: write_string. /savedata/global0.mcdat)\n");
    EXPECT_FALSE(project.Exists("SaveData/global0.xml", kWrite));
    // The signature is part of the text that gets scrambled, so after unscrambling, the file
    // equals the signed text and not the bare XML.
    EXPECT_EQ(Decrypted(project.Read("SaveData/global0.mcdat", kWrite)), SignedGlobal(kGlobalXml));

    // A plain file of the same name beside it is not what the path occupies.
    project.Write("SaveData/global0.xml", "<other/>", kWrite);
    EXPECT_EQ(NHelperXML::getStoredFilepath(path).GetText(), L"/savedata/global0.mcdat");
    pugi::xml_document loaded;
    ASSERT_TRUE(NHelperXML::LoadFile_FromWriteDirectory(loaded, path));
    // pugixml holds names and values as UTF-8; fromXml turns the two bytes C3 A4 back into the one
    // character U+00E4.
    EXPECT_EQ(NHelperXML::fromXml(loaded.child("global").child("var").attribute("name").value()), L"\u00e4");
    EXPECT_EQ(Logged(), L"CalcTimePassed: 0 ms (xml: LoadFile_Actual. /savedata/global0.mcdat)\n");
}

// A file saved again with the bytes it holds keeps its inode: it was not replaced.
TEST_F(XmlTest, SaveIfChangedLeavesAFileHoldingTheSameBytes) {
    StartLoader();
    const NFilepath path(L"SaveData/global0.xml");
    const std::string stored = project.Path("SaveData/global0.mcdat", kWrite);
    // Asks the file system anew at each call. 0 stands for a file that cannot be found, which is
    // why the first inode is checked against 0: otherwise two missing files would compare as
    // unchanged.
    const auto inode = [&] {
        struct stat info {};
        return ::stat(stored.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    const std::wstring saveLines =
        L"CalcTimePassed: 0 ms (xml: encrypt. /savedata/global0.mcdat)\n"
        L"CalcTimePassed: 0 ms (xml: encrypt-out. /savedata/global0.mcdat)\n"
        L"CalcTimePassed: 0 ms (xml: write_string. /savedata/global0.mcdat)\n";

    ASSERT_TRUE(NHelperXML::SaveFileIfChanged(Document(kGlobalXml), path));
    EXPECT_EQ(Decrypted(project.Read("SaveData/global0.mcdat", kWrite)), SignedGlobal(kGlobalXml));
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});

    ASSERT_TRUE(NHelperXML::SaveFileIfChanged(Document(kGlobalXml), path));
    EXPECT_EQ(inode(), first);
    // Both saves log the same three lines. The second one therefore still encrypts and reaches the
    // write step, and what it spares is replacing the file.
    EXPECT_EQ(Logged(), saveLines + saveLines);

    const char* const changed = "<?xml version=\"1.0\"?>\n<global />\n";
    ASSERT_TRUE(NHelperXML::SaveFileIfChanged(Document(changed), path));
    EXPECT_EQ(Decrypted(project.Read("SaveData/global0.mcdat", kWrite)), SignedGlobal(changed));

    // Removed behind the writer's back, it is written again.
    project.Remove("SaveData/global0.mcdat", kWrite);
    // The content is the same as in the last save, so a decision taken from memory alone would
    // skip the write; what counts is the file on disk.
    ASSERT_TRUE(NHelperXML::SaveFileIfChanged(Document(changed), path));
    EXPECT_EQ(Decrypted(project.Read("SaveData/global0.mcdat", kWrite)), SignedGlobal(changed));
}

// The settings are saved after every start-up step that may add a default: saved again with
// the bytes it holds, the file is left as it is (same inode); a change is written.
TEST_F(XmlTest, SettingsSavedWithTheBytesTheyHoldAreLeftAsTheyAre) {
    project.Write("settings.xml", kSettings);
    StartLoader();
    pugi::xml_document config;
    ASSERT_TRUE(NHelperXML::LoadConfigFile(config));
    // The project has its settings in the read directory so far. This save makes the copy in the
    // write directory, whose inode is the reference for the next one.
    ASSERT_TRUE(NHelperXML::SaveConfigFile(config));
    const std::string stored = project.Path("settings.xml", kWrite);
    const auto inode = [&] {
        struct stat info {};
        return ::stat(stored.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
    };
    const ino_t first = inode();
    ASSERT_NE(first, ino_t{0});

    // Loads the copy just saved, since the write directory comes first. Saving that document again
    // yields the bytes the file already holds.
    ASSERT_TRUE(NHelperXML::LoadConfigFile(config));
    ASSERT_TRUE(NHelperXML::SaveConfigFile(config));
    EXPECT_EQ(inode(), first);

    config.child("Vantrelle").child("Settings").append_attribute("lang") = "en";
    ASSERT_TRUE(NHelperXML::SaveConfigFile(config));
    EXPECT_NE(project.Read("settings.xml", kWrite).find("lang=\"en\""), std::string::npos);
}

// With a developer settings file in either place, save data keeps its .xml name and is written
// unscrambled, though still signed. Loading follows the same rule, so a save and the load after it
// agree on the file.
TEST_F(XmlTest, DeveloperSettingsStoreSaveDataAsPlainXml) {
    struct Case {
        const char* name;
        const char* devSettingsAt;
    } const cases[] = {
        {"AtTheTop", "settings_dev.xml"},
        {"InConfig", "Config/settings_dev.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NHelperXML::ForgetRememberedAnswers();
        project.Write(c.devSettingsAt, "<Vantrelle><EditorSettings/></Vantrelle>");
        // A scrambled file from earlier lies beside the plain one; a load that picked it would not
        // find the global element. Writing it also brings back the SaveData folder that the case
        // before removed, and saving needs that folder to exist.
        project.Write("SaveData/global0.mcdat", "scrambled leftovers", kWrite);
        StartLoader();
        const NFilepath path(L"SaveData/global0.xml");
        EXPECT_TRUE(NHelperXML::hasDevSettings());
        EXPECT_FALSE(NHelperXML::isEncryptedFilepath(path));
        ASSERT_TRUE(NHelperXML::SaveFile(Document(kGlobalXml), path));
        EXPECT_EQ(project.Read("SaveData/global0.xml", kWrite), SignedGlobal(kGlobalXml));
        pugi::xml_document loaded;
        EXPECT_TRUE(NHelperXML::LoadFile_FromWriteDirectory(loaded, path));
        EXPECT_TRUE(loaded.child("global"));
        // Each case must see its own location alone. If the file at the top stayed, the second
        // case would pass even if Config were never searched.
        CStreamLoadMgr::Destroy();
        project.Remove(c.devSettingsAt);
        project.Remove("SaveData", kWrite);
    }
}

// The file exists but has no bytes, and that counts as having none: save data stays scrambled.
TEST_F(XmlTest, AnEmptyDeveloperSettingsFileDoesNotCount) {
    project.Write("settings_dev.xml", "");
    StartLoader();
    EXPECT_FALSE(NHelperXML::hasDevSettings());
    EXPECT_TRUE(NHelperXML::isEncryptedFilepath(NFilepath(L"SaveData/slot1.xml")));
}

TEST_F(XmlTest, StoredNames) {
    // A path is encrypted when SaveData is one of its folders, at any depth; a file called
    // SaveData.xml does not qualify. The stored name replaces what follows the last dot of the
    // whole path, so SaveData/v1.2/slot is cut after v1 and becomes /savedata/v1.mcdat. Without a
    // dot, .mcdat is appended, and a path that is not encrypted keeps its name.
    struct Case {
        const char* name;
        const wchar_t* path;
        bool encrypted;
        const wchar_t* stored;
    } const cases[] = {
        {"SaveSlot", L"SaveData/1.xml", true, L"/savedata/1.mcdat"},
        {"SaveDataDeeper", L"Backup/SaveData/1.xml", true, L"/backup/savedata/1.mcdat"},
        {"NoDotAppends", L"SaveData/slot", true, L"/savedata/slot.mcdat"},
        {"CutAtTheLastDotOfThePath", L"SaveData/v1.2/slot", true, L"/savedata/v1.mcdat"},
        {"TestGlobalData", L"SaveData/test_global0.xml", true, L"/savedata/test_global0.mcdat"},
        {"NotAFolderNamedSaveData", L"SaveData.xml", false, L"/savedata.xml"},
        {"Settings", L"Config/settings.xml", false, L"/config/settings.xml"},
    };
    StartLoader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NFilepath path(c.path);
        EXPECT_EQ(NHelperXML::isEncryptedFilepath(path), c.encrypted);
        EXPECT_EQ(NHelperXML::getStoredFilepath(path).GetText(), c.stored);
    }
}

// The run mode of the host decides the name, and no loader is needed to ask for it. The answer is
// the .xml path that callers use; getStoredFilepath is what maps such a path to the scrambled
// file.
TEST_F(XmlTest, HostRunModeThreeUsesTheTestGlobalDataFile) {
    struct Case {
        const char* name;
        RunMode runMode;
        const wchar_t* path;
    } const cases[] = {
        {"Application", RunMode::application, L"/savedata/global0.xml"},
        {"NoManagers", RunMode::no_managers, L"/savedata/test_global0.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HostApp app(c.runMode);
        CoreMgr::Create(&app);
        EXPECT_EQ(NHelperXML::getGlobalSaveFilepath().GetText(), c.path);
        // The core was given a pointer to app, which ends with this round of the loop, so the core
        // has to go first.
        CoreMgr::Destroy();
    }
}

TEST_F(XmlTest, SettingsAreFoundAtTheTopOrInConfigAndTheWriteCopyComesFirst) {
    struct Case {
        const char* name;
        const char* readAt;
        const wchar_t* found;
    } const cases[] = {
        {"AtTheTop", "settings.xml", L"/settings.xml"},
        {"InConfig", "Config/settings.xml", L"/config/settings.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The location of the settings file is remembered once found; kept from the first case, it
        // would still point to the top when the file is in Config.
        NHelperXML::ForgetRememberedAnswers();
        project.Write(c.readAt, "<Vantrelle><Settings from=\"read\"/></Vantrelle>");
        StartLoader();
        EXPECT_EQ(NHelperXML::getConfigFile_filepath().GetText(), c.found);
        EXPECT_TRUE(NHelperXML::hasConfigFile());
        // The attribute exists, so it is just read. Nothing is saved, and the write directory
        // still has no copy at this point.
        EXPECT_EQ(NHelperXML::getOrAddAttribute_fromConfigSetting(L"from"), L"read");

        // The write directory's copy at the same relative path takes precedence; its
        // success line is logged once per process.
        project.Write(c.readAt, "<Vantrelle><Settings from=\"write\"/></Vantrelle>", kWrite);
        // Empties the log, so that the lines looked at below come from the two reads that follow.
        Logged();
        EXPECT_EQ(NHelperXML::getOrAddAttribute_fromConfigSetting(L"from"), L"write");
        EXPECT_EQ(NHelperXML::getConfigSettings().node.attribute("from").as_string(), std::string("write"));
        const std::wstring logged = Logged();
        const std::wstring line = L"LoadConfigFile from write directory success. path: '" + project.WriteDirectory() +
                                  NFilepath(c.found).RelativeText() + L"'\n";
        // Equal first and last positions mean at most one occurrence, and the check after it rules
        // out none. Together they demand exactly one line for the two reads.
        EXPECT_EQ(logged.find(line), logged.rfind(line)) << logged;
        EXPECT_NE(logged.find(line), std::wstring::npos) << logged;
        // This getter passes over the write directory, so it still sees the project's own value
        // although a copy overrides it.
        EXPECT_EQ(NHelperXML::getConfigSettings_FromReadDirectory().node.attribute("from").as_string(),
                  std::string("read"));

        CStreamLoadMgr::Destroy();
        project.Remove(c.readAt);
        project.Remove(c.readAt, kWrite);
    }
}

// The search for the settings looks in the read directory, and the write directory can override a
// file found there but not supply one by itself.
TEST_F(XmlTest, ASettingsFileOnlyInTheWriteDirectoryIsNeverFound) {
    project.Write("Config/settings.xml", "<Vantrelle><Settings/></Vantrelle>", kWrite);
    StartLoader();
    pugi::xml_document config;
    EXPECT_FALSE(NHelperXML::LoadConfigFile(config));
    // Joins both outputs, so the test does not depend on which of them takes the report of the
    // failed check.
    const std::wstring report = capture.DebuggerText() + Logged();
    EXPECT_NE(report.find(L"FAILED CHECK: false"), std::wstring::npos) << report;
    EXPECT_NE(report.find(L"INFO: file: '/settings.xml' does not exist."), std::wstring::npos) << report;
}

TEST_F(XmlTest, AMissingSettingsFileIsReportedOnceAndItsGettersGiveEmptyNodes) {
    StartLoader();
    EXPECT_EQ(NHelperXML::getConfigFile_filepath().GetText(), L"/undefined");
    // The second call gives the same answer from memory: the message about the missing file must
    // be in the log exactly once for both calls.
    EXPECT_EQ(NHelperXML::getConfigFile_filepath().GetText(), L"/undefined");
    const std::wstring logged = Logged();
    const std::wstring missing = L"INFO: file: '/settings.xml' does not exist.";
    EXPECT_NE(logged.find(missing), std::wstring::npos) << logged;
    EXPECT_EQ(logged.find(missing), logged.rfind(missing)) << logged;

    // Each getter reports a failed check and hands back settings with a null node, which pugixml
    // lets callers use as if it were empty. The expected texts stop before the line number, so
    // edits to the source do not break them.
    struct Case {
        const char* name;
        NHelperXML::ConfigSettings (*getter)();
        const wchar_t* report;
    } const cases[] = {
        {"Settings", &NHelperXML::getConfigSettings,
         L"FAILED CHECK: LoadConfigFile(config) \n\nFILE: Tandrel/Code/89.Misc/Helper_xml.cpp \nLINE: "},
        {"GameSettings", &NHelperXML::getConfigGameSettings, L"FUNCTION:getConfigGameSettings\n"},
        {"ReadDirectory", &NHelperXML::getConfigSettings_FromReadDirectory,
         L"FAILED CHECK: LoadConfigFile_FromReadDirectory(config) \n"},
        {"Editor", &NHelperXML::getConfigDevEditorSettings,
         L"FAILED CHECK: NHelperXML::LoadFile(config, filepath_from_tdl_top) \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NHelperXML::ConfigSettings settings = c.getter();
        EXPECT_FALSE(settings.node);
        const std::wstring report = Logged();
        EXPECT_NE(report.find(c.report), std::wstring::npos) << report;
    }
    // With no settings node to add the attribute to, the answer is an empty text, and the failed
    // check is reported under this function's own name.
    EXPECT_EQ(NHelperXML::getOrAddAttribute_fromConfigSetting(L"any"), L"");
    EXPECT_NE(Logged().find(L"FUNCTION:getOrAddAttribute_fromConfigSetting\n"), std::wstring::npos);
}

// One typo in the settings, or a file left empty, must not read as a missing file.
TEST_F(XmlTest, ABrokenSettingsFileIsReportedAsBrokenNotAsMissing) {
    // Settings is opened but not closed in itself, so the end tag of Vantrelle meets an open
    // Settings. The root's tag has 11 characters, which puts Settings at column 12; its own 48
    // bring the end tag to byte 59, and its name, where the parser stops, to byte 61, column 62.
    const char* const broken = "<Vantrelle><Settings lang=\"jap\" CommandFile=\"commands.xml\"></Vantrelle>";
    struct Case {
        const char* name;
        const char* brokenAt;
        const char* bytes;
        const char* goodAt;  // null for none
        const wchar_t* found;
        const wchar_t* logged;  // null for nothing: an empty file is said to be empty by the start-up
    } const cases[] = {
        {"OnlyFileIsBroken", "Config/settings.xml", broken, nullptr, L"/undefined",
         L"'/config/settings.xml' is not valid XML: Start-end tags mismatch: <Settings> opened at line 1, column 12 "
         L"is not closed (at line 1, column 62, byte 61)\n"},
        {"BrokenAtTheTopGoodInConfig", "settings.xml", broken, "Config/settings.xml", L"/config/settings.xml",
         L"'/settings.xml' is not valid XML: Start-end tags mismatch: <Settings> opened at line 1, column 12 is not "
         L"closed (at line 1, column 62, byte 61)\n"},
        {"OnlyFileIsEmpty", "Config/settings.xml", "", nullptr, L"/undefined", nullptr},
        {"EmptyAtTheTopGoodInConfig", "settings.xml", "", "Config/settings.xml", L"/config/settings.xml", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        project.Write(c.brokenAt, c.bytes);
        if (c.goodAt) project.Write(c.goodAt, kSettings);
        StartLoader();
        // A broken or empty file at the top does not end the search: the good one in Config is
        // used. Without a good one the path is /undefined, the same as for a missing file, and the
        // log is what tells the two apart.
        EXPECT_EQ(NHelperXML::getConfigFile_filepath().GetText(), c.found);
        const std::wstring logged = Logged();
        if (c.logged) EXPECT_NE(logged.find(c.logged), std::wstring::npos) << logged;
        EXPECT_EQ(logged.find(L"does not exist"), std::wstring::npos) << logged;
        EXPECT_EQ(logged.find(L"FAILED CHECK"), std::wstring::npos) << logged;

        CStreamLoadMgr::Destroy();
        // Forgets the path found, so that the next case, with its files elsewhere, searches again.
        NHelperXML::ForgetRememberedAnswers();
        project.Remove(c.brokenAt);
        if (c.goodAt) project.Remove(c.goodAt);
    }
}

TEST_F(XmlTest, AddingAMissingSettingRewritesTheFileInTheWriteDirectory) {
    project.Write("Config/settings.xml", kSettings);
    StartLoader();
    EXPECT_EQ(NHelperXML::getOrAddAttribute_fromConfigSetting(L"title"), L"x");
    // Reading a setting that is present must not create a copy in the write directory.
    EXPECT_FALSE(project.Exists("Config/settings.xml", kWrite));

    EXPECT_EQ(NHelperXML::getOrAddAttribute_fromConfigGameSetting(L"lang"), L"");
    // The whole document is written, not just the new attribute. pugixml's default parsing leaves
    // out the declaration, comments and processing instructions, so the copy has a fresh
    // declaration, no encoding, no comment and no editor instruction, with tabs and plain line
    // feeds.
    EXPECT_EQ(project.Read("Config/settings.xml", kWrite),
              "<?xml version=\"1.0\"?>\n"
              "<Vantrelle>\n"
              "\t<Settings title=\"x\" />\n"
              "\t<GameSettings lang=\"\" />\n"
              "</Vantrelle>\n");
    // The project's own file stays byte for byte as it was.
    EXPECT_EQ(project.Read("Config/settings.xml"), kSettings);
}

TEST_F(XmlTest, AFailedSettingsUpdateWarnsAndStillAnswers) {
    project.Write("Config/settings.xml", kSettings);
    StartLoader();
    // The test before this one saves into this folder without making it, so it is there by now.
    // Saving does not create folders, and removing it makes the save fail.
    project.Remove("Config", kWrite);  // nowhere to save to
    Logged();
    // A missing setting reads as an empty text whether or not the file could be updated; the
    // failure shows up as a warning in the log.
    EXPECT_EQ(NHelperXML::getOrAddAttribute_fromConfigSetting(L"added"), L"");
    const std::wstring logged = Logged();
    EXPECT_NE(logged.find(L"xml file: /config/settings.xml could not be saved: its folder does not exist\n"
                          L"(warning) settings.xml update failed. potential write-failure to read-only directory\n"),
              std::wstring::npos)
        << logged;
}

TEST_F(XmlTest, DomHelpersGetOrAdd) {
    pugi::xml_document document = Document("<root a=\"1\"><c n=\"first\"/><c n=\"second\"/></root>");
    pugi::xml_node root = document.child("root");

    auto [present, addedPresent] = NHelperXML::getOrAddAttribute(root, L"a");
    EXPECT_FALSE(addedPresent);
    EXPECT_STREQ(present.value(), "1");
    auto [missing, addedMissing] = NHelperXML::getOrAddAttribute(root, L"\u00fc");
    EXPECT_TRUE(addedMissing);
    EXPECT_STREQ(root.last_attribute().name(), "\xC3\xBC");
    EXPECT_STREQ(missing.value(), "");
    // A null node cannot take an attribute, yet the flag is true: it says that the attribute was
    // not there before. Callers that may hold a null node have to test the attribute itself.
    auto [none, addedToNothing] = NHelperXML::getOrAddAttribute(pugi::xml_node(), L"x");
    EXPECT_TRUE(addedToNothing);
    EXPECT_FALSE(none);

    // Among several children of the same name the first one is returned; a missing child is
    // appended after the others.
    EXPECT_STREQ(NHelperXML::getOrAddChild(root, L"c").attribute("n").value(), "first");
    pugi::xml_node added = NHelperXML::getOrAddChild(root, L"d");
    EXPECT_EQ(added, root.last_child());
    EXPECT_STREQ(added.name(), "d");
}

// A text attribute holds the text's UTF-8 up to its first NUL, whether the text is short
// enough to be encoded on the stack or not; the longest encoding fills the stack's room.
TEST(XmlTextAttribute, HoldsTheTextsUtf8UpToItsFirstNul) {
    // The lengths lie on both sides of 64 characters: 64 emoji take 64 * 4 = 256 bytes, 65 letters
    // just 65. Texts with a NUL inside are built with an explicit length or by joining, as a plain
    // literal would end at the NUL. The lone surrogate becomes U+FFFD, the bytes EF BF BD; the b
    // after it is a separate literal because b is a hex digit and would be read into the escape.
    const struct {
        const char* what;
        std::wstring text;
        std::string expected;
    } cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"temp. line: varChecker watch0 v0 {", "temp. line: varChecker watch0 v0 {"},
        {"every plane", L"a\u00E4\u3042\U0001F600", "a\xC3\xA4\xE3\x81\x82\xF0\x9F\x98\x80"},
        {"a lone surrogate",
         {L'a', static_cast<wchar_t>(0xD800), L'b'},
         "a\xEF\xBF\xBD"
         "b"},
        {"a NUL inside", std::wstring(L"ab\0cd", 5), "ab"},
        {"64 four-byte characters", std::wstring(64, L'\U0001F600'),
         [] {
             std::string bytes;
             for (int i = 0; i < 64; ++i) bytes += "\xF0\x9F\x98\x80";
             return bytes;
         }()},
        {"65 characters", std::wstring(65, L'x'), std::string(65, 'x')},
        {"a NUL inside a long text", std::wstring(70, L'y') + L'\0' + L"z", std::string(70, 'y')},
    };
    for (const auto& c : cases) {
        pugi::xml_document document;
        pugi::xml_node node = document.append_child("n");
        NHelperXML::appendTextAttribute(node, "a", c.text);
        EXPECT_EQ(std::string(node.attribute("a").value()), c.expected) << c.what;
    }
}

// A file that does not parse is logged with its place, while a missing file gives false without a
// line, so a caller that needs the file has to report that itself.
TEST_F(XmlTest, LoadFailures) {
    project.Write("broken.xml", "<a><b></a>");
    StartLoader();
    pugi::xml_document document;
    struct Case {
        const char* name;
        const wchar_t* path;
        const wchar_t* logged;
    } const cases[] = {
        {"DoesNotParse", L"broken.xml",
         L"'/broken.xml' is not valid XML: Start-end tags mismatch: <b> opened at line 1, column 4 is not closed (at "
         L"line 1, column 9, byte 8)\n"},
        {"Missing", L"missing.xml", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(NHelperXML::LoadFile(document, NFilepath(c.path)));
        EXPECT_EQ(Logged(), c.logged);
    }
}

// A document costs several times its file: a file past the bound is neither read nor
// written, and a refused write leaves the file it would have replaced.
TEST_F(XmlTest, FilesPastTheSizeBoundAreNeitherReadNorWritten) {
    constexpr std::size_t kBound = NHelperXML::kMaxFileBytes;
    // Valid XML of that many bytes: an element, then a comment the parser skips.
    const auto xmlOfSize = [](std::string_view element, std::size_t size) {
        std::string xml;
        xml.reserve(size);
        // The comment's opening and closing marks take 4 + 3 = 7 bytes, so element, marks and
        // filler add up to size. The size must be at least the element's length plus 7, or the
        // unsigned subtraction wraps round.
        xml.append(element).append("<!--").append(size - element.size() - 7, 'x').append("-->");
        return xml;
    };
    // The bound itself is allowed: 67108864 bytes load, and one more is refused.
    project.Write("at.xml", xmlOfSize("<a/>", kBound));
    project.Write("past.xml", xmlOfSize("<a/>", kBound + 1));
    project.Write("Config/settings.xml", xmlOfSize(kSettings, kBound + 1));
    StartLoader();

    pugi::xml_document document;
    ASSERT_TRUE(NHelperXML::LoadFile(document, NFilepath(L"at.xml")));
    EXPECT_TRUE(document.child("a"));
    Logged();
    EXPECT_FALSE(NHelperXML::LoadFile(document, NFilepath(L"past.xml")));
    // The document still held the element from at.xml; a refused load has to empty it, so that old
    // content is not taken for the new file's.
    EXPECT_FALSE(document.child("a"));
    EXPECT_EQ(Logged(), L"'/past.xml' is too large to read: 67108865 bytes (at most 67108864)\n");

    // A settings file too large to read is no missing one, and the start-up says why.
    EXPECT_EQ(NHelperXML::getConfigFile_filepath().GetText(), L"/undefined");
    EXPECT_EQ(Logged(), L"'/config/settings.xml' is too large to read: 67108865 bytes (at most 67108864)\n");
    EXPECT_EQ(NHelperXML::SettingsFileProblem(),
              L"Config/settings.xml is too large: 67108865 bytes (at most 67108864)");

    // The text of <a b="..." /> after the declaration line is 33 bytes besides the value.
    const NFilepath written(L"written.xml");
    ASSERT_TRUE(NHelperXML::SaveFile(Document("<kept/>"), written));
    const std::string kept = project.Read("written.xml", kWrite);
    pugi::xml_document large;
    // The 33 bytes are 22 for the declaration line with its line end and 11 for the element around
    // the value with its own. A value of kBound - 32 therefore gives 67108865 bytes, one too many,
    // and kBound - 33 below gives exactly the bound.
    large.append_child("a").append_attribute("b").set_value(std::string(kBound - 32, 'x').c_str());
    Logged();
    EXPECT_FALSE(NHelperXML::SaveFile(large, written));
    EXPECT_EQ(Logged(), L"'/written.xml' is too large to write: 67108865 bytes (at most 67108864)\n");
    EXPECT_EQ(project.Read("written.xml", kWrite), kept);
    large.child("a").attribute("b").set_value(std::string(kBound - 33, 'x').c_str());
    EXPECT_TRUE(NHelperXML::SaveFile(large, written));
    EXPECT_EQ(project.Read("written.xml", kWrite).size(), kBound);
}

// A document nested deeper than the reader takes is not written: the file it would have
// replaced stays, and the line names the variable or the objects it could not hold. One
// nested as deep as the reader takes is written and read back.
TEST_F(XmlTest, DocumentsNestedPastTheReadersBoundAreNotWritten) {
    constexpr std::size_t kBound = NHelperXML::kMaxElementDepth;
    // `top`, then elements each inside the one before down to `depth` levels: first the
    // named ones given, then unnamed ones.
    struct Named {
        const char* element;
        const char* name;
    };
    // The top element is level 1, so the loop starts at 2 and level - 2 is the index into named:
    // level 2 takes named[0]. A depth of kBound + 1 thus gives 2049 levels, one more than allowed.
    const auto chain = [](const char* top, std::vector<Named> named, std::size_t depth) {
        pugi::xml_document document;
        pugi::xml_node node = document.append_child(top);
        for (std::size_t level = 2; level <= depth; ++level) {
            if (level - 2 < named.size()) {
                node = node.append_child(named[level - 2].element);
                node.append_attribute("name").set_value(named[level - 2].name);
            } else {
                node = node.append_child("value");
            }
        }
        return document;
    };
    const std::vector<Named> variable = {{"vnvar", "g"}};
    struct Case {
        const char* name;
        pugi::xml_document document;
        std::wstring line;
    };
    // The three lines differ in their ending: one named element is given by itself, a chain of
    // them by its first and last, so o1 does not appear, and with no names the line ends after the
    // bound.
    Case cases[] = {
        {"Variable", chain("GlobalVars", variable, kBound + 1),
         L"'/written.xml' is too deep to write: elements nested deeper than 2048 levels in vnvar \"g\"\n"},
        {"Objects", chain("Entities", {{"obj", "root"}, {"obj", "o1"}, {"obj", "o2"}}, kBound + 1),
         L"'/written.xml' is too deep to write: elements nested deeper than 2048 levels in obj \"root\" ... obj "
         L"\"o2\"\n"},
        {"Unnamed", chain("a", {}, kBound + 1),
         L"'/written.xml' is too deep to write: elements nested deeper than 2048 levels\n"},
    };
    project.Write("written.xml", "<kept/>", kWrite);
    StartLoader();
    const NFilepath written(L"written.xml");
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(NHelperXML::SaveFile(c.document, written));
        EXPECT_EQ(Logged(), c.line);
        EXPECT_EQ(project.Read("written.xml", kWrite), "<kept/>");
    }
    const pugi::xml_document deepest = chain("GlobalVars", variable, kBound);
    ASSERT_TRUE(NHelperXML::SaveFile(deepest, written));
    pugi::xml_document back;
    // Reading the file back shows that the writer allows no deeper nesting than the reader takes:
    // both accept 2048 levels.
    EXPECT_TRUE(NHelperXML::LoadFile_FromWriteDirectory(back, written));
}

// The helpers read through whichever loader exists at the time of the call: none once it is
// destroyed, the new one once it is built again.
TEST_F(XmlTest, FilesAreReadThroughTheLoaderThatExistsNow) {
    project.Write("a.xml", "<a/>");
    pugi::xml_document document;
    StartLoader();
    EXPECT_TRUE(NHelperXML::LoadFile(document, NFilepath(L"a.xml")));
    CStreamLoadMgr::Destroy();
    Logged();
    // The file is still there and loaded a moment ago; the load fails because no loader exists,
    // and the log says so. A helper that held on to the old loader would use a destroyed object.
    EXPECT_FALSE(NHelperXML::LoadFile(document, NFilepath(L"a.xml")));
    EXPECT_EQ(Logged(), L"NHelperXML requires CStreamLoadMgr\n");
    StartLoader();
    EXPECT_TRUE(NHelperXML::LoadFile(document, NFilepath(L"a.xml")));
}

TEST_F(XmlTest, SavingNeedsTheLoaderAndAWritableFolder) {
    EXPECT_FALSE(NHelperXML::SaveFile(Document("<a/>"), NFilepath(L"x.xml")));
    EXPECT_FALSE(NHelperXML::SaveFile_Actual(Document("<a/>"), NFilepath(L"x.xml"), StreamDirectory::read));
    pugi::xml_document document;
    EXPECT_FALSE(NHelperXML::LoadFile_FromWriteDirectory(document, NFilepath(L"x.xml")));
    EXPECT_FALSE(NHelperXML::LoadFile(document, NFilepath(L"x.xml")));
    EXPECT_EQ(Logged(),
              L"NHelperXML requires CStreamLoadMgr\nNHelperXML requires CStreamLoadMgr\n"
              L"NHelperXML requires CStreamLoadMgr\n");

    StartLoader();
    // The loader exists now, so what fails is the folder: saving names it as the reason and does
    // not create it.
    EXPECT_FALSE(NHelperXML::SaveFile(Document("<a/>"), NFilepath(L"NoSuchFolder/x.xml")));
    EXPECT_NE(Logged().find(L"xml file: /nosuchfolder/x.xml could not be saved: its folder does not exist\n"),
              std::wstring::npos);
}

}  // namespace
}  // namespace tdl
