/*
 * Says in words why a project's settings file gives no Settings element, or lacks an attribute the
 * caller needs. One check reads through the stream loader, the other straight from a folder on
 * disk. Both give FirstProblem a function that judges one place, and it decides which place's
 * verdict counts. An empty text means no problem, while nullopt means that nothing was found
 * there.
 */
#include "89.Misc/SettingsProblem.h"

#include <pugixml.hpp>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "88.Managers/ResourceMgrs/00/StreamAccess.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/HelperXmlParse.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Foundation/Statics.h"
#include "90.Utility/Foundation/WideFormat.h"
#include "Platform/Files/CaseInsensitivePaths.h"
#include "Platform/Files/FileSystem.h"

namespace tdl::NHelperXML {

namespace {

const wchar_t* const kSettingsName = L"settings.xml";

// What keeps a settings file that parses from giving its Settings element; empty for nothing.
tstring SettingsElementProblem(const tstring& name, const pugi::xml_document& document) {
    // Looks for the root by name among the top-level nodes; the message names the document's first
    // element instead.
    const pugi::xml_node root = document.child("Vantrelle");
    if (!root) {
        return fmt::format(L"{}: the root element is <{}>, not <Vantrelle>", name,
                           NHelper::utf8ToWideEscaped(document.document_element().name()));
    }
    if (!root.child("Settings")) return fmt::format(L"{}: no <Settings> element in <Vantrelle>", name);
    return tstring();
}

// What one place of the settings file gives: why it gives no Settings element (empty when it
// gives one), and whether it parsed.
struct PlaceVerdict {
    tstring problem;
    // False by default, so a verdict made from a problem text alone lets the search go on to the
    // next place.
    bool parsed = false;
};

PlaceVerdict VerdictOfBytes(const tstring& name, const std::string& bytes) {
    // A file of exactly 67,108,864 bytes still passes; one byte more is refused before any
    // parsing.
    if (bytes.size() > kMaxFileBytes) return {TooLargeToRead(name, bytes.size())};
    if (bytes.empty()) return {name + L" is empty"};
    pugi::xml_document document;
    const tstring parsed = ParseDocument(document, bytes);
    // Counts as parsed even with a problem text: a settings.xml with the wrong root ends the
    // search, although the one in the config folder might be good.
    if (parsed.empty()) return {SettingsElementProblem(name, document), true};
    return {NotValidXml(name, parsed)};
}

// The settings file's problem from what its places give (nothing for a place that holds
// nothing), in the order the settings search tries them: the first file that parses is the
// settings file, so a broken one elsewhere only matters when none parses. Nothing when no
// place holds anything.
std::optional<tstring> FirstProblem(const std::function<std::optional<PlaceVerdict>(const tstring& name)>& verdictAt) {
    std::optional<tstring> unreadable;
    for (const tstring& name : {tstring(kSettingsName), CONFIG_FOLDER + kSettingsName}) {
        std::optional<PlaceVerdict> verdict = verdictAt(name);
        if (!verdict) continue;
        if (verdict->parsed) return std::move(verdict->problem);
        // Only the first unreadable place is kept: with an empty settings.xml and a broken one in
        // the config folder, the answer is that settings.xml is empty.
        if (!unreadable) unreadable = std::move(verdict->problem);
    }
    return unreadable;
}

tstring NotAFile(const tstring& name, const wchar_t* kind) { return fmt::format(L"{} is {}, not a file", name, kind); }

const wchar_t* KindName(platform::PathKind kind) {
    switch (kind) {
        case platform::PathKind::folder: return L"a folder";
        case platform::PathKind::pipe: return L"a named pipe";
        case platform::PathKind::socket: return L"a socket";
        case platform::PathKind::device: return L"a device";
        case platform::PathKind::link_loop: return L"a symbolic link that loops";
        case platform::PathKind::missing:
        case platform::PathKind::file: break;
    }
    // Reached for missing and file, which SettingsFileProblemIn sorts out before it asks for a
    // name.
    return L"no file";
}

}  // namespace

tstring NotValidXml(const tstring& name, const tstring& problem) {
    return fmt::format(L"{} is not valid XML: {}", name, problem);
}

tstring TooLargeToRead(const tstring& name, std::size_t bytes) {
    return fmt::format(L"{} is too large: {} bytes (at most {})", name, bytes, kMaxFileBytes);
}

// An empty result means the fault explains nothing, and SettingsFileProblem then goes on to judge
// the bytes themselves.
tstring UnreadFileProblem(const tstring& name, LoadFault fault) {
    if (const wchar_t* kind = NotAFileKind(fault)) return NotAFile(name, kind);
    if (fault == LoadFault::unreadable) return fmt::format(L"{} cannot be read", name);
    return tstring();
}

tstring SettingsFileName() {
    // Every answer but the top-level path gives the config folder's name, also the undefined path
    // for a file found nowhere.
    return getConfigFile_filepath() == NFilepath(kSettingsName) ? tstring(kSettingsName)
                                                                : CONFIG_FOLDER + kSettingsName;
}

// Asks only whether something other than a folder stands at either place, not whether it reads or
// parses, so the order of the two names doesn't matter here.
bool FolderHasSettingsFile(const std::string& folder) {
    platform::CaseInsensitivePaths paths;
    for (const tstring& name : {CONFIG_FOLDER + kSettingsName, tstring(kSettingsName)}) {
        const std::optional<std::string> found = paths.Resolve(folder, NHelper::wideToUtf8(name));
        if (found && platform::PathExists(*found) && !platform::IsFolder(*found)) return true;
    }
    return false;
}

tstring SettingsFileProblem() {
    const StreamAccess* loader = StreamAccess::Loader();
    // Without a loader no place can be asked, and the result is the same empty text as for no
    // problem.
    if (!loader) return tstring();
    const std::optional<tstring> problem = FirstProblem([loader](const tstring& name) -> std::optional<PlaceVerdict> {
        const NFilepath path(name);
        // The size is asked first so that an oversized file is refused without its bytes being
        // read into memory.
        if (const auto size = loader->StoredBytes(path, StreamDirectory::read); size && *size > kMaxFileBytes) {
            return PlaceVerdict{TooLargeToRead(name, *size)};
        }
        const std::optional<std::string> bytes = loader->ReadStored(path, StreamDirectory::read);
        if (!bytes) return std::nullopt;
        // A pipe or a device gives no bytes either, and is no empty file.
        if (bytes->empty()) {
            if (tstring problem = UnreadFileProblem(name, loader->UnreadFault(path, StreamDirectory::read));
                !problem.empty()) {
                return PlaceVerdict{std::move(problem)};
            }
        }
        return VerdictOfBytes(name, *bytes);
    });
    // Only nullopt becomes this message; an empty text from a good settings file is passed on as
    // it is.
    return problem.value_or(fmt::format(L"there is no settings file ({})", CONFIG_FOLDER + kSettingsName));
}

// Needs no stream loader, so it can judge any folder. Unlike SettingsFileProblem it returns
// nullopt when neither place holds anything, and the caller decides what that means.
std::optional<tstring> SettingsFileProblemIn(const std::string& folder) {
    platform::CaseInsensitivePaths paths;
    return FirstProblem([&](const tstring& name) -> std::optional<PlaceVerdict> {
        const std::optional<std::string> found = paths.Resolve(folder, NHelper::wideToUtf8(name));
        const platform::PathKind kind = found ? platform::KindOf(*found) : platform::PathKind::missing;
        if (kind == platform::PathKind::missing) return std::nullopt;
        // Must come before the read: opening a named pipe can wait until something writes to it.
        if (kind != platform::PathKind::file) return PlaceVerdict{NotAFile(name, KindName(kind))};
        if (const auto size = platform::RegularFileBytes(*found); size && *size > kMaxFileBytes) {
            return PlaceVerdict{TooLargeToRead(name, *size)};
        }
        const std::optional<std::string> bytes = platform::ReadWholeFile(*found);
        // The file is there, so a failed read is a verdict; nullopt would report the place as
        // holding nothing.
        if (!bytes) return PlaceVerdict{fmt::format(L"{} cannot be read", name)};
        return VerdictOfBytes(name, *bytes);
    });
}

// Checks only that the attribute is there and not empty; a value of the wrong type, or a single
// blank, passes.
tstring RequiredSettingProblem(const pugi::xml_node& settings, const char* name) {
    const pugi::xml_attribute attribute = settings.attribute(name);
    if (!attribute) return fmt::format(L"{}: no {} attribute on <Settings>", SettingsFileName(), fromXml(name));
    if (*attribute.value() == '\0') {
        return fmt::format(L"{}: the {} attribute on <Settings> is empty", SettingsFileName(), fromXml(name));
    }
    return tstring();
}

}  // namespace tdl::NHelperXML
