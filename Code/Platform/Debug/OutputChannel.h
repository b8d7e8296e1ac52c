#pragma once

#include <iosfwd>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>

namespace tdl::platform {

// The three diagnostic outputs of the platform layer. By default Debug goes to the standard
// output, Warning and Error to the standard error; a redirection sends one channel of one
// thread into a stream of the caller's (the log manager captures them this way).
enum class OutputChannel { Debug = 0, Warning = 1, Error = 2 };

// One line on a channel: printed values are separated by single blanks and the line ends
// when the object is destroyed, so a diagnostic is written whole or not at all.
class OutputLine {
public:
    explicit OutputLine(OutputChannel channel);
    ~OutputLine();
    OutputLine(const OutputLine&) = delete;
    OutputLine& operator=(const OutputLine&) = delete;

    OutputLine& operator<<(std::string_view text);
    OutputLine& operator<<(const char* text) { return *this << std::string_view(text); }
    OutputLine& operator<<(const std::string& text) { return *this << std::string_view(text); }
    OutputLine& operator<<(std::wstring_view text);
    OutputLine& operator<<(const std::wstring& text) { return *this << std::wstring_view(text); }

    template <class T>
    requires std::is_arithmetic_v<T> OutputLine& operator<<(T value) {
        std::ostringstream s;
        s.imbue(std::locale::classic());
        s << value;
        return *this << std::string_view(s.str());
    }

private:
    OutputChannel _channel;
    std::string _text;
    bool _empty = true;
};

// While alive, what the creating thread prints on `channel` goes into `target`. Redirections
// nest; ending one brings back the target that was in force before it, whichever thread
// ends it.
class OutputRedirect {
public:
    OutputRedirect(OutputChannel channel, std::ostream& target);
    ~OutputRedirect();
    OutputRedirect(const OutputRedirect&) = delete;
    OutputRedirect& operator=(const OutputRedirect&) = delete;

private:
    OutputChannel _channel;
    std::thread::id _thread;
    std::ostream* _previous;
};

// Writes one whole line (the newline is added) on a channel of the calling thread.
void WriteOutputLine(OutputChannel channel, std::string_view text);

}  // namespace tdl::platform
