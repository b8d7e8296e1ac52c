#pragma once

#include "90.Utility/tstring.h"

namespace pugi {
class xml_node;
}  // namespace pugi

// What the start-up tells a game's author about a settings file it cannot use: one sentence
// that names the file as the author knows it and says what is wrong with it.
namespace tdl::NHelperXML {

// "Config/commands.xml is not valid XML: Start-end tags mismatch (at line 1, column 26, byte
// 25)": the file as the author names it and what ParseDocument found wrong with it.
tstring NotValidXml(const tstring& name, const tstring& problem);

// The settings file as the author names it, from the project's top: "settings.xml" when it
// lies there, else "Config/settings.xml".
tstring SettingsFileName();

// Why the settings file gives no Settings element: it is missing, empty, too large
// ("Config/settings.xml is too large: {} bytes (at most {})") or not valid XML (with the
// parser's description and where it stopped), or lacks the root element or the element.
// Empty when the element is there.
tstring SettingsFileProblem();

// Why an attribute that the start-up needs from the Settings element holds no value
// ("Config/settings.xml: no CommandFile attribute on <Settings>"); empty when it holds one.
tstring RequiredSettingProblem(const pugi::xml_node& settings, const char* name);

}  // namespace tdl::NHelperXML
