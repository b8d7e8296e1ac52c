#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tdl::platform {

enum class MessageBoxKind { Error, FailedCheck, Message };

// Shows a text to the user, under a title when one is given. Without a window host it is
// written to the standard error with a heading; a window host (and tests) install their own sink.
void ShowMessageBox(MessageBoxKind kind, std::string_view utf8Text, std::string_view utf8Title = {});

// A box as the standard error shows it: a heading for its kind ("[error]", "[failed check]",
// "[message]"), the title when there is one, the text, each on lines of their own.
std::string MessageBoxText(MessageBoxKind kind, std::string_view utf8Text, std::string_view utf8Title);

// Receives the kind, the text and the title (empty when none was given).
using MessageBoxSink = std::function<void(MessageBoxKind, std::string_view, std::string_view)>;

// Installs a sink and returns the one it replaces; an empty sink brings back the standard error.
MessageBoxSink SetMessageBoxSink(MessageBoxSink sink);

}  // namespace tdl::platform
