#include "88.Managers/GameStateMgr/SaveFileTrust.h"

#include <fmt/xchar.h>

#include <initializer_list>
#include <optional>

#include "88.Managers/ResourceMgrs/00/StreamLoadMgr.h"
#include "89.Misc/HelperUtf8.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Log/Log.h"
#include "Platform/Files/FileSystem.h"

namespace tdl {

namespace {

const tstring kSaveFolder = L"SaveData/";
const tstring kPlainExtension = L".xml";
const tstring kScrambledExtension = L".mcdat";

// The save file a name in the save folder stands for, by its plain name, when the name ends
// with one of `extensions` in any case: "saveslot1.xml" and "saveslot1.mcdat" are both slot 1.
// Nothing for a name that is no file's of the folder, or ends otherwise.
std::optional<NFilepath> SaveFileNamed(const tstring& name, std::initializer_list<tstring> extensions) {
    if (name.empty() || name.find_first_of(L"/\\") != tstring::npos) return std::nullopt;
    // In its canonical form, lower case.
    const tstring text = NFilepath(kSaveFolder + name).GetText();
    for (const tstring& extension : extensions) {
        if (text.ends_with(extension) && text.size() > kSaveFolder.size() + 1 + extension.size()) {
            return NFilepath(text.substr(0, text.size() - extension.size()) + kPlainExtension);
        }
    }
    return std::nullopt;
}

}  // namespace

void SaveFileTrust::SignFilesSavedBeforeTheKey() {
    if (!CStreamLoadMgr::Exists()) return;
    CStreamLoadMgr& loader = CStreamLoadMgr::GetInstance();
    const auto names = platform::ListFolder(NHelper::wideToUtf8(loader.GetWriteDirectory() + kSaveFolder));
    if (!names) return;
    // Only the form the engine reads now: a plain file beside a scrambled one is not read.
    const tstring& stored = NHelperXML::hasDevSettings() ? kPlainExtension : kScrambledExtension;
    for (const std::string& utf8Name : *names) {
        const std::optional<NFilepath> file = SaveFileNamed(NHelper::utf8ToWide(utf8Name), {stored});
        if (!file) continue;
        const tstring problem = NHelperXML::SignSaveFile(*file);
        if (problem.empty()) {
            LogOrPrint(fmt::format(L"'{}' was saved before this installation had a save key: it is signed now",
                                   file->GetText()),
                       LOG_INFO);
        } else {
            LogOrPrint(fmt::format(L"'{}' cannot be signed: {}", file->GetText(), problem), LOG_ERROR);
        }
    }
}

void SaveFileTrust::TrustOnce(const std::vector<std::string>& names) {
    for (const std::string& utf8Name : names) {
        const tstring name = NHelper::utf8ToWide(utf8Name);
        const std::optional<NFilepath> file = SaveFileNamed(name, {kPlainExtension, kScrambledExtension});
        if (!file) {
            LogOrPrint(fmt::format(L"--trust-save {}: that is no save file's name in SaveData/ (such as "
                                   L"saveslot1.xml or global0.xml)",
                                   name),
                       LOG_ERROR);
            continue;
        }
        const tstring problem = NHelperXML::SignSaveFile(*file);
        if (problem.empty()) {
            LogOrPrint(fmt::format(L"'{}' is trusted once, as --trust-save asks: it is signed with this installation's "
                                   L"save key",
                                   file->GetText()),
                       LOG_INFO);
        } else {
            LogOrPrint(fmt::format(L"--trust-save {}: '{}' cannot be trusted: {}", name, file->GetText(), problem),
                       LOG_ERROR);
        }
    }
}

}  // namespace tdl
