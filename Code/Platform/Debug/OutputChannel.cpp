/*
 * Gathers printed values into one line and writes it, when the line object ends, to the stream set
 * for the calling thread and channel, else to a standard stream. Redirections and writes share one
 * table under one mutex. Each redirection remembers the stream it displaced, so those of one
 * channel and thread must end in the reverse order of their start.
 */
#include "Platform/Debug/OutputChannel.h"

#include <array>
#include <iostream>
#include <map>
#include <mutex>

#include "Platform/Debug/TerminalText.h"
#include "Platform/Memory/ProcessState.h"
#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

struct Targets {
    std::mutex mutex;
    std::map<std::thread::id, std::array<std::ostream*, 3>> perThread;
};

// Held by the process state: redirections held by other statics end during the process
// exit, in an order this file does not control.
Targets& targets() { return ProcessState::Get<Targets>(); }

std::ostream& defaultTarget(OutputChannel channel) { return channel == OutputChannel::Debug ? std::cout : std::cerr; }

std::size_t index(OutputChannel channel) { return static_cast<std::size_t>(channel); }

}  // namespace

OutputLine::OutputLine(OutputChannel channel) : _channel(channel) {}

OutputLine::~OutputLine() { WriteOutputLine(_channel, _text); }

OutputLine& OutputLine::operator<<(std::string_view text) {
    // The flag, not the text's length, decides the blank: an empty first value followed by "a"
    // gives " a".
    if (!_empty) _text += ' ';
    _text += text;
    _empty = false;
    return *this;
}

OutputLine& OutputLine::operator<<(std::wstring_view text) { return *this << std::string_view(EncodeUtf8Lossy(text)); }

OutputRedirect::OutputRedirect(OutputChannel channel, std::ostream& target)
    : _channel(channel), _thread(std::this_thread::get_id()) {
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    auto& slots = t.perThread[_thread];
    _previous = slots[index(channel)];
    slots[index(channel)] = &target;
}

OutputRedirect::~OutputRedirect() {
    auto& t = targets();
    std::lock_guard lock(t.mutex);
    auto found = t.perThread.find(_thread);
    if (found == t.perThread.end()) return;
    found->second[index(_channel)] = _previous;
    // With all three slots null the thread has no redirection left, and its entry would only take
    // room.
    if (found->second == std::array<std::ostream*, 3>{}) t.perThread.erase(found);
}

void WriteOutputLine(OutputChannel channel, std::string_view text) {
    auto& t = targets();
    // Held until the flush, so lines written here by two threads never mix and no redirection ends
    // while its target is in use; a target must not print a line through here itself.
    std::lock_guard lock(t.mutex);
    std::ostream* target = nullptr;
    auto found = t.perThread.find(std::this_thread::get_id());
    if (found != t.perThread.end()) target = found->second[index(channel)];
    // A redirection's target decides what it shows; the standard streams are a terminal's.
    if (target) {
        *target << text << '\n';
    } else {
        target = &defaultTarget(channel);
        *target << TerminalText(text) << '\n';
    }
    target->flush();
}

}  // namespace tdl::platform
