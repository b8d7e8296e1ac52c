#include "88.Managers/ResourceMgrs/00/NFilepath.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>

#include "90.Utility/Check/FailedCheck.h"
#include "90.Utility/Foundation/Statics.h"

namespace tdl {

namespace {

// The canonical form: backslashes become "/", one "/" in front, A to Z lowered. Other
// letters keep their case, as the engine's "C" locale lowering leaves them.
tstring Canonical(tstring text) {
    std::ranges::replace(text, L'\\', L'/');
    if (text.empty()) return L"/";
    if (text.front() != L'/') text.insert(text.begin(), L'/');
    for (auto& c : text) {
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return text;
}

std::unordered_set<tstring> CanonicalSet(std::initializer_list<tstring> folders) {
    std::unordered_set<tstring> set;
    for (const auto& folder : folders) set.insert(Canonical(folder));
    return set;
}

// The folder sets are built once, on first use, and only read afterwards, so the loader's
// worker thread can test paths while the core thread does.
const std::unordered_set<tstring>& PackedFolders() {
    static const auto folders = CanonicalSet({L"BGM/", L"Fonts/", L"Images/", L"Maps/", L"Models/", L"Movies/",
                                              L"Scripts/", L"SFX/", L"Shaders/", L"Voices/", L"Plugins/"});
    return folders;
}

// Where a script path given from the top may start: the packed folders, SaveData, test data.
const std::unordered_set<tstring>& KnownTopFolders() {
    static const auto folders =
        CanonicalSet({L"BGM/", L"Fonts/", L"Images/", L"Maps/", L"Models/", L"Movies/", L"Scripts/", L"SFX/",
                      L"Shaders/", L"Voices/", L"Plugins/", L"SaveData/", TEST_DATA_FOLDER});
    return folders;
}

}  // namespace

NFilepath::NFilepath() : NFilepath(L"UNDEFINED") {}

// The canonical form always passes the check; it guards the invariant every user of the
// text relies on.
NFilepath::NFilepath(const tstring& text) : _filepath_from_tdl_top(Canonical(text)) {
    TDL_CHECK((!_filepath_from_tdl_top.empty() && (_filepath_from_tdl_top.front() == L'/')));
}

bool NFilepath::IsEmpty() const { return _filepath_from_tdl_top.empty() || _filepath_from_tdl_top == L"/"; }

bool NFilepath::IsInPackedFolder(const tstring& text) {
    tstring top = text;
    std::ranges::replace(top, L'\\', L'/');
    if (!top.empty() && top.front() == L'/') top.erase(0, 1);
    top = top.substr(0, top.find(L'/')) + L"/";
    return PackedFolders().contains(Canonical(top));
}

bool NFilepath::IsKnownTopFolder(const tstring& canonicalFolder) { return KnownTopFolders().contains(canonicalFolder); }

}  // namespace tdl
