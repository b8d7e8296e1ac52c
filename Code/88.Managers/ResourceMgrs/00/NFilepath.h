#pragma once

#include <cstddef>
#include <functional>

#include "90.Utility/tstring.h"

namespace tdl {

// A path from the project's top folder in one canonical form, so that it can be compared,
// hashed and used as a cache key as it is: "/" separators, one leading "/", the letters
// A to Z in lower case. "//", ".", ".." and a trailing "/" are kept as written; the loader
// decides what they mean on disk. A folder ends with "/" ("/images/"), a file does not.
class NFilepath {
public:
    // "/undefined": the absence of a path.
    NFilepath();
    explicit NFilepath(const tstring& text);

    bool operator==(const NFilepath& other) const = default;

    const tstring& GetText() const { return _filepath_from_tdl_top; }

    // The text without its leading "/", as the loader appends it to a directory.
    tstring RelativeText() const { return _filepath_from_tdl_top.substr(1); }

    // True for "/" (the path of an empty text); "/undefined" is not empty.
    bool IsEmpty() const;

    // True when the first component is one of the resource folders whose files the loader
    // may fetch in the background and cache: BGM, Fonts, Images, Maps, Models, Movies,
    // Scripts, SFX, Shaders, Voices, Plugins. "/bgm" counts as inside "BGM/".
    bool IsInPackedFolder() const { return IsInPackedFolder(_filepath_from_tdl_top); }
    static bool IsInPackedFolder(const tstring& text);

    // The path a script argument names. The argument is unquoted, the running parser's
    // path prefix goes in front and its double-brace expressions are expanded. A path from
    // the top ("/Images/a.png") must start in a known top folder (else "invalid path:'{}'"
    // is logged and the path is used anyway); any other path is put inside `defaultFolder`
    // ("Images/", "Scripts/", ...) unless it already starts with it. An empty argument logs
    // "empty path" and gives "/undefined".
    static NFilepath CreateFromScriptPath(const tstring& defaultFolder, const tstring& scriptText);

private:
    // The known top folders of script paths, in canonical form ("/bgm/", ..., "/test_data/").
    static bool IsKnownTopFolder(const tstring& canonicalFolder);

    tstring _filepath_from_tdl_top;
};

}  // namespace tdl

template <>
struct std::hash<tdl::NFilepath> {
    std::size_t operator()(const tdl::NFilepath& path) const noexcept {
        return std::hash<std::wstring>{}(path.GetText());
    }
};
