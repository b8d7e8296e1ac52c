/*
 * Maps an error number to fixed words by one switch; the number is passed in, so a caller can save
 * errno before its cleanup calls change it.
 */
#include "Platform/Files/FileError.h"

#include <cerrno>

namespace tdl::platform {

std::string FileErrorText(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "permission denied";
        case EROFS: return "the file system is read-only";
        case ELOOP: return "a symbolic link on its path loops";
        // Fits calls that create a file; ReadKeyFile, which opens an existing one, handles ENOENT
        // before asking for words.
        case ENOENT: return "its folder does not exist";
        case ENOTDIR: return "a part of its path is not a folder";
        case EISDIR: return "it is a folder";
        case ENOSPC:
        case EDQUOT: return "the disk is full";
        case ENAMETOOLONG: return "its name is too long";
        case EMFILE:
        case ENFILE: return "too many files are open";
        case EIO: return "the disk failed to read or write";
        default: return "system error " + std::to_string(error);
    }
}

}  // namespace tdl::platform
