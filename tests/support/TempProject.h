#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "90.Utility/tstring.h"

namespace tdl::test {

// A game project built on disk by a test, in a fresh temporary folder that is removed
// again at the end:
//
//     test::TempProject project;
//     project.Write("Config/settings.xml", "<Vantrelle>...</Vantrelle>");
//     project.Write("Data/Scripts/main.txt", "bg \"room.png\"\n");
//     CStreamLoadMgr::GetInstance().Init(project.ReadDirectory(), project.WriteDirectory());
//
// Paths are relative, "/"-separated and written exactly as given, mixed case included.
// The project folder is the read directory; the write directory is a second folder
// beside it.
//
// The folder is the same for the whole test process (one per process id), because the
// stream loader keeps its data directory and data mode for the process: loaders of later
// tests then still look into the right folder. So only one TempProject may live at a time;
// a test that switches between data modes runs in run mode 3, where the loader detects
// the mode at every lookup.
class TempProject {
public:
    enum class Where { project, write };

    TempProject();
    ~TempProject();
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    // Creates the file with these bytes (and any missing folders), replacing it if present.
    void Write(std::string_view relative, std::string_view bytes, Where where = Where::project) const;
    void MakeFolder(std::string_view relative, Where where = Where::project) const;
    // Removes a file or a whole folder.
    void Remove(std::string_view relative, Where where = Where::project) const;

    bool Exists(std::string_view relative, Where where = Where::project) const;
    // The file's bytes; empty when it cannot be read.
    std::string Read(std::string_view relative, Where where = Where::project) const;
    // Every file and folder below, as relative paths in byte order; folders end with "/".
    std::vector<std::string> List(Where where = Where::project) const;

    // The absolute path of an entry (UTF-8).
    std::string Path(std::string_view relative, Where where = Where::project) const;

    // The directories as the loader takes them, ending with "/".
    tstring ReadDirectory() const;
    tstring WriteDirectory() const;

private:
    std::string Folder(Where where) const;

    std::string _root;
};

}  // namespace tdl::test
