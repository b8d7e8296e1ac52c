#pragma once

#include <cstdint>
#include <string>

#include "90.Utility/Enum/EnumText.h"

namespace tdl {

// The base directory of a file operation of the stream loader.
enum class StreamDirectory : std::int32_t {
    read = 0,   // the project folder
    data = 1,   // the read directory + "Data/"
    write = 2,  // log, save data, screenshots, written settings
};

// "StreamDirectory::data"; a number without a name prints as "StreamDirectory(3)".
std::string ToString(StreamDirectory value);

// How long a loaded stream (or pooled resource) is kept.
enum class StreamLifetime : std::int32_t {
    temporary = 0,   // dropped by any release once nothing else holds it
    persistent = 1,  // dropped only by a forced release once nothing else holds it
    dont_cache = 2,  // handed out without being cached by get_stream
};

// "StreamLifetime::persistent"; a number without a name prints as "StreamLifetime(3)".
std::string ToString(StreamLifetime value);

// The answer to a background-fetch request.
enum class FetchResult : std::int32_t {
    failed = 0,
    pending = 1,         // queued or running: wait
    ready = 2,           // cached (and the callback has run)
    not_applicable = 3,  // no fetch needed or possible: load directly
};

// "FetchResult::pending"; a number without a name prints as "FetchResult(4)".
std::string ToString(FetchResult value);

// Why a file asked for could not be made into what it was asked for.
enum class LoadFault : std::int32_t {
    missing = 0,             // no such file where the loader looks, or an empty one
    unsupported_format = 1,  // a kind of file the resource is never made from
    corrupt = 2,             // a file of a kind the resource reads, which does not read
    too_large = 3,           // a file past the bound on a file read whole
    named_pipe = 4,          // something that is no file stands where the file should be
    device = 5,
    socket = 6,
    folder = 7,
    unreadable = 8,         // a file within the bound that the system would not read
    picture_too_large = 9,  // a picture past the pixel budget or the graphics driver's side
    link_loop = 10,         // a symbolic link that leads back to itself, never to a file
};

// "LoadFault::corrupt"; a number without a name prints as "LoadFault(11)".
std::string ToString(LoadFault value);

// What stands where a file should, for the faults that are something else than a file: "a
// named pipe", "a device", "a socket", "a folder", "a symbolic link that loops"; null for the
// others.
const wchar_t* NotAFileKind(LoadFault fault);

// How the project stores its data, detected from the data directory.
enum class DataMode : std::int32_t {
    undetected = 0,
    packed = 1,   // "data001.vndat" present; read like loose files
    indexed = 2,  // "_/" present: the data index is consulted first
    loose = 3,
};

// "DataMode::indexed"; a number without a name prints as "DataMode(4)".
std::string ToString(DataMode value);

}  // namespace tdl
