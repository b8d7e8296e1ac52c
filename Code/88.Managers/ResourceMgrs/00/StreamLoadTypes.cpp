/*
 * Turns the loader's enums into text for logs and reports: each ToString passes its value as a
 * number, with the matching table, to EnumText. NotAFileKind stands apart and gives a phrase for
 * use inside a sentence.
 */
#include "88.Managers/ResourceMgrs/00/StreamLoadTypes.h"

#include <cstdint>

namespace tdl {

namespace {

// The numbers repeat those of the enum in the header by hand, here and in the tables below; a
// value added there needs its row here or it prints as a bare number.
constexpr EnumName kStreamDirectoryNames[] = {
    {0, "read"},
    {1, "data"},
    {2, "write"},
};

constexpr EnumName kStreamLifetimeNames[] = {
    {0, "temporary"},
    {1, "persistent"},
    {2, "dont_cache"},
};

constexpr EnumName kFetchResultNames[] = {
    {0, "failed"},
    {1, "pending"},
    {2, "ready"},
    {3, "not_applicable"},
};

constexpr EnumName kLoadFaultNames[] = {
    {0, "missing"},    {1, "unsupported_format"},
    {2, "corrupt"},    {3, "too_large"},
    {4, "named_pipe"}, {5, "device"},
    {6, "socket"},     {7, "folder"},
    {8, "unreadable"}, {9, "picture_too_large"},
    {10, "link_loop"},
};

constexpr EnumName kDataModeNames[] = {
    {0, "undetected"},
    {1, "packed"},
    {2, "indexed"},
    {3, "loose"},
};

}  // namespace

std::string ToString(StreamDirectory value) {
    return EnumText("StreamDirectory", kStreamDirectoryNames, static_cast<std::int64_t>(value));
}

std::string ToString(StreamLifetime value) {
    return EnumText("StreamLifetime", kStreamLifetimeNames, static_cast<std::int64_t>(value));
}

std::string ToString(FetchResult value) {
    return EnumText("FetchResult", kFetchResultNames, static_cast<std::int64_t>(value));
}

std::string ToString(LoadFault value) {
    return EnumText("LoadFault", kLoadFaultNames, static_cast<std::int64_t>(value));
}

// Callers have to test for null: LoadFault::folder gives "a folder", while LoadFault::corrupt
// gives null. The wording matches the load reports in the stream loader, which spell it out
// separately.
const wchar_t* NotAFileKind(LoadFault fault) {
    switch (fault) {
        case LoadFault::named_pipe: return L"a named pipe";
        case LoadFault::device: return L"a device";
        case LoadFault::socket: return L"a socket";
        case LoadFault::folder: return L"a folder";
        case LoadFault::link_loop: return L"a symbolic link that loops";
        default: return nullptr;
    }
}

std::string ToString(DataMode value) { return EnumText("DataMode", kDataModeNames, static_cast<std::int64_t>(value)); }

}  // namespace tdl
