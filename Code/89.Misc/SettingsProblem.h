#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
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

// "Config/commands.xml is too large: 67108865 bytes (at most 67108864)": a file of `bytes`
// bytes, past kMaxFileBytes, as the author names it.
tstring TooLargeToRead(const tstring& name, std::size_t bytes);

// "Config/commands.xml is a named pipe, not a file": why a file of the start-up, as the author
// names it, gives no bytes, from the loader's UnreadFault: something else than a file stands
// there, or the system would not read it. Empty for any other fault (missing, too large).
tstring UnreadFileProblem(const tstring& name, LoadFault fault);

// The settings file as the author names it, from the project's top: "settings.xml" when it
// lies there, else "Config/settings.xml".
tstring SettingsFileName();

// Whether the folder (UTF-8, ending with "/") holds a settings file where the start-up
// looks for one, "Config/settings.xml" or "settings.xml", whatever the case of the names:
// the test a program makes before it creates or writes anything in a folder.
bool FolderHasSettingsFile(const std::string& folder);

// Why the settings file in the folder (UTF-8, ending with "/") gives no Settings element,
// read straight from the disk, for a program that creates nothing in a folder before it knows
// it for a project: as SettingsFileProblem(), read without waiting. Empty when the element is
// there; nothing when neither place holds anything.
std::optional<tstring> SettingsFileProblemIn(const std::string& folder);

// Why the settings file gives no Settings element: it is missing, empty, too large
// (TooLargeToRead), something else than a file ("Config/settings.xml is a named pipe, not a
// file", UnreadFileProblem) or not valid XML (with the parser's description and where it
// stopped), or lacks the root element or the element. Empty when the element is there.
tstring SettingsFileProblem();

// Why an attribute that the start-up needs from the Settings element holds no value
// ("Config/settings.xml: no CommandFile attribute on <Settings>"); empty when it holds one.
tstring RequiredSettingProblem(const pugi::xml_node& settings, const char* name);

}  // namespace tdl::NHelperXML
