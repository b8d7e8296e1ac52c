#include "Platform/Debug/DebuggerOutput.h"

#include <cstdio>
#include <string>

#include "Platform/Debug/ReplaceableSink.h"
#include "Platform/Debug/TerminalText.h"
#include "Platform/Memory/ProcessState.h"
#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

// Held by the process state: the log writer may still write while the process exits.
struct DebuggerOutput {
    ReplaceableSink<DebuggerOutputSink> sink;
};

ReplaceableSink<DebuggerOutputSink>& sink() { return ProcessState::Get<DebuggerOutput>().sink; }

}  // namespace

void WriteDebuggerOutput(std::wstring_view text, DebuggerOutputLevel level, std::uint64_t wholeText) {
    if (sink().Call(text, level, wholeText)) return;
    const std::string bytes = TerminalText(EncodeUtf8Lossy(text));
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

DebuggerOutputSink SetDebuggerOutputSink(DebuggerOutputSink replacement) {
    return sink().Replace(std::move(replacement));
}

}  // namespace tdl::platform
