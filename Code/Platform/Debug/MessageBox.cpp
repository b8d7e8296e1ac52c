/*
 * Hands each box to the installed sink, or without one prints it on the standard error as heading,
 * title and text. The sink is kept in the process state, shared by showing and replacing.
 */
#include "Platform/Debug/MessageBox.h"

#include <cstdio>
#include <string>

#include "Platform/Debug/ReplaceableSink.h"
#include "Platform/Debug/TerminalText.h"
#include "Platform/Memory/ProcessState.h"

namespace tdl::platform {

namespace {

struct MessageBoxes {
    ReplaceableSink<MessageBoxSink> sink;
};

ReplaceableSink<MessageBoxSink>& sink() { return ProcessState::Get<MessageBoxes>().sink; }

}  // namespace

std::string MessageBoxText(MessageBoxKind kind, std::string_view utf8Text, std::string_view utf8Title) {
    const char* heading = kind == MessageBoxKind::Error         ? "[error]\n"
                          : kind == MessageBoxKind::FailedCheck ? "[failed check]\n"
                                                                : "[message]\n";
    std::string text = heading;
    // Without a title no empty line is left: the text follows the heading directly.
    if (!utf8Title.empty()) {
        text.append(utf8Title);
        text += '\n';
    }
    text.append(utf8Text);
    text += '\n';
    return text;
}

void ShowMessageBox(MessageBoxKind kind, std::string_view utf8Text, std::string_view utf8Title) {
    if (sink().Call(kind, utf8Text, utf8Title)) return;
    // Escaping comes after the parts are joined, so it covers the title too; the line feeds
    // between them stay.
    const std::string text = TerminalText(MessageBoxText(kind, utf8Text, utf8Title));
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

MessageBoxSink SetMessageBoxSink(MessageBoxSink replacement) { return sink().Replace(std::move(replacement)); }

}  // namespace tdl::platform
