#pragma once

#include <string>
#include <string_view>

namespace tdl::platform {

// The engine's one way to write a file: the bytes go to a temporary file in the same
// folder, are flushed to the disk, and the temporary file is then renamed over `path`.
// A crash or a full disk therefore leaves either the old file or the new one, never a
// half-written mix. The folder must exist. A file that is replaced keeps its permissions.
// True when the new content is in place; on false the old file is untouched and no
// temporary file is left behind. A write removes the temporary files that writers killed
// half way left in its folder, when their process is gone.
//
// `Flush::later` skips the two flushes to the disk (the file's and its folder's): the
// file is still complete or absent for every reader, and a caller that writes many files
// makes them durable at once with SyncFileSystem when it is done. Such a write leaves
// the folder's stale temporary files alone. While a FlushHold is open, `Flush::now` leaves
// its flushes to the hold.
//
// On false, `error` (when given) receives the system's error number of the step that failed
// (errno), for the caller to say why (FileErrorText).
enum class Flush { now, later };
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes, Flush flush = Flush::now,
                                   int* error = nullptr);

// Forces everything written so far to the file system that holds `path` onto the disk.
bool SyncFileSystem(const std::string& path);

}  // namespace tdl::platform
