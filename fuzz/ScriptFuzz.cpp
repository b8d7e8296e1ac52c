// libFuzzer target for whole scripts: byte 0 chooses play mode (bit 0 set) or the editor's
// reading, the rest is a script that the main parser runs in the example game's project
// (its pictures, sounds and fonts are there to name) until it waits for the reader or for a
// while. Nothing may crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>

#include "FuzzProject.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kMaxFrames = 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const tdl::test::TempProject& project = tdl::fuzz::FuzzProject();
    project.Write("Data/Scripts/fuzz.txt", tdl::fuzz::Bytes(data + 1, size - 1));
    tdl::test::ScriptRunner::Options options;
    options.gameplay = (data[0] & 1) != 0;
    tdl::test::ScriptRunner runner(project, options);
    if (runner.Start(L"fuzz.txt")) runner.RunUntilIdle(kMaxFrames);
    return 0;
}
