#pragma once

#include <string>
#include <vector>

#include "Platform/Host/PlayerOptions.h"

namespace tdl {

// The files a run of the player writes (--audio-out, --screenshot, --screenshot-at), checked
// before the engine starts: a file the run may not write costs no run, and is left as it is.
class OutputFiles {
public:
    struct Output {
        std::string option;  // as the command line names it: "--audio-out", "--screenshot-at 5"
        std::string path;    // as given
    };

    explicit OutputFiles(const PlayerOptions& options);

    // Why the command line names one file twice, or names one of the project's own files as an
    // output; empty when it does not. Paths are compared as resolved, links followed, so that
    // no spelling of a path lets one output overwrite the input, another output, or what the
    // engine reads and writes in the project (its settings, its log, the folders of its data,
    // saves and screenshots).
    std::string Clash() const;
    // Why an output cannot be written: its path names something that is not a regular file
    // (a folder, a pipe, a device), which a write would replace; empty when none does.
    std::string NotAFile() const;

private:
    std::vector<Output> _outputs;
    std::string _inputFile;
    std::string _projectFolder;
};

}  // namespace tdl
