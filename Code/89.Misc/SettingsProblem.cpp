#include "89.Misc/SettingsProblem.h"

#include <pugixml.hpp>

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
    const pugi::xml_node root = document.child("Vantrelle");
    if (!root) {
        return fmt::format(L"{}: the root element is <{}>, not <Vantrelle>", name,
                           fromXml(document.document_element().name()));
    }
    if (!root.child("Settings")) return fmt::format(L"{}: no <Settings> element in <Vantrelle>", name);
    return tstring();
}

}  // namespace

tstring NotValidXml(const tstring& name, const tstring& problem) {
    return fmt::format(L"{} is not valid XML: {}", name, problem);
}

tstring TooLargeToRead(const tstring& name, std::size_t bytes) {
    return fmt::format(L"{} is too large: {} bytes (at most {})", name, bytes, kMaxFileBytes);
}

tstring SettingsFileName() {
    return getConfigFile_filepath() == NFilepath(kSettingsName) ? tstring(kSettingsName)
                                                                : CONFIG_FOLDER + kSettingsName;
}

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
    if (!loader) return tstring();
    // The places in the order the settings search tries them: the first file that parses
    // is the settings file, so a broken one elsewhere only matters when none parses.
    tstring unreadable;
    for (const tstring& name : {tstring(kSettingsName), CONFIG_FOLDER + kSettingsName}) {
        const std::optional<std::string> bytes = loader->ReadStored(NFilepath(name), StreamDirectory::read);
        if (!bytes) continue;
        tstring problem = name + L" is empty";
        if (bytes->size() > kMaxFileBytes) {
            problem = TooLargeToRead(name, bytes->size());
        } else if (!bytes->empty()) {
            pugi::xml_document document;
            const tstring parsed = ParseDocument(document, *bytes);
            if (parsed.empty()) return SettingsElementProblem(name, document);
            problem = NotValidXml(name, parsed);
        }
        if (unreadable.empty()) unreadable = std::move(problem);
    }
    if (unreadable.empty()) return fmt::format(L"there is no settings file ({})", CONFIG_FOLDER + kSettingsName);
    return unreadable;
}

tstring RequiredSettingProblem(const pugi::xml_node& settings, const char* name) {
    const pugi::xml_attribute attribute = settings.attribute(name);
    if (!attribute) return fmt::format(L"{}: no {} attribute on <Settings>", SettingsFileName(), fromXml(name));
    if (*attribute.value() == '\0') {
        return fmt::format(L"{}: the {} attribute on <Settings> is empty", SettingsFileName(), fromXml(name));
    }
    return tstring();
}

}  // namespace tdl::NHelperXML
