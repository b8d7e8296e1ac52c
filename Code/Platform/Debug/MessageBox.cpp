#include "Platform/Debug/MessageBox.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace tdl::platform {

namespace {

struct Sink {
    std::mutex mutex;
    MessageBoxSink sink;
};

Sink& sink() {
    static Sink s;
    return s;
}

}  // namespace

void ShowMessageBox(MessageBoxKind kind, std::string_view utf8Text) {
    MessageBoxSink current;
    {
        auto& s = sink();
        std::lock_guard lock(s.mutex);
        current = s.sink;
    }
    if (current) {
        current(kind, utf8Text);
        return;
    }
    const char* heading = kind == MessageBoxKind::Error ? "[error]\n" : "[failed check]\n";
    std::string text = heading;
    text.append(utf8Text);
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink replacement) {
    auto& s = sink();
    std::lock_guard lock(s.mutex);
    MessageBoxSink previous = std::move(s.sink);
    s.sink = std::move(replacement);
    return previous;
}

}  // namespace tdl::platform
