/*
 * Keeps a project and a write folder on disk for one test. The root depends only on the process
 * id, so the constructor empties it before creating both folders and the destructor removes it
 * again. The other methods turn a relative path and a Where into a full path through Folder and
 * Path. Setup and write errors are reported as test failures, while lookups answer with false or
 * an empty result.
 */
#include "support/TempProject.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "89.Misc/HelperUtf8.h"

namespace tdl::test {

namespace fs = std::filesystem;

namespace {

std::atomic<int> g_alive{0};

std::string TempRoot() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset and an empty TMPDIR both fall back to /tmp. The slash is added only when missing,
    // so /var/tmp and /var/tmp/ give the same root.
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    if (base.back() != '/') base += '/';
    return base + "tdl-test-" + std::to_string(::getpid()) + "/";
}

}  // namespace

TempProject::TempProject() : _root(TempRoot()) {
    // The failure does not stop the constructor: a second project would go on to empty the root it
    // shares with the first.
    if (++g_alive != 1) ADD_FAILURE() << "only one TempProject may live at a time";
    std::error_code error;
    // Clears what an earlier process with the same id may have left; a missing folder is no error.
    fs::remove_all(_root, error);
    fs::create_directories(Folder(Where::project), error);
    fs::create_directories(Folder(Where::write), error);
    if (error) ADD_FAILURE() << "cannot create " << _root << ": " << error.message();
}

TempProject::~TempProject() {
    std::error_code error;
    fs::remove_all(_root, error);
    --g_alive;
}

std::string TempProject::Folder(Where where) const { return _root + (where == Where::project ? "project/" : "write/"); }

std::string TempProject::Path(std::string_view relative, Where where) const {
    return Folder(where) + std::string(relative);
}

tstring TempProject::ReadDirectory() const { return NHelper::utf8ToWide(Folder(Where::project)); }

tstring TempProject::WriteDirectory() const { return NHelper::utf8ToWide(Folder(Where::write)); }

void TempProject::Write(std::string_view relative, std::string_view bytes, Where where) const {
    const fs::path path = Path(relative, where);
    std::error_code error;
    // Folders that already exist are no error. A failure here is not checked, since the file then
    // cannot be opened and the test below reports it.
    fs::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) ADD_FAILURE() << "cannot write " << path;
}

void TempProject::MakeFolder(std::string_view relative, Where where) const {
    std::error_code error;
    fs::create_directories(Path(relative, where), error);
    if (error) ADD_FAILURE() << "cannot create " << Path(relative, where) << ": " << error.message();
}

void TempProject::Remove(std::string_view relative, Where where) const {
    std::error_code error;
    fs::remove_all(Path(relative, where), error);
}

bool TempProject::Exists(std::string_view relative, Where where) const {
    std::error_code error;
    return fs::exists(Path(relative, where), error);
}

std::string TempProject::Read(std::string_view relative, Where where) const {
    // In one block of the file's size: a character at a time, a file of tens of megabytes
    // takes seconds under the sanitizers.
    std::ifstream file(Path(relative, where), std::ios::binary | std::ios::ate);
    // Opened at the end, so the position is the size; a file that did not open counts as 0 bytes.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Keeps only the bytes really read, without the zero padding, if the file gave fewer than its
    // size.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

std::vector<std::string> TempProject::List(Where where) const {
    std::vector<std::string> entries;
    const fs::path folder = Folder(where);
    std::error_code error;
    // With the error code a missing folder ends the loop at once and gives an empty list instead
    // of throwing.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        std::string entry = fs::relative(it->path(), folder, error).generic_string();
        if (it->is_directory(error)) entry += '/';
        entries.push_back(entry);
    }
    // Sorted with the slashes in place, so Data.txt comes before Data/, as "." is below "/".
    std::ranges::sort(entries);
    return entries;
}

}  // namespace tdl::test
