/*
 * Applies command files, built as XML text in memory, to a newly created command manager and then
 * looks into the manager's maps. `CommandFile` wraps fragments into a document, and `Apply` hands
 * it over with the current language, `jap` unless a test says otherwise. The commands already have
 * their English names by then, so the tests show what a file adds: the current language decides
 * the name shown for a word, while names in the other languages are accepted as well. Problems are
 * checked through the captured log channels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "88.Managers/CommandMgr/CommandMgr.h"
#include "88.Managers/CommandMgr/CommandTable.h"
#include "support/LogCapture.h"

namespace tdl {
namespace {

using Names = std::vector<std::wstring>;
using TextSet = std::unordered_set<std::wstring>;

// The three type words a file has to define itself: leaving one out is reported as an error, and a
// further one makes applying fail. The spaces around `backlog` show that type names are trimmed.
constexpr const char* kStaticTypes = R"(
    <Types>
      <Type name="all"><Text lang="jap" value="zenbu"/><Text lang="fr" value="tout"/></Type>
      <Type name=" backlog "><Text lang="jap" value="rireki"/></Type>
      <Type name="camera"/>
    </Types>)";

// The fragments are inserted without escaping, so they must be valid XML. `types` brings its own
// <Types> element, while `options` and `commands` are only the contents of theirs.
std::string CommandFile(const std::string& types, const std::string& options, const std::string& commands) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ScriptStrings><Keywords>" + types + "<CmdOptions>" + options +
           "</CmdOptions></Keywords><Commands>" + commands + "</Commands></ScriptStrings>";
}

// Members are initialised before the constructor body and destroyed after the destructor body, so
// `_capture` is listening both while the table is built and while the manager is destroyed.
class CommandFileTest : public testing::Test {
protected:
    // The manager is a singleton: creating it here and destroying it below keeps one test's names
    // out of the next.
    CommandFileTest() { CCommandMgr::Create().BuildCommandTable(); }
    ~CommandFileTest() override { CCommandMgr::Destroy(); }

    // The path is what messages call the file; the content comes from `xml`.
    bool Apply(const std::string& xml, const std::wstring& lang = L"jap") {
        return Mgr().ApplyCommandFile(xml, lang, L"Config/commands.xml");
    }
    bool ApplyCommands(const std::string& commands, const std::wstring& lang = L"jap") {
        return Apply(CommandFile(kStaticTypes, "", commands), lang);
    }
    CCommandMgr& Mgr() { return CCommandMgr::GetInstance(); }
    CCommandMgr::Data& Data() { return Mgr()._data; }
    // Takes the English name whatever the current language is; `at` throws for an unknown one,
    // which fails the test.
    NCommand& Command(const wchar_t* english) { return *Data().commandMap.at(english); }

    test::LogCapture _capture;
};

TEST_F(CommandFileTest, CurrentLanguageNamesAndOtherLanguagesBecomeAccepted) {
    ASSERT_TRUE(ApplyCommands(R"(
        <Command cmd="bg"><Name lang="jap" name="haikei"/><Name lang="fr" name="fond"/></Command>
        <Command cmd=" move "><Name lang="jap" name="idou"/></Command>)"));
    EXPECT_EQ(Command(L"bg")._token_name, L"haikei");
    // The set holds the plain names only. A name with a digit after it, such as `fond0`, is
    // accepted by `isAcceptedName` without being stored there.
    EXPECT_EQ(Command(L"bg")._names, (TextSet{L"bg", L"haikei", L"fond"}));
    EXPECT_TRUE(Command(L"bg").isAcceptedName(L"fond0"));
    EXPECT_EQ(Command(L"move")._token_name, L"idou");
    // The word map, unlike `_names`, has entries for the numbered forms too, and they lead to the
    // same command object.
    for (const wchar_t* text : {L"haikei", L"haikei0", L"fond", L"fond0", L"bg", L"bg0"}) {
        EXPECT_EQ(Data().commandTokenMap.at(text), Data().commandMap.at(L"bg"));
    }
    EXPECT_EQ(Data().commandTokenMap.at(L"idou2"), Data().commandMap.at(L"move"));
    EXPECT_EQ(_capture.DebuggerText(), L"");
}

TEST_F(CommandFileTest, ALanguageNoTextUsesKeepsEveryEnglishName) {
    ASSERT_TRUE(
        Apply(CommandFile(kStaticTypes, R"(<Option name="repeat"><Text lang="jap" value="kurikaeshi"/></Option>)",
                          R"(<Command cmd="bg"><Name lang="jap" name="haikei"/></Command>)"),
              L"klingon"));
    // No text is marked `klingon`, so the English name stays current, yet the `jap` name is still
    // accepted.
    EXPECT_EQ(Command(L"bg")._token_name, L"bg");
    EXPECT_TRUE(Command(L"bg").isAcceptedName(L"haikei"));
    EXPECT_EQ(Data().cmdOptionMap.at(L"repeat").current, L"repeat");
    EXPECT_EQ(Data().cmdOptionMap.at(L"repeat").accepted, (TextSet{L"repeat", L"kurikaeshi"}));
    EXPECT_EQ(Data().typeMap.at(NType::all).current, L"all");
}

TEST_F(CommandFileTest, TheLastNameInTheCurrentLanguageWinsAndBothAreAccepted) {
    ASSERT_TRUE(
        ApplyCommands(R"(<Command cmd="cg"><Name lang="jap" name="e1"/><Name lang="jap" name="e2"/></Command>)"));
    EXPECT_EQ(Command(L"cg")._token_name, L"e2");
    EXPECT_TRUE(Command(L"cg").isAcceptedName(L"e1"));
    EXPECT_TRUE(Command(L"cg").isAcceptedName(L"e20"));
}

TEST_F(CommandFileTest, ANameEndsAtItsFirstSpace) {
    ASSERT_TRUE(ApplyCommands(R"(<Command cmd="cg"><Name lang="jap" name="tachie  the standing picture"/></Command>)"));
    EXPECT_EQ(Command(L"cg")._token_name, L"tachie");
    // What follows the first space is dropped, so the full text is not a key either.
    EXPECT_EQ(Data().commandTokenMap.count(L"tachie  the standing picture"), 0u);
}

// Cutting at the first space leaves nothing of this name. The check reports that, but the file as
// a whole is still applied.
TEST_F(CommandFileTest, ANameStartingWithASpaceFailsItsCheckAndKeepsTheEnglishName) {
    ASSERT_TRUE(ApplyCommands(R"(<Command cmd="cg"><Name lang="jap" name=" tachie"/></Command>)"));
    EXPECT_EQ(Command(L"cg")._token_name, L"cg");
    EXPECT_NE(_capture.DebuggerText().find(L"FAILED CHECK: !main_new_token_name.empty() \n"), std::wstring::npos);
}

TEST_F(CommandFileTest, TheFirstCommandInTheFileKeepsASharedAlias) {
    ASSERT_TRUE(ApplyCommands(R"(
        <Command cmd="movex"><Name lang="jap" name="yoko"/><Name lang="eng" name="side"/></Command>
        <Command cmd="movey"><Name lang="jap" name="tate"/><Name lang="eng" name="side"/></Command>)"));
    EXPECT_EQ(Data().commandTokenMap.at(L"side"), Data().commandMap.at(L"movex"));
    EXPECT_EQ(Data().commandTokenMap.at(L"side2"), Data().commandMap.at(L"movex"));
    // The two lookups differ here: `movey` accepts `side` as its own name, while the word map
    // leads `side` to `movex`, which came first.
    EXPECT_TRUE(Command(L"movey").isAcceptedName(L"side"));
}

TEST_F(CommandFileTest, ALocalisedNameEqualToAnEnglishNameDoesNotTakeItOver) {
    ASSERT_TRUE(ApplyCommands(R"(<Command cmd="cg"><Name lang="jap" name="bg"/></Command>)"));
    EXPECT_EQ(Data().commandTokenMap.at(L"bg"), Data().commandMap.at(L"bg"));
    EXPECT_EQ(Data().commandTokenMap.at(L"bg0"), Data().commandMap.at(L"bg"));
    // cg does take `bg` as its current name, although looking that word up still gives the bg
    // command.
    EXPECT_EQ(Command(L"cg")._token_name, L"bg");
}

TEST_F(CommandFileTest, PrefixCommandNamesStayOutOfTheWordMap) {
    ASSERT_TRUE(ApplyCommands(R"(<Command cmd="/*"><Name lang="jap" name="chuushaku"/></Command>)"));
    EXPECT_EQ(Data().commandTokenMap.count(L"chuushaku"), 0u);
    // This command is matched by how a word begins, so the text after the name does not matter; an
    // entry in the word map could match whole words only.
    EXPECT_TRUE(Mgr().Commands()->blockCommentStart->checkCommandNameMatch(L"chuushakuXYZ"));
}

TEST_F(CommandFileTest, AnUnknownCommandIsLoggedAndSkipped) {
    ASSERT_TRUE(ApplyCommands(R"(<Command cmd="bgg"><Name lang="jap" name="x"/></Command><Command cmd=" "/>)"));
    // The comparison is exact, so it also shows that the command with a blank name is passed over
    // without a log line.
    EXPECT_EQ(_capture.DebugChannel(), "skipping Command cmd=\"bgg\"\n");
    EXPECT_EQ(Data().commandTokenMap.count(L"x"), 0u);
}

TEST_F(CommandFileTest, CreatingCommandsGiveTheirTypesTheirNames) {
    ASSERT_TRUE(Apply(CommandFile(
        R"(
        <Types>
          <Type name="all"/><Type name="backlog"/><Type name="camera"><Text lang="jap" value="kamera"/></Type>
          <Type name="cg"><Text lang="jap" value="e"/></Type>
        </Types>)",
        "", R"(<Command cmd="cg"><Name lang="jap" name="tachie"/><Name lang="fr" name="image"/></Command>)")));
    EXPECT_EQ(Data().typeMap.size(), 30u);
    // The type cg has two sources, its own <Type> text `e` and the command that creates it. The
    // command's name becomes the current one, and both stay accepted.
    EXPECT_EQ(Data().typeMap.at(NType::cg).current, L"tachie");
    EXPECT_EQ(Data().typeMap.at(NType::cg).accepted, (TextSet{L"cg", L"e", L"tachie", L"image"}));
    EXPECT_EQ(Data().typeMap.at(NType::sysCamera).current, L"kamera");
    EXPECT_EQ(Data().typeMap.at(NType::sysCamera).accepted, (TextSet{L"camera", L"kamera"}));
    // The file says nothing about this type, so its current name is the English one.
    EXPECT_EQ(Data().typeMap.at(NType::sysBackgroundMusic).current, L"bgm");
    EXPECT_EQ(Data().typeMap.at(NType::tilemap_char).accepted, (TextSet{L"walkAreaTileChar"}));
}

// `sprite` is a fourth word where three are expected, so the two type maps end up with different
// sizes, and the check comparing them fails.
TEST_F(CommandFileTest, AnExtraTypeKeyFailsInit) {
    EXPECT_FALSE(Apply(CommandFile(
        R"(<Types><Type name="all"/><Type name="backlog"/><Type name="camera"/><Type name="sprite"/></Types>)", "",
        "")));
    EXPECT_NE(_capture.DebuggerText().find(L"FAILED CHECK: _data.typeStringMap.size() == _data.typeMap.size() \n"),
              std::wstring::npos);
    // The command table built beforehand keeps its full count even though applying failed.
    EXPECT_EQ(Data().commandMap.size(), static_cast<std::size_t>(CommandTable::kCommandCount));
}

// The author's file lacks a word: said once in their terms, no failed check of the engine's.
TEST_F(CommandFileTest, AMissingStaticTypeIsNamedOnceAndInitGoesOn) {
    EXPECT_TRUE(Apply(CommandFile(R"(<Types><Type name="all"/><Type name="camera"/></Types>)", "", "")));
    EXPECT_EQ(_capture.ErrorChannel(), "Config/commands.xml: the type word 'backlog' is missing for lang 'jap'\n");
    EXPECT_EQ(_capture.DebuggerText(), L"");
    EXPECT_EQ(Data().typeMap.at(NType::sysBacklog).current, L"");
    EXPECT_TRUE(Data().typeMap.at(NType::sysBacklog).accepted.empty());
}

TEST_F(CommandFileTest, OptionsTakeTheirCurrentTextAndAcceptEveryLanguage) {
    ASSERT_TRUE(Apply(CommandFile(kStaticTypes, R"(
        <Option name=" repeat "><Text lang="jap" value="kurikaeshi"/><Text lang="fr" value="repeter"/></Option>
        <Option name="none"/>
        <Option name=""><Text lang="jap" value="lost"/></Option>)",
                                  "")));
    // `repeat` is found below without the spaces it has in the file, and `none`, which has no
    // text, uses its own name as the current one.
    EXPECT_EQ(Data().cmdOptionMap.size(), 2u);
    EXPECT_EQ(Data().cmdOptionMap.at(L"repeat").current, L"kurikaeshi");
    EXPECT_EQ(Data().cmdOptionMap.at(L"repeat").accepted, (TextSet{L"repeat", L"kurikaeshi", L"repeter"}));
    EXPECT_EQ(Data().cmdOptionMap.at(L"none").current, L"none");
}

// `name` becomes part of the generated test's name, so it may hold only letters and digits.
struct BrokenCase {
    const char* name;
    std::string xml;
};

// The unclosed file holds a complete name for bg before it breaks off, so a reader that kept what
// it had parsed would rename bg to `haikei`.
const BrokenCase kBrokenCases[] = {
    {"Empty", ""},
    {"Unclosed", "<ScriptStrings><Commands><Command cmd=\"bg\"><Name lang=\"jap\" name=\"haikei\"/>"},
    {"Garbage", "this is not xml"},
};

class CommandFileBrokenTest : public CommandFileTest, public testing::WithParamInterface<BrokenCase> {};

// Reading what a broken file still gave would convert some words and leave others without
// a word of warning: the file is refused whole.
TEST_P(CommandFileBrokenTest, AFileThatDoesNotParseIsRefusedWithAMessage) {
    EXPECT_FALSE(Apply(GetParam().xml));
    // `rfind` from position 0 tests for a prefix; the parser's own explanation follows it and is
    // not compared.
    EXPECT_EQ(_capture.ErrorChannel().rfind("Config/commands.xml is not valid XML: ", 0), 0u)
        << _capture.ErrorChannel();
    // bg keeps its English name, so nothing from the refused text was taken over.
    EXPECT_EQ(Command(L"bg")._token_name, L"bg");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandFileBrokenTest, testing::ValuesIn(kBrokenCases),
                         [](const testing::TestParamInfo<BrokenCase>& test) { return test.param.name; });

}  // namespace
}  // namespace tdl
