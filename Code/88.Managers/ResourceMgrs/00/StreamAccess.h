#pragma once

#include <optional>
#include <string>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/tstring.h"

namespace tdl {

// What the layers below the stream loader ask of it: the XML helpers read and write their
// files through it, the records ask whether a script can be loaded. The loader installs its
// access when it is built; every part answers for whichever loader exists at the time of
// the call. Without an installed access there is no loader.
struct StreamAccess {
    // Whether a loader exists; the other parts find nothing and write nothing while none does.
    bool (*exists)();
    // The content of a file, read again even when it is cached; none when the loader hands
    // out no stream for it. Logs no failure.
    std::optional<std::string> (*readFresh)(const NFilepath& path, StreamDirectory directory);
    // The bytes stored in the directory, read straight from the file with no cache and no
    // log line; none when there is no such file.
    std::optional<std::string> (*readStored)(const NFilepath& path, StreamDirectory directory);
    // Whether the file can be loaded through the cache, as script and resource loads do.
    bool (*canLoad)(const NFilepath& path, StreamDirectory directory);
    // Replaces the file whole; true when written.
    bool (*write)(const NFilepath& path, StreamDirectory directory, const std::string& bytes);
    // The write directory, with its trailing "/".
    tstring (*writeDirectory)();

    // Installs `access`, which must outlive every later call; nullptr for none.
    static void Install(const StreamAccess* access);
    // The installed access while a loader exists; null otherwise.
    static const StreamAccess* Loader();
};

}  // namespace tdl
