#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/xchar.h>

#include <string>
#include <utility>
#include <vector>

#include "88.Managers/ResourceMgrs/TextureMgr/PictureImport.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/SaveSignature.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "90.Utility/Log/StartupError.h"
#include "support/EngineRun.h"
#include "support/ImageFiles.h"
#include "support/TempProject.h"

// A text that is not UTF-8 (a file saved in Latin-1, a byte Lua or the graphics driver hands
// back) is shown in the message that names it with its bytes escaped as \xNN, at every place
// a project's files and a game's libraries can bring one; the message around it stays.

namespace tdl {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

std::string Settings(const std::string& attributes, const std::string& root = "Vantrelle") {
    return "<?xml version=\"1.0\"?>\n<" + root + "><Settings lang=\"eng\" CommandFile=\"commands.xml\" " + attributes +
           "/><GameSettings/></" + root + ">\n";
}

const std::string kSize = R"(Width="64" Height="48")";
const std::string kStart = R"(InitialScript="main.txt")";

// A save slot that reads up to its objects: the main parser where a save leaves it, the
// elements after the objects empty.
std::string SlotWithObject(const std::string& object) {
    return "<Info/><Parsers><Parser script_custom_id=\"/scripts/main.txt\" script_filepath=\"/scripts/main.txt\" "
           "readlineno=\"2\" script_type=\"1\" parser_state=\"1\" source_script_id=\"-1\" unique_id=\"0\">"
           "<Variables/></Parser></Parsers><TextTables/><Entities><obj name=\"vn_root\" nType=\"2\"><children>" +
           object + "</children></obj></Entities><CTweenMgr/><CColliderMgr/><CPathfinderMgr/><SysEntities/><SysVars/>";
}

struct Place {
    const char* name;
    // Files of the project; a .mcdat file is stored scrambled, as the engine stores it, and
    // one under SaveData/ in the write folder.
    std::vector<std::pair<std::string, std::string>> files;
    std::string script;  // main.txt
    std::vector<std::wstring> messages;
};

std::vector<Place> Places() {
    return {
        {"InitialScript",
         {{"Config/settings.xml", Settings("InitialScript=\"m\xE9in.txt\" " + kSize)}},
         "",
         {L"Config/settings.xml: the InitialScript 'm\\xE9in.txt' on <Settings> names no script in Data/Scripts/"}},
        {"WindowWidth",
         {{"Config/settings.xml", Settings(kStart + " Width=\"\xE9\" Height=\"48\"")}},
         "",
         {L"Config/settings.xml: Width on <Settings> must be a whole number of at least 1, not '\\xE9'"}},
        {"PixelBudget",
         {{"Config/settings.xml", Settings(kStart + " " + kSize + " sysMaxImagePixels=\"\xE9\"")}},
         "",
         {fmt::format(L"Config/settings.xml: sysMaxImagePixels on <Settings> must be a whole number above 0, not "
                      L"'\\xE9'; pictures of up to {} pixels load",
                      PictureImport::kDefaultMaxPixels)}},
        {"SettingsRoot",
         {{"Config/settings.xml", Settings(kStart + " " + kSize, "Vantrell\xE9")}},
         "",
         {L"Config/settings.xml: the root element is <Vantrell\\xE9>, not <Vantrelle>"}},
        {"CommandFileElementLeftOpen",
         {{"Config/commands.xml", "<ScriptStrings><Keyw\xE9rds>"}},
         "",
         {L"Config/commands.xml is not valid XML: Start-end tags mismatch: <Keyw\\xE9rds> opened at line 1, column 16 "
          L"is not closed"}},
        {"GlobalVariable",
         {{"SaveData/global0.mcdat", "<GlobalVars><vn\xE9var name=\"g\" range=\"3\" created_at=\"\"/></GlobalVars>"}},
         "",
         {L"vnvar_node.name: 'vn\\xE9var'"}},
        {"SlotElement",
         {{"SaveData/saveslot1.mcdat", "<Info/><Parsers/><T\xE9xtTables/>"}},
         "load 1\nwait\n",
         {L"save data: element 'TextTables' expected, found 'T\\xE9xtTables'"}},
        {"SlotObject",
         {{"SaveData/saveslot1.mcdat",
           SlotWithObject("<obj name=\"d\xE9\" nType=\"6\" made=\"99999999999999999999\xE9\">"
                          "<components><C\xE9/></components></obj>")}},
         "load 1\nwait\n",
         {L"object 'd\\xE9': making number 99999999999999999999\\xE9 leaves no room for the objects made after it",
          L"not loading component: C\\xE9 for object: d\\xE9"}},
        {"LuaError",
         {{"Data/Scripts/bad.lua", "error(\"caf\\233\")\n"}},
         "lua bad.lua\nwait\n",
         {L"error: 'bad.lua:1: caf\\xE9'"}},
        {"ShaderBuildLog",
         {{"Data/Shaders/bad.frag",
           "#version 300 es\n#error caf\xE9\nprecision mediump float;\nout vec4 c;\n"
           "void main() { c = vec4(1.0); }\n"},
          {"Data/Images/red.png", test::Png8(4, 4, 3, std::vector<std::uint8_t>(4 * 4 * 3, 200))}},
         "bg a red.png 0 0 0\nshaderEffect a bad.frag\nwait\n",
         // The driver's reason quotes the directive; where it stands in the text is the driver's.
         {L"shader 'bad.frag' does not build: ", L"#error caf\\xE9"}},
    };
}

TEST(BytesNotUtf8InMessages, EachPlaceShowsTheBytesEscapedAndKeepsItsMessage) {
    for (const Place& place : Places()) {
        SCOPED_TRACE(place.name);
        test::TempProject project;
        test::EngineRun::WriteGame(project, "main.txt", place.script.empty() ? "wait\n" : place.script);
        for (const auto& [path, bytes] : place.files) {
            std::string stored = bytes;
            if (path.ends_with(".mcdat")) {
                // Signed as this installation signs what it saves: the bytes are to reach the reader.
                SaveSignature::Sign(stored,
                                    path.starts_with("SaveData/global") ? SaveFileKind::global : SaveFileKind::slot);
                NEncrypt::EncryptText(stored, -1);
            }
            project.Write(
                path, stored,
                path.starts_with("SaveData/") ? test::TempProject::Where::write : test::TempProject::Where::project);
        }
        std::vector<std::wstring> said;
        {
            test::EngineRun engine(project);
            if (engine.Init()) {
                for (int frame = 0; frame < 10; ++frame) EXPECT_TRUE(engine.StepFrame(16));
            }
            said = engine.Log();
            for (const std::string& check : engine.FailedChecks()) said.push_back(NHelper::utf8ToWide(check));
        }
        said.push_back(StartupError::Take());
        for (const std::wstring& message : place.messages) {
            EXPECT_THAT(said, Contains(HasSubstr(message)));
        }
        EXPECT_THAT(said, Not(Contains(HasSubstr(L"invalid_string"))));
    }
}

}  // namespace
}  // namespace tdl
