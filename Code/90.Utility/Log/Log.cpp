/*
 * Prints log text to a debug channel chosen by its kind, and doubles braces for narrow and wide
 * text through one shared template.
 */
#include "90.Utility/Log/Log.h"

#include "Platform/Debug/OutputChannel.h"

namespace tdl {

void PrintToDebugStream(int kind, const std::string& utf8Text) {
    using platform::OutputChannel;
    switch (kind) {
        case LOG_INFO:
        case LOG_DEBUGGER: platform::OutputLine(OutputChannel::Debug) << utf8Text; break;
        case LOG_WARNING: platform::OutputLine(OutputChannel::Warning) << utf8Text; break;
        case LOG_ERROR: platform::OutputLine(OutputChannel::Error) << utf8Text; break;
        default: break;
    }
}

namespace {

// Copies the text and repeats each brace, so "a{0}" becomes "a{{0}}", which fmt prints as "a{0}"
// again.
template <class String>
String doubleBraces(const String& text) {
    String out;
    // A lower bound only: each brace adds one character more.
    out.reserve(text.size());
    for (auto c : text) {
        out += c;
        if (c == '{' || c == '}') out += c;
    }
    return out;
}

}  // namespace

std::string EscapeFormatBraces(const std::string& text) { return doubleBraces(text); }

tstring EscapeFormatBraces(const tstring& text) { return doubleBraces(text); }

}  // namespace tdl
