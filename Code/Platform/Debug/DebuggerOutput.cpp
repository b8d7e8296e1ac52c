#include "Platform/Debug/DebuggerOutput.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

struct Sink {
    std::mutex mutex;
    DebuggerOutputSink sink;
};

Sink& sink() {
    static Sink s;
    return s;
}

}  // namespace

void WriteDebuggerOutput(std::wstring_view text) {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    if (s.sink) {
        s.sink(text);
        return;
    }
    const std::string bytes = EncodeUtf8Lossy(text);
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
    std::fflush(stderr);
}

DebuggerOutputSink SetDebuggerOutputSink(DebuggerOutputSink replacement) {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    DebuggerOutputSink previous = std::move(s.sink);
    s.sink = std::move(replacement);
    return previous;
}

}  // namespace tdl::platform
