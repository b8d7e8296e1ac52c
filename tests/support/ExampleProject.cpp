#include "support/ExampleProject.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/FontFiles.h"
#include "support/TempProject.h"

namespace tdl::test {

namespace fs = std::filesystem;

void WriteExampleProject(const TempProject& project) {
    const fs::path examples = fs::path(TDL_SOURCE_DIR) / "examples";
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(examples, error)) {
        if (!entry.is_regular_file(error)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        project.Write(fs::relative(entry.path(), examples).generic_string(),
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    project.Write("Data/Fonts/DejaVuSans.ttf", ReadTestFont(TestFont::dejaVuSans));
    project.Write("Data/Fonts/ipag.ttf", ReadTestFont(TestFont::ipaGothic));
}

}  // namespace tdl::test
