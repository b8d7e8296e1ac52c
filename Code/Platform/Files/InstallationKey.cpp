#include "Platform/Files/InstallationKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "Platform/Files/FileError.h"
#include "Platform/Files/FileSystem.h"

namespace tdl::platform {

namespace {

// Rights that give anyone but the owner a way in.
constexpr mode_t kOthersRights = 077;
constexpr mode_t kOwnerOnlyFolder = 0700;
constexpr mode_t kOwnerOnlyFile = 0600;

InstallationKey Refused(std::string problem) {
    InstallationKey refused;
    refused.problem = std::move(problem);
    return refused;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// The folder and the parents it lacks, each for its owner alone, as the data folders of the
// XDG rules are made.
bool MakeOwnFolders(const std::string& folder) {
    for (std::size_t end = folder.find('/', 1); end != std::string::npos; end = folder.find('/', end + 1)) {
        const std::string prefix = folder.substr(0, end);
        if (PathExists(prefix)) continue;
        if (::mkdir(prefix.c_str(), kOwnerOnlyFolder) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Empty when the folder is there (made now if missing) and its owner's alone.
std::string OwnFolderProblem(const std::string& folder) {
    if (!MakeOwnFolders(folder)) {
        return "the save key's folder " + Quoted(folder) + " cannot be made: " + FileErrorText(errno);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return "the save key's folder " + Quoted(folder) + " is not a folder";
    }
    if (info.st_uid != ::geteuid()) return "the save key's folder " + Quoted(folder) + " belongs to another user";
    if ((info.st_mode & kOthersRights) != 0) {
        return "the save key's folder " + Quoted(folder) +
               " may be used by other users: it must be its owner's alone (rights 0700)";
    }
    return {};
}

enum class KeyFile { read, missing, refused };

// The key in the file at `path`, which must be a regular file of this user's, for their eyes
// alone, of a key's size. A link is refused rather than followed: it may lead anywhere.
KeyFile ReadKeyFile(const std::string& path, InstallationKey& result) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return KeyFile::missing;
        result = Refused(errno == ELOOP ? Quoted(path) + " is a symbolic link, not the save key itself"
                                        : Quoted(path) + " cannot be read: " + FileErrorText(errno));
        return KeyFile::refused;
    }
    struct stat info {};
    KeyedHash::Key key{};
    std::string problem;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        problem = Quoted(path) + " is not a regular file";
    } else if (info.st_uid != ::geteuid()) {
        problem = Quoted(path) + " belongs to another user";
    } else if ((info.st_mode & kOthersRights) != 0) {
        problem = Quoted(path) + " may be read by other users: it must be its owner's alone (rights 0600)";
    } else if (info.st_size != static_cast<off_t>(key.size())) {
        problem = Quoted(path) + " is no save key: it holds " + std::to_string(info.st_size) + " bytes, not " +
                  std::to_string(key.size());
    } else if (::read(fd, key.data(), key.size()) != static_cast<ssize_t>(key.size())) {
        problem = Quoted(path) + " cannot be read";
    }
    ::close(fd);
    if (!problem.empty()) {
        result = Refused(std::move(problem));
        return KeyFile::refused;
    }
    result = InstallationKey{};
    result.key = key;
    return KeyFile::read;
}

bool WriteAll(int fd, const KeyedHash::Key& key) {
    std::size_t written = 0;
    while (written < key.size()) {
        const ssize_t now = ::write(fd, key.data() + written, key.size() - written);
        if (now < 0 && errno == EINTR) continue;
        if (now <= 0) return false;
        written += static_cast<std::size_t>(now);
    }
    return true;
}

enum class Making { made, made_elsewhere, failed };

// A new key, written whole into a file of its own and only then given its name, never in
// place of a file there: a start that made one at the same moment keeps its key, and this
// start reads it.
Making MakeKeyFile(const std::string& folder, const std::string& path, InstallationKey& result) {
    const std::optional<KeyedHash::Key> key = KeyedHash::RandomKey();
    if (!key) {
        result = Refused("the save key cannot be made: the system gives no random bytes");
        return Making::failed;
    }
    static std::atomic<unsigned> counter{0};
    const std::string temporary = folder + "." + InstallationKey::kFileName + ".tmp" + std::to_string(::getpid()) +
                                  "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnlyFile);
    if (fd < 0) {
        result = Refused("the save key cannot be made in " + Quoted(folder) + ": " + FileErrorText(errno));
        return Making::failed;
    }
    bool written = ::fchmod(fd, kOwnerOnlyFile) == 0 && WriteAll(fd, *key) && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    int error = written ? 0 : errno;
    const bool named = written && ::link(temporary.c_str(), path.c_str()) == 0;
    if (written && !named) error = errno;
    ::unlink(temporary.c_str());
    if (named) {
        FlushToDisk(folder);
        result = InstallationKey{};
        result.key = key;
        result.made = true;
        return Making::made;
    }
    if (error == EEXIST) return Making::made_elsewhere;
    result = Refused("the save key cannot be made in " + Quoted(folder) + ": " + FileErrorText(error));
    return Making::failed;
}

}  // namespace

std::optional<std::string> InstallationKey::FilePath() {
    std::string dataHome;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        dataHome = WithSlash(xdg);
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        dataHome = WithSlash(home) + ".local/share/";
    } else {
        return std::nullopt;
    }
    return dataHome + kFolderName + "/" + kFileName;
}

InstallationKey InstallationKey::ReadOrMake() {
    const std::optional<std::string> path = FilePath();
    if (!path) return Refused("there is no folder for the save key: neither XDG_DATA_HOME nor HOME names one");
    const std::string folder = path->substr(0, path->rfind('/') + 1);
    if (std::string problem = OwnFolderProblem(folder); !problem.empty()) return Refused(std::move(problem));
    InstallationKey result;
    if (ReadKeyFile(*path, result) != KeyFile::missing) return result;
    if (MakeKeyFile(folder, *path, result) != Making::made_elsewhere) return result;
    if (ReadKeyFile(*path, result) == KeyFile::missing) return Refused(Quoted(*path) + " went as it was made");
    return result;
}

}  // namespace tdl::platform
