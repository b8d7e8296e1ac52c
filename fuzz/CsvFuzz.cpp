// libFuzzer target for the CSV text tables: the input is a table file, read by the tables'
// manager of a started engine in the column "eng" (then "jpn"), every line of it by number
// and in turn, its cells decoded and evaluated as script text. Nothing may crash, leak or
// hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "88.Managers/CSVMgr/CSVMgr.h"
#include "FuzzProject.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

// More lines than the seeds have: the reads past the end are refused.
constexpr int kLinesRead = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const tdl::test::TempProject& project = tdl::fuzz::FuzzProject();
    // One engine for the whole run (kept to the end: destructors may run after exit); each
    // input gets a fresh tables' manager.
    static tdl::test::ScriptRunner* runner = new tdl::test::ScriptRunner(project);
    static_cast<void>(runner);
    project.Write("Data/Scripts/fuzz.csv", tdl::fuzz::Bytes(data, size));
    tdl::CCSVMgr& tables = tdl::CCSVMgr::Recreate();
    const tdl::NFilepath path(L"Scripts/fuzz.csv");
    for (const wchar_t* column : {L"eng", L"jpn"}) {
        tables.set_col_to_read(column);
        if (!tables.loadcsv(path, 0)) continue;
        for (int line = 0; line < kLinesRead; ++line) {
            tables.get_line(path, line);
            tables.get_next_line(path);
        }
    }
    return 0;
}
