#include "Platform/Host/OutputFiles.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "Platform/Files/FileSystem.h"

namespace tdl {

namespace {

// The project's own places, below its folder and compared without case, as the engine finds
// them: the folders of its configuration, data, saves and screenshots, and its two files at
// the top, the settings file where a project without Config/ keeps it and the log.
constexpr std::array<std::string_view, 4> kProjectFolders{"config", "data", "savedata", "screenshots"};
constexpr std::array<std::string_view, 2> kProjectTopFiles{"settings.xml", "debug.txt"};

std::string LowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The absolute path a write to `path` reaches: the real path of what is there, or, for a
// file still to be made, the real path of its folder with its name. A path whose folder does
// not exist either is kept as given: no write reaches it.
std::string Resolved(const std::string& path) {
    if (const std::optional<std::string> real = platform::RealPath(path)) return *real;
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const std::optional<std::string> realFolder = platform::RealPath(folder);
    if (!realFolder) return path;
    return platform::WithSlash(*realFolder) + path.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool IsProjectFile(const std::string& resolved, const std::string& resolvedProject) {
    const std::string prefix = platform::WithSlash(resolvedProject);
    if (!resolved.starts_with(prefix)) return false;
    const std::string inside = LowerAscii(resolved.substr(prefix.size()));
    const std::size_t slash = inside.find('/');
    if (slash == std::string::npos) {
        return std::find(kProjectTopFiles.begin(), kProjectTopFiles.end(), inside) != kProjectTopFiles.end();
    }
    return std::find(kProjectFolders.begin(), kProjectFolders.end(), inside.substr(0, slash)) != kProjectFolders.end();
}

}  // namespace

OutputFiles::OutputFiles(const PlayerOptions& options)
    : _inputFile(options.inputFile), _projectFolder(options.projectFolder) {
    if (!options.audioOut.empty()) _outputs.push_back({"--audio-out", options.audioOut});
    if (!options.screenshot.empty()) _outputs.push_back({"--screenshot", options.screenshot});
    for (const PlayerOptions::FrameShot& shot : options.frameShots) {
        _outputs.push_back({"--screenshot-at " + std::to_string(shot.frame), shot.path});
    }
}

std::string OutputFiles::Clash() const {
    std::vector<std::string> resolved;
    for (const Output& output : _outputs) resolved.push_back(Resolved(output.path));
    const std::string input = _inputFile.empty() ? std::string() : Resolved(_inputFile);
    const std::optional<std::string> project = platform::RealPath(_projectFolder);
    for (std::size_t i = 0; i < _outputs.size(); ++i) {
        const Output& output = _outputs[i];
        if (!input.empty() && resolved[i] == input) {
            return output.option + " names the same file as --input: '" + output.path + "'";
        }
        for (std::size_t earlier = 0; earlier < i; ++earlier) {
            if (resolved[earlier] != resolved[i]) continue;
            return output.option + " names the same file as " + _outputs[earlier].option + ": '" + output.path + "'";
        }
        if (project && IsProjectFile(resolved[i], *project)) {
            return output.option + " names a file of the project, which the engine reads or writes: '" + output.path +
                   "'";
        }
    }
    return {};
}

std::string OutputFiles::NotAFile() const {
    for (const Output& output : _outputs) {
        if (platform::PathExists(output.path) && !platform::IsRegularFile(output.path)) {
            return output.option + " names '" + output.path + "', which is not a regular file";
        }
    }
    return {};
}

}  // namespace tdl
