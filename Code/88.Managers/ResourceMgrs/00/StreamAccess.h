#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "88.Managers/ResourceMgrs/00/NFilepath.h"
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"
#include "90.Utility/Singleton/InstalledSide.h"
#include "90.Utility/tstring.h"

namespace tdl {

// What the layers below the stream loader ask of it: the XML helpers read and write their
// files through it, the records ask whether a script can be loaded. The loader installs its
// access when it is built; every part answers for whichever loader exists at the time of
// the call. Without an installed access there is no loader: a run without one (a tool, a
// test of the records) is a state the engine runs in, so the callers ask Loader() and say
// what they do without one.
class StreamAccess : public InstalledSide<StreamAccess> {
public:
    // Whether a loader exists; the other parts find nothing and write nothing while none does.
    virtual bool Exists() const = 0;
    // The content of a file, read again even when it is cached; none when the loader hands
    // out no stream for it. Logs no failure.
    virtual std::optional<std::string> ReadFresh(const NFilepath& path, StreamDirectory directory) const = 0;
    // The bytes stored in the directory, read straight from the file with no cache and no
    // log line; none when there is no such file.
    virtual std::optional<std::string> ReadStored(const NFilepath& path, StreamDirectory directory) const = 0;
    // The size of the file that ReadFresh would read, known before reading it; none when there
    // is no such file.
    virtual std::optional<std::uint64_t> StoredBytes(const NFilepath& path, StreamDirectory directory) const = 0;
    // Why ReadFresh gave nothing (or ReadStored no bytes) for the path: what stands at the first
    // of its places that holds anything but an empty file (a pipe, a device, a socket, a folder,
    // a file too large or one the system would not read); missing when none does. Asked of a
    // file that reads, it answers unreadable.
    virtual LoadFault UnreadFault(const NFilepath& path, StreamDirectory directory) const = 0;
    // Logs the loader's one error of a file that cannot be had, with the line that asks for it:
    // "failed to load: '{path}': {why}{place}".
    virtual void ReportLoadFailure(const NFilepath& path, LoadFault fault) const = 0;
    // Whether the file can be loaded through the cache, as script and resource loads do.
    virtual bool CanLoad(const NFilepath& path, StreamDirectory directory) const = 0;
    // Replaces the file whole; true when written. On false `error` is the system's error number
    // of the step that failed (0 when there is none to give).
    virtual bool Write(const NFilepath& path, StreamDirectory directory, const std::string& bytes,
                       int& error) const = 0;
    // The write directory, with its trailing "/".
    virtual tstring WriteDirectory() const = 0;

    // The installed access while a loader exists; null otherwise.
    static const StreamAccess* Loader() {
        const StreamAccess* access = InstalledOrNull();
        return access != nullptr && access->Exists() ? access : nullptr;
    }

protected:
    // Not deleted through this class: the loader's access lives as long as the process.
    ~StreamAccess() = default;
};

}  // namespace tdl
