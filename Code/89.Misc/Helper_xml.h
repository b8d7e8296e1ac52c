#pragma once

#include <pugixml.hpp>

#include <charconv>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "89.Misc/SaveSignature.h"
#include "90.Utility/tstring.h"

// NHelperXML: the engine's one road to its XML files (the project settings, the global data
// and the save slots), through the stream loader. Documents are kept in UTF-8; names and
// values cross to and from tstring through toXml/fromXml only.
//
// Files under SaveData/ are stored scrambled under their ".mcdat" name unless developer
// settings (settings_dev.xml) exist. They are the save files, which players share: each is
// signed as it is written, and read only when this installation signed it as it is
// (SaveSignature), developer settings or not.
namespace tdl::NHelperXML {

// What a load of a file found.
enum class FileLoad : std::uint8_t {
    loaded,
    missing,    // nothing there, or an empty file
    unusable,   // something that does not read as a document; the log has said why
    untrusted,  // a save file this installation did not sign as it is; the log has said so
};

std::string toXml(const tstring& text);
tstring fromXml(const char* utf8Text);

// Appends a text attribute, written as UTF-8.
void appendTextAttribute(pugi::xml_node node, const char* name, const tstring& text);
// The text an attribute holds; empty when it is missing.
tstring readTextAttribute(const pugi::xml_node& node, const char* name);

// The number an attribute holds, read without the process locale; 0 when the attribute is
// missing or holds no number of the type.
template <class T>
T readNumberAttribute(const pugi::xml_node& node, const char* name) {
    const char* text = node.attribute(name).value();
    T value{};
    if (std::from_chars(text, text + std::strlen(text), value).ec != std::errc()) return T{};
    return value;
}

// One element of a settings file and the document that owns it: the node is valid while
// the result lives. The node is empty when the file did not load or lacks the element.
struct ConfigSettings {
    pugi::xml_node node;
    std::unique_ptr<pugi::xml_document> document;
};

// The largest XML file the engine reads or writes: 64 MiB. A document costs several times
// its file in memory (a global file of read-line ranges held and written back again about
// eleven times), while the engine's own files stay far below the bound (the global file of a
// long game with 300,000 separate read lines is 13 MB, a slot of 100,000 variables 11 MB).
inline constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Loads one file of a directory into `document` (reset first); false when it is missing,
// empty, larger than kMaxFileBytes ("'{}' is too large to read: {} bytes (at most {})"), no
// file the system reads ("failed to load: '{}': it is a named pipe, not a file", a device, a
// socket, a folder, a file that cannot be read) or does not parse.
// A save file this installation did not sign as it is is not read either: "'{}' is not
// loaded: it was not saved by this installation, or was changed since (start the player with
// --trust-save saveslot1.xml to trust it once)".
bool LoadFile_Actual(pugi::xml_document& document, const NFilepath& path, StreamDirectory directory);
bool LoadFile(pugi::xml_document& document, const NFilepath& path);
bool LoadFile_FromWriteDirectory(pugi::xml_document& document, const NFilepath& path);
// As LoadFile_FromWriteDirectory, saying what it found.
FileLoad LoadSaveFile(pugi::xml_document& document, const NFilepath& path);

// Writes the document as UTF-8 with a version-1.0 declaration, tab indents and LF line
// ends; the file is replaced whole or not at all, a save file with its signature. A write the
// system refuses says why ("xml file: {} could not be saved: permission denied"). A document
// the reader would refuse is not written: one nested deeper than kMaxElementDepth ("'{}' is
// too deep to write: elements nested deeper than 2048 levels in vnvar "g"", see
// DepthProblem), or whose text is larger than kMaxFileBytes ("'{}' is too large to write: {}
// bytes (at most {})").
bool SaveFile_Actual(const pugi::xml_document& document, const NFilepath& path, StreamDirectory directory);
bool SaveFile(const pugi::xml_document& document, const NFilepath& path);
// As SaveFile, but a stored file that already holds these very bytes is not written again
// (nor flushed): for a file saved far more often than its content changes.
bool SaveFileIfChanged(const pugi::xml_document& document, const NFilepath& path);

// Where a settings file lives in the read directory: at its top or under Config/. Searched
// once per name; a name found nowhere is reported once and answers the undefined path.
NFilepath getConfigFile_filepath_actual(const NFilepath& name);
NFilepath getConfigFile_filepath();
NFilepath getDevConfigFile_filepath();

// settings.xml: the write directory's copy first, then the read directory's.
bool LoadConfigFile(pugi::xml_document& document);
bool LoadConfigFile_FromReadDirectory(pugi::xml_document& document);
// Always into the write directory.
bool SaveConfigFile(const pugi::xml_document& document);
bool LoadDevConfigFile(pugi::xml_document& document);
bool SaveDevConfigFile(const pugi::xml_document& document);

bool hasConfigFile();
// Whether settings_dev.xml exists at the read directory's top or in Config/; decided once.
bool hasDevSettings();

// Vantrelle/Settings, Vantrelle/GameSettings, Vantrelle/EditorSettings; a failed load is a
// failed check and gives an empty node.
ConfigSettings getConfigSettings();
ConfigSettings getConfigGameSettings();
ConfigSettings getConfigSettings_FromReadDirectory();
ConfigSettings getConfigDevEditorSettings();

// The node's attribute of that name, appended without a value when missing (second: it
// was added).
std::pair<pugi::xml_attribute, bool> getOrAddAttribute(pugi::xml_node node, const tstring& name);
// The value of a Settings (GameSettings) attribute; a missing one is added empty and the
// file saved.
tstring getOrAddAttribute_fromConfigSetting(const tstring& name);
tstring getOrAddAttribute_fromConfigGameSetting(const tstring& name);
// The node's first child element of that name, appended when missing.
pugi::xml_node getOrAddChild(pugi::xml_node node, const tstring& name);

// Whether the path is a save file's: anything under SaveData/.
bool isSaveFilepath(const NFilepath& path);
// The global file (also the one of run mode 3), or a slot.
SaveFileKind SaveFileKindOf(const NFilepath& path);
// The name the player trusts the save file by (--trust-save): its name in SaveData/,
// "saveslot1.xml".
tstring TrustName(const NFilepath& path);
// Whether a regular file stands where the save file is stored and this installation signed it
// as it is, told without reading it as a document: loaded when it did, missing when no
// regular file is there (nothing is said of that), else as a load would find it.
FileLoad CheckSaveFile(const NFilepath& path);
// Signs the save file as it is stored in the write directory, whoever signed it before: a
// file the player trusts, or one saved before this installation had its key. Empty when
// done; else why not ("it is a named pipe, not a file", ...).
tstring SignSaveFile(const NFilepath& path);

bool isEncryptedFilepath(const NFilepath& path);
// Everything from the last "." of the whole path on becomes ".mcdat".
NFilepath toEncryptedFilepath(const NFilepath& path);
// The file a save path really occupies.
NFilepath getStoredFilepath(const NFilepath& path);

// SaveData/global0.xml, or SaveData/test_global0.xml when the host runs in mode 3.
NFilepath getGlobalSaveFilepath();
NFilepath getTestGlobalSaveFilepath();

// The settings locations, the developer-settings answer and the once-only log line are
// remembered for the process; tests and tools that open another project in the same
// process make them be found again.
void ForgetRememberedAnswers();

}  // namespace tdl::NHelperXML
