// libFuzzer target for line and command macros. The input's lines are a line macro's
// pattern and replacement, a command macro's word and replacement, and the script they
// rewrite: the definitions go through the macro commands as a script writes them, and the
// main parser runs the whole in play mode until it waits. A pattern that is no regular
// expression is refused; nothing may crash, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzProject.h"
#include "support/ScriptRunner.h"
#include "support/TempProject.h"

namespace {

constexpr int kMaxFrames = 20;

// The next line of `text` (without its end), which moves past it.
std::string_view TakeLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view pattern = TakeLine(input);
    const std::string_view replacement = TakeLine(input);
    const std::string_view word = TakeLine(input);
    const std::string_view command = TakeLine(input);
    const std::string script = "macro " + Quoted(pattern) + " " + Quoted(replacement) + "\ncommandMacro " +
                               Quoted(word) + " " + Quoted(command) + "\n" + std::string(input);

    const tdl::test::TempProject& project = tdl::fuzz::FuzzProject();
    project.Write("Data/Scripts/fuzz_macros.txt", script);
    tdl::test::ScriptRunner runner(project);
    if (runner.Start(L"fuzz_macros.txt")) runner.RunUntilIdle(kMaxFrames);
    return 0;
}
