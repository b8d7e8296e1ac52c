/*
 * Copies an example game from the source tree into a temporary project, keeping its folder layout,
 * and adds the two fonts. The walk reports errors through an error code, so a missing folder ends
 * it at once with nothing copied.
 */
#include "support/ExampleProject.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/FontFiles.h"
#include "support/TempProject.h"

namespace tdl::test {

namespace fs = std::filesystem;

void WriteExampleProject(const TempProject& project, Example example) {
    const fs::path examples = fs::path(TDL_SOURCE_DIR) / "examples";
    const fs::path minimal = examples / "minimal";
    const fs::path root = example == Example::minimal ? minimal : examples;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(root, error); entry != fs::recursive_directory_iterator();
         entry.increment(error)) {
        // The Lantern Keeper's folder holds the minimal game too, which is no part of it.
        if (entry->path() == minimal && root != minimal) {
            // Stops the walk from entering the folder; `continue` alone would skip only the
            // folder's own entry.
            entry.disable_recursion_pending();
            continue;
        }
        if (!entry->is_regular_file(error)) continue;
        std::ifstream in(entry->path(), std::ios::binary);
        // Paths are taken relative to the root: minimal/Data/a.txt becomes Data/a.txt when the
        // root is minimal.
        project.Write(fs::relative(entry->path(), root).generic_string(),
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    project.Write("Data/Fonts/ipag.ttf", ReadTestFont(TestFont::ipaGothic));
}

}  // namespace tdl::test
