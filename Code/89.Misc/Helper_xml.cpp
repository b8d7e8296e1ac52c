#include "89.Misc/Helper_xml.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "88.Managers/ResourceMgrs/00/StreamAccess.h"
#include "89.Misc/HelperTime.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/HelperXmlParse.h"
#include "89.Misc/XmlMemoryWatch.h"
#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/NEncrypt.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "90.Utility/Log/Log.h"
#include "90.Utility/ScriptSide/ScriptSide.h"
#include "Platform/Files/FileError.h"
#include "Platform/Memory/ProcessState.h"
#include "Platform/Text/Utf8.h"
#include "Platform/Time/SteadyClock.h"

namespace tdl::NHelperXML {

namespace {

const wchar_t* const kSettingsName = L"settings.xml";
const wchar_t* const kDevSettingsName = L"settings_dev.xml";
const wchar_t* const kSaveDataFolder = L"SaveData/";
const wchar_t* const kGlobalSaveName = L"global0.xml";

// Answers remembered for the rest of the process (or until ForgetRememberedAnswers).
// Held by the process state: settings may still be read while managers are deleted at
// exit.
struct Remembered {
    std::mutex pathsMutex;
    std::unordered_map<tstring, NFilepath> settingsPaths;  // by settings file name
    std::mutex devMutex;
    std::optional<bool> devSettings;
    std::atomic<bool> writeDirectoryLogged{false};
};

Remembered& remembered() { return platform::ProcessState::Get<Remembered>(); }

void LogRequiresLoader() { LogOrPrint(std::string("NHelperXML requires CStreamLoadMgr"), LOG_ERROR); }

// A failed load of a settings file, reported like a failed check of the caller's.
void ReportLoadFailed(const char* condition, int line, const char* function) {
    ReportFailedCheck(condition, __FILE__, line, function, std::string());
    platform::BreakIfDebuggerAttached();
}

// A document's text, gathered in the pieces the serialiser hands over and joined once at
// its full size: growing one string as the text arrives reallocated and copied it again
// and again, which cost more than formatting the document itself on a large save. Past
// kMaxFileBytes it only counts: such a text is never written.
class TextCollector final : public pugi::xml_writer {
public:
    void write(const void* data, std::size_t size) override {
        _size += size;
        if (_size <= kMaxFileBytes) _pieces.emplace_back(static_cast<const char*>(data), size);
    }
    std::size_t Size() const { return _size; }
    // With `room` bytes to spare after it, for what is appended without a copy of the whole.
    std::string Joined(std::size_t room) const {
        std::string text;
        text.reserve(_size + room);
        for (const std::string& piece : _pieces) text += piece;
        return text;
    }

private:
    std::vector<std::string> _pieces;
    std::size_t _size = 0;
};

ConfigSettings NewConfigSettings() { return ConfigSettings{pugi::xml_node(), std::make_unique<pugi::xml_document>()}; }

ConfigSettings WithElement(ConfigSettings settings, const char* element) {
    settings.node = settings.document->child("Vantrelle").child(element);
    return settings;
}

tstring getOrAddSettingValue(const char* element, const tstring& name, bool& loaded) {
    pugi::xml_document config;
    loaded = LoadConfigFile(config);
    if (!loaded) return tstring();
    const auto [attribute, added] = getOrAddAttribute(config.child("Vantrelle").child(element), name);
    if (added && !SaveConfigFile(config)) {
        LogOrPrint(fmt::format(L"{} update failed. potential write-failure to read-only directory", kSettingsName),
                   LOG_WARNING);
    }
    return fromXml(attribute.value());
}

// A write that failed, with the system's reason when it gave one.
void LogCouldNotBeSaved(const NFilepath& stored, int error) {
    const std::string why = error == 0 ? std::string() : ": " + platform::FileErrorText(error);
    LogOrPrint(fmt::format("xml file: {} could not be saved{}", NHelper::wideToUtf8(stored.GetText()), why), LOG_ERROR);
}

// Settings files that must not be saved: one searched for and not found names no file.
// The start-up saves the settings after each step that may add a default, mostly with
// nothing added: a file that already holds the bytes is left as it is, which spares the
// start-up a synced write of the same file each time.
bool SaveSettingsFile(const pugi::xml_document& document, const NFilepath& path) {
    if (path == NFilepath()) {
        LogOrPrint(fmt::format("xml file: {} could not be saved", NHelper::wideToUtf8(path.GetText())), LOG_ERROR);
        return false;
    }
    return SaveFileIfChanged(document, path);
}

// A file whose bytes or document could not be held: neither missing nor broken, and the
// load says so rather than what the shortage made it look like.
FileLoad RefuseRanOut(pugi::xml_document& document, const NFilepath& path) {
    document.reset();
    LogOrPrint(fmt::format(L"'{}' cannot be read: memory ran out while it was read", path.GetText()), LOG_ERROR);
    return FileLoad::unusable;
}

// Whether a save file's text is one this installation signed as a file of its kind, which
// then loses its signature line; says why not.
bool TakeTrusted(std::string& text, const NFilepath& path) {
    switch (SaveSignature::Check(text, SaveFileKindOf(path))) {
        case SignatureCheck::trusted: return true;
        case SignatureCheck::untrusted:
            LogOrPrint(fmt::format(L"'{}' is not loaded: it was not saved by this installation, or was changed since "
                                   L"(start the player with --trust-save {} to trust it once)",
                                   path.GetText(), TrustName(path)),
                       LOG_ERROR);
            return false;
        case SignatureCheck::no_key:
            LogOrPrint(fmt::format(L"'{}' is not loaded: there is no save key to check it with: {}", path.GetText(),
                                   NHelper::utf8ToWide(SaveSignature::KeyProblem())),
                       LOG_ERROR);
            return false;
    }
    return false;
}

// A file's text, unscrambled and, for a save file, checked and without its signature; the
// outcome instead when there is none to parse. An allocation that fails quietly on the way
// (the bytes read as none) is told from a missing or broken file by `memory`.
FileLoad ReadText(std::string& text, const NFilepath& path, StreamDirectory directory, const StreamAccess* loader,
                  const XmlMemoryWatch& memory) {
    const bool encrypted = isEncryptedFilepath(path);
    const NFilepath stored = encrypted ? toEncryptedFilepath(path) : path;
    const auto refuseTooLarge = [&](std::uint64_t bytes) {
        LogOrPrint(fmt::format(L"'{}' is too large to read: {} bytes (at most {})", path.GetText(), bytes,
                               kMaxFileBytes),
                   LOG_ERROR);
        return FileLoad::unusable;
    };
    // Told by its size before it is read: a file of gigabytes would take their memory first.
    if (const auto bytes = loader->StoredBytes(stored, directory); bytes && *bytes > kMaxFileBytes) {
        return refuseTooLarge(*bytes);
    }
    std::optional<std::string> content = loader->ReadFresh(stored, directory);
    if (!content) {
        if (memory.RanOut()) return FileLoad::unusable;
        // What stands there instead of a file is no missing file: the load says what it is.
        const LoadFault fault = loader->UnreadFault(stored, directory);
        if (fault == LoadFault::missing) return FileLoad::missing;
        loader->ReportLoadFailure(path, fault);
        return FileLoad::unusable;
    }
    if (content->size() > kMaxFileBytes) return refuseTooLarge(content->size());
    text = std::move(*content);
    if (encrypted) NEncrypt::EncryptText(text, -1);
    if (isSaveFilepath(path) && !TakeTrusted(text, path)) return FileLoad::untrusted;
    return FileLoad::loaded;
}

// A file's bytes into `document`.
FileLoad ReadDocument(pugi::xml_document& document, const NFilepath& path, StreamDirectory directory,
                      const StreamAccess* loader, const XmlMemoryWatch& memory) {
    const std::int64_t start = platform::SteadyNowNs();
    std::string bytes;
    if (const FileLoad read = ReadText(bytes, path, directory, loader, memory); read != FileLoad::loaded) {
        if (memory.RanOut()) return RefuseRanOut(document, path);
        document.reset();
        return read;
    }
    if (const tstring problem = ParseDocument(document, bytes); !problem.empty()) {
        if (memory.RanOut()) return RefuseRanOut(document, path);
        LogOrPrint(fmt::format(L"'{}' is not valid XML: {}", path.GetText(), problem), LOG_ERROR);
        return FileLoad::unusable;
    }
    NHelper::CalcTimePassed(start, fmt::format(L"xml: LoadFile_Actual. {}", getStoredFilepath(path).GetText()));
    return FileLoad::loaded;
}

// A large slot read when memory is short must cost the player the load, not the game: the
// bytes, their copies and the document are let go, and the file stays as it is.
FileLoad LoadDocument(pugi::xml_document& document, const NFilepath& path, StreamDirectory directory) {
    const StreamAccess* loader = StreamAccess::Loader();
    if (!loader) {
        LogRequiresLoader();
        return FileLoad::missing;
    }
    const XmlMemoryWatch memory;
    std::optional<FileLoad> outcome;
    memory.Run([&] { outcome = ReadDocument(document, path, directory, loader, memory); });
    return outcome ? *outcome : RefuseRanOut(document, path);
}

// Where a settings file lies: at the read directory's top, else in its Config/ folder. A
// file found in neither place names the undefined path; only a file that is nowhere at
// all is reported as missing. A broken one has said what is wrong with it; an empty one,
// which the loader hands out no stream for, is there all the same, and the start-up says
// that it is empty.
NFilepath FindSettingsFile(const NFilepath& name) {
    pugi::xml_document scratch;
    const NFilepath inConfig(CONFIG_FOLDER + name.RelativeText());
    const StreamAccess* loader = StreamAccess::Loader();
    const auto isThere = [loader](const NFilepath& location) {
        return loader && loader->ReadStored(location, StreamDirectory::read).has_value();
    };
    bool found = false;
    for (const NFilepath& location : {name, inConfig}) {
        const FileLoad outcome = LoadDocument(scratch, location, StreamDirectory::read);
        if (outcome == FileLoad::loaded) return location;
        found = found || outcome == FileLoad::unusable || isThere(location);
    }
    if (!found) TDL_CHECK_INFO(false, fmt::format(L"file: '{}' does not exist.", name.GetText()));
    return NFilepath();
}

}  // namespace

std::string toXml(const tstring& text) { return NHelper::wideToUtf8(text); }

// Decoded from the bytes where the document holds them, without a std::string of them first:
// a slot has several texts a variable, mostly short or empty.
tstring fromXml(const char* utf8Text) { return utf8Text == nullptr ? tstring() : NHelper::utf8ToWide(utf8Text); }

void appendTextAttribute(pugi::xml_node node, const char* name, const tstring& text) {
    pugi::xml_attribute attribute = node.append_attribute(name);
    // Most texts a save writes are names and script places, thousands of them: short ones
    // are encoded on the stack instead of in a string of their own each.
    constexpr std::size_t kShortText = 64;
    if (text.size() > kShortText) {
        attribute.set_value(toXml(text).c_str());
        return;
    }
    std::array<char, kShortText * 4> bytes;
    const char* begin = bytes.data();
    const char* end = platform::EncodeUtf8LossyTo(text, bytes.data());
    // A text holding a NUL ends there, as its C string does.
    attribute.set_value(begin, static_cast<std::size_t>(std::find(begin, end, '\0') - begin));
}

tstring readTextAttribute(const pugi::xml_node& node, const char* name) {
    return fromXml(node.attribute(name).value());
}

bool LoadFile_Actual(pugi::xml_document& document, const NFilepath& path, StreamDirectory directory) {
    return LoadDocument(document, path, directory) == FileLoad::loaded;
}

bool LoadFile(pugi::xml_document& document, const NFilepath& path) {
    return LoadFile_Actual(document, path, StreamDirectory::read);
}

bool LoadFile_FromWriteDirectory(pugi::xml_document& document, const NFilepath& path) {
    if (!StreamAccess::Loader()) return false;
    return LoadFile_Actual(document, path, StreamDirectory::write);
}

FileLoad LoadSaveFile(pugi::xml_document& document, const NFilepath& path) {
    if (!StreamAccess::Loader()) return FileLoad::missing;
    return LoadDocument(document, path, StreamDirectory::write);
}

namespace {

// Whether a file whose stored bytes already match may be left as it is.
enum class Rewrite { always, when_changed };

// The document's text, in place of the stored file unless that holds the very bytes.
bool WriteText(const pugi::xml_document& document, const NFilepath& path, StreamDirectory directory, Rewrite rewrite,
               const StreamAccess* loader) {
    TextCollector text;
    document.save(text, "\t", pugi::format_indent, pugi::encoding_utf8);
    // A save file holds its signature too, and the whole is what the reader bounds.
    const bool signs = isSaveFilepath(path);
    const std::size_t signature = signs ? SaveSignature::kMostLineBytes : 0;
    if (text.Size() + signature > kMaxFileBytes) {
        LogOrPrint(fmt::format(L"'{}' is too large to write: {} bytes (at most {})", path.GetText(),
                               text.Size() + signature, kMaxFileBytes),
                   LOG_ERROR);
        return false;
    }
    std::string bytes = text.Joined(signature);
    if (signs) SaveSignature::Sign(bytes, SaveFileKindOf(path));

    const std::int64_t start = platform::SteadyNowNs();
    NFilepath stored = path;
    if (isEncryptedFilepath(path)) {
        const std::int64_t encryptStart = platform::SteadyNowNs();
        NEncrypt::EncryptText(bytes, -1);
        stored = toEncryptedFilepath(path);
        NHelper::CalcTimePassed(encryptStart, fmt::format(L"xml: encrypt. {}", stored.GetText()));
    }
    NHelper::CalcTimePassed(start, fmt::format(L"xml: encrypt-out. {}", stored.GetText()));

    const std::int64_t writeStart = platform::SteadyNowNs();
    const bool unchanged = rewrite == Rewrite::when_changed && loader->ReadStored(stored, directory) == bytes;
    int error = 0;
    if (!unchanged && !loader->Write(stored, directory, bytes, error)) {
        LogCouldNotBeSaved(stored, error);
        return false;
    }
    NHelper::CalcTimePassed(writeStart, fmt::format(L"xml: write_string. {}", stored.GetText()));
    return true;
}

bool SaveDocument(const pugi::xml_document& document, const NFilepath& path, StreamDirectory directory,
                  Rewrite rewrite) {
    const StreamAccess* loader = StreamAccess::Loader();
    if (!loader) {
        LogRequiresLoader();
        return false;
    }
    // Something else than a file where the file goes (a folder, a pipe another program reads)
    // is the player's, not the engine's: it is named and left as it is.
    if (const wchar_t* kind = NotAFileKind(loader->UnreadFault(getStoredFilepath(path), directory))) {
        LogOrPrint(fmt::format(L"'{}' cannot be written: it is {}, not a file", path.GetText(), kind), LOG_ERROR);
        return false;
    }
    // A file the engine would refuse to read back must not replace the one it has.
    if (const tstring problem = DepthProblem(document); !problem.empty()) {
        LogOrPrint(fmt::format(L"'{}' is too deep to write: {}", path.GetText(), problem), LOG_ERROR);
        return false;
    }
    // The text takes the document's size again, and its scrambled copy and the stored bytes
    // compared with it as much: memory running out there costs the write, not the game, and
    // the file stays as it was.
    const XmlMemoryWatch memory;
    std::optional<bool> written;
    memory.Run([&] { written = WriteText(document, path, directory, rewrite, loader); });
    if (written) return *written;
    LogOrPrint(fmt::format(L"'{}' cannot be written: memory ran out while it was written out", path.GetText()),
               LOG_ERROR);
    return false;
}

}  // namespace

bool SaveFile_Actual(const pugi::xml_document& document, const NFilepath& path, StreamDirectory directory) {
    return SaveDocument(document, path, directory, Rewrite::always);
}

bool SaveFile(const pugi::xml_document& document, const NFilepath& path) {
    return SaveFile_Actual(document, path, StreamDirectory::write);
}

bool SaveFileIfChanged(const pugi::xml_document& document, const NFilepath& path) {
    return SaveDocument(document, path, StreamDirectory::write, Rewrite::when_changed);
}

NFilepath getConfigFile_filepath_actual(const NFilepath& name) {
    auto& r = remembered();
    {
        std::lock_guard lock(r.pathsMutex);
        if (auto known = r.settingsPaths.find(name.GetText()); known != r.settingsPaths.end()) return known->second;
    }
    // The search loads and logs with no lock held: the log manager reads the settings while
    // its holder's lock is taken, and logging takes that lock.
    const NFilepath location = FindSettingsFile(name);
    std::lock_guard lock(r.pathsMutex);
    // A search made meanwhile by another thread found the same; the first answer stays.
    return r.settingsPaths.emplace(name.GetText(), location).first->second;
}

NFilepath getConfigFile_filepath() { return getConfigFile_filepath_actual(NFilepath(kSettingsName)); }

NFilepath getDevConfigFile_filepath() { return getConfigFile_filepath_actual(NFilepath(kDevSettingsName)); }

bool LoadConfigFile(pugi::xml_document& document) {
    const NFilepath path = getConfigFile_filepath();
    if (!LoadFile_FromWriteDirectory(document, path)) return LoadConfigFile_FromReadDirectory(document);
    const StreamAccess* loader = StreamAccess::Loader();
    if (loader && !remembered().writeDirectoryLogged.exchange(true)) {
        const tstring full = loader->WriteDirectory() + path.RelativeText();
        LogOrPrint(fmt::format("LoadConfigFile from write directory success. path: '{}'", NHelper::wideToUtf8(full)),
                   LOG_INFO);
    }
    return true;
}

bool LoadConfigFile_FromReadDirectory(pugi::xml_document& document) {
    return LoadFile(document, getConfigFile_filepath());
}

bool SaveConfigFile(const pugi::xml_document& document) { return SaveSettingsFile(document, getConfigFile_filepath()); }

bool LoadDevConfigFile(pugi::xml_document& document) { return LoadFile(document, getDevConfigFile_filepath()); }

bool SaveDevConfigFile(const pugi::xml_document& document) {
    return SaveSettingsFile(document, getDevConfigFile_filepath());
}

bool hasConfigFile() {
    pugi::xml_document scratch;
    return LoadFile(scratch, NFilepath(kSettingsName)) || LoadFile(scratch, NFilepath(CONFIG_FOLDER + kSettingsName));
}

bool hasDevSettings() {
    auto& r = remembered();
    {
        std::lock_guard lock(r.devMutex);
        if (r.devSettings) return *r.devSettings;
    }
    const StreamAccess* loader = StreamAccess::Loader();
    if (!TDL_CHECK_AS(loader != nullptr, "CStreamLoadMgr::Exists()")) return false;
    // Asked with no lock held, as the settings search is.
    const auto exists = [loader](const tstring& name) {
        return loader->ReadFresh(NFilepath(name), StreamDirectory::read).has_value();
    };
    const bool present = exists(kDevSettingsName) || exists(CONFIG_FOLDER + kDevSettingsName);
    std::lock_guard lock(r.devMutex);
    if (!r.devSettings) r.devSettings = present;
    return *r.devSettings;
}

ConfigSettings getConfigSettings() {
    ConfigSettings result = NewConfigSettings();
    if (!LoadConfigFile(*result.document)) ReportLoadFailed("LoadConfigFile(config)", __LINE__, __func__);
    return WithElement(std::move(result), "Settings");
}

ConfigSettings getConfigGameSettings() {
    ConfigSettings result = NewConfigSettings();
    if (!LoadConfigFile(*result.document)) ReportLoadFailed("LoadConfigFile(config)", __LINE__, __func__);
    return WithElement(std::move(result), "GameSettings");
}

ConfigSettings getConfigSettings_FromReadDirectory() {
    ConfigSettings result = NewConfigSettings();
    if (!LoadConfigFile_FromReadDirectory(*result.document)) {
        ReportLoadFailed("LoadConfigFile_FromReadDirectory(config)", __LINE__, __func__);
    }
    return WithElement(std::move(result), "Settings");
}

ConfigSettings getConfigDevEditorSettings() {
    ConfigSettings result = NewConfigSettings();
    if (!LoadFile(*result.document, getDevConfigFile_filepath())) {
        ReportLoadFailed("NHelperXML::LoadFile(config, filepath_from_tdl_top)", __LINE__, __func__);
    }
    return WithElement(std::move(result), "EditorSettings");
}

std::pair<pugi::xml_attribute, bool> getOrAddAttribute(pugi::xml_node node, const tstring& name) {
    const std::string utf8Name = toXml(name);
    if (pugi::xml_attribute attribute = node.attribute(utf8Name.c_str())) return {attribute, false};
    return {node.append_attribute(utf8Name.c_str()), true};
}

tstring getOrAddAttribute_fromConfigSetting(const tstring& name) {
    bool loaded = false;
    tstring value = getOrAddSettingValue("Settings", name, loaded);
    if (!loaded) ReportLoadFailed("LoadConfigFile(config)", __LINE__, __func__);
    return value;
}

tstring getOrAddAttribute_fromConfigGameSetting(const tstring& name) {
    bool loaded = false;
    tstring value = getOrAddSettingValue("GameSettings", name, loaded);
    if (!loaded) ReportLoadFailed("LoadConfigFile(config)", __LINE__, __func__);
    return value;
}

pugi::xml_node getOrAddChild(pugi::xml_node node, const tstring& name) {
    const std::string utf8Name = toXml(name);
    if (pugi::xml_node child = node.child(utf8Name.c_str())) return child;
    return node.append_child(utf8Name.c_str());
}

bool isSaveFilepath(const NFilepath& path) {
    static const tstring saveDataText = NFilepath(kSaveDataFolder).GetText();
    return path.GetText().find(saveDataText) != tstring::npos;
}

SaveFileKind SaveFileKindOf(const NFilepath& path) {
    const bool global =
        path == NFilepath(tstring(kSaveDataFolder) + kGlobalSaveName) || path == getTestGlobalSaveFilepath();
    return global ? SaveFileKind::global : SaveFileKind::slot;
}

tstring TrustName(const NFilepath& path) {
    const tstring& text = path.GetText();
    return text.substr(text.rfind(L'/') + 1);
}

FileLoad CheckSaveFile(const NFilepath& path) {
    const StreamAccess* loader = StreamAccess::Loader();
    if (!loader || loader->StoredBytes(getStoredFilepath(path), StreamDirectory::write).value_or(0) == 0) {
        return FileLoad::missing;
    }
    const XmlMemoryWatch memory;
    std::optional<FileLoad> outcome;
    memory.Run([&] {
        std::string text;
        outcome = ReadText(text, path, StreamDirectory::write, loader, memory);
    });
    if (outcome && !memory.RanOut()) return *outcome;
    LogOrPrint(fmt::format(L"'{}' cannot be read: memory ran out while it was read", path.GetText()), LOG_ERROR);
    return FileLoad::unusable;
}

tstring SignSaveFile(const NFilepath& path) {
    const StreamAccess* loader = StreamAccess::Loader();
    if (!loader) return L"there is no stream loader";
    const NFilepath stored = getStoredFilepath(path);
    const LoadFault fault = loader->UnreadFault(stored, StreamDirectory::write);
    if (const wchar_t* kind = NotAFileKind(fault)) return fmt::format(L"it is {}, not a file", kind);
    const std::optional<std::uint64_t> size = loader->StoredBytes(stored, StreamDirectory::write);
    if (!size || *size == 0) return L"there is no such file";
    if (*size + SaveSignature::kMostLineBytes > kMaxFileBytes) {
        return fmt::format(L"it is too large: {} bytes (at most {})", *size, kMaxFileBytes);
    }
    if (const std::string problem = SaveSignature::KeyProblem(); !problem.empty()) {
        return L"there is no save key to sign it with: " + NHelper::utf8ToWide(problem);
    }
    std::optional<std::string> text = loader->ReadStored(stored, StreamDirectory::write);
    if (!text || text->empty()) return L"it cannot be read";
    const bool encrypted = isEncryptedFilepath(path);
    if (encrypted) NEncrypt::EncryptText(*text, -1);
    SaveSignature::Strip(*text);
    SaveSignature::Sign(*text, SaveFileKindOf(path));
    if (encrypted) NEncrypt::EncryptText(*text, -1);
    int error = 0;
    if (!loader->Write(stored, StreamDirectory::write, *text, error)) {
        return L"it could not be saved: " + NHelper::utf8ToWide(platform::FileErrorText(error));
    }
    return {};
}

bool isEncryptedFilepath(const NFilepath& path) { return !hasDevSettings() && isSaveFilepath(path); }

NFilepath toEncryptedFilepath(const NFilepath& path) {
    const tstring& text = path.GetText();
    return NFilepath(text.substr(0, text.rfind(L'.')) + L".mcdat");
}

NFilepath getStoredFilepath(const NFilepath& path) {
    return isEncryptedFilepath(path) ? toEncryptedFilepath(path) : path;
}

NFilepath getGlobalSaveFilepath() {
    if (ScriptSide::Installed().GlobalDataGoesToTestFile()) return getTestGlobalSaveFilepath();
    return NFilepath(tstring(kSaveDataFolder) + kGlobalSaveName);
}

void ForgetRememberedAnswers() {
    auto& r = remembered();
    {
        std::lock_guard lock(r.pathsMutex);
        r.settingsPaths.clear();
    }
    {
        std::lock_guard lock(r.devMutex);
        r.devSettings.reset();
    }
    r.writeDirectoryLogged = false;
}

NFilepath getTestGlobalSaveFilepath() { return NFilepath(tstring(kSaveDataFolder) + L"test_" + kGlobalSaveName); }

}  // namespace tdl::NHelperXML
