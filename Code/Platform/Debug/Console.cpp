#include "Platform/Debug/Console.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Debug/DebuggerOutput.h"
#include "Platform/Debug/MessageBox.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Debug/RepeatedWarnings.h"
#include "Platform/Debug/TerminalText.h"
#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

// How much a text matters to an author.
enum class Weight {
    detail,   // printed only when everything is asked for
    matters,  // an error, a box, a note on the warning channel: printed every time
    warning,  // printed the first time its text comes; every time when everything is asked for
};

// Text for the standard output or the standard error, in the order it came.
struct Piece {
    std::FILE* stream;
    Weight weight;
    std::string text;
    // The fingerprint of the whole text of a log entry cut short; 0 for a whole text.
    std::uint64_t wholeText = 0;
};

void Print(std::FILE* stream, const std::string& text) {
    const std::string shown = TerminalText(text);
    std::fwrite(shown.data(), 1, shown.size(), stream);
    std::fflush(stream);
}

}  // namespace

struct Console::Outputs {
    // An output channel's stream: the channel writes a line whole, then flushes, and the line
    // goes to the console then.
    class ChannelBuffer : public std::streambuf {
    public:
        ChannelBuffer(Outputs& outputs, std::FILE* stream, Weight weight)
            : _outputs(outputs), _stream(stream), _weight(weight) {}

    protected:
        int_type overflow(int_type c) override {
            if (!traits_type::eq_int_type(c, traits_type::eof())) _line += traits_type::to_char_type(c);
            return traits_type::not_eof(c);
        }
        std::streamsize xsputn(const char* text, std::streamsize count) override {
            _line.append(text, static_cast<std::size_t>(count));
            return count;
        }
        int sync() override {
            if (!_line.empty()) _outputs.Show({_stream, _weight, std::exchange(_line, std::string())});
            return 0;
        }

    private:
        Outputs& _outputs;
        std::FILE* _stream;
        Weight _weight;
        std::string _line;
    };

    explicit Outputs(Options options) : verbose(options.verbose) {
        previousDebugger =
            SetDebuggerOutputSink([this](std::wstring_view text, DebuggerOutputLevel level, std::uint64_t wholeText) {
                Show({stderr, WeightOf(level), EncodeUtf8Lossy(text), wholeText});
            });
        // Every box is shown: a window would stop for it.
        previousMessageBox =
            SetMessageBoxSink([this](MessageBoxKind kind, std::string_view text, std::string_view title) {
                Show({stderr, Weight::matters, MessageBoxText(kind, text, title)});
            });
    }
    ~Outputs() {
        SetMessageBoxSink(std::move(previousMessageBox));
        SetDebuggerOutputSink(std::move(previousDebugger));
    }
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    static Weight WeightOf(DebuggerOutputLevel level) {
        switch (level) {
            case DebuggerOutputLevel::warning: return Weight::warning;
            case DebuggerOutputLevel::error: return Weight::matters;
            case DebuggerOutputLevel::info: break;
        }
        return Weight::detail;
    }

    void Show(Piece piece) {
        if (piece.weight == Weight::detail && !verbose) return;
        std::lock_guard lock(mutex);
        if (held) {
            kept.push_back(std::move(piece));
        } else {
            PrintOnce(piece);
        }
    }
    // Ends the hold; what was kept is printed when `print`, else forgotten (and so not yet
    // printed, were it to come again).
    void EndHold(bool print) {
        std::lock_guard lock(mutex);
        if (print) {
            for (const Piece& piece : kept) PrintOnce(piece);
        }
        kept.clear();
        held = false;
    }
    // The warnings held back, with how often, once nothing more is printed.
    void EndRun() {
        std::lock_guard lock(mutex);
        if (const std::string summary = repeated.Summary(); !summary.empty()) Print(stderr, summary);
    }

    // Called with the mutex held.
    void PrintOnce(const Piece& piece) {
        if (piece.weight == Weight::warning && !verbose && !repeated.FirstTime(piece.text, piece.wholeText)) return;
        Print(piece.stream, piece.text);
    }

    const bool verbose;
    // The log writer's thread and the program's own both print.
    std::mutex mutex;
    bool held = false;
    std::vector<Piece> kept;
    RepeatedWarnings repeated;
    DebuggerOutputSink previousDebugger;
    MessageBoxSink previousMessageBox;
    // The streams outlive their redirections, which end first.
    ChannelBuffer debugBuffer{*this, stdout, Weight::detail};
    ChannelBuffer warningBuffer{*this, stderr, Weight::matters};
    ChannelBuffer errorBuffer{*this, stderr, Weight::matters};
    std::ostream debugStream{&debugBuffer};
    std::ostream warningStream{&warningBuffer};
    std::ostream errorStream{&errorBuffer};
    OutputRedirect debugRedirect{OutputChannel::Debug, debugStream};
    OutputRedirect warningRedirect{OutputChannel::Warning, warningStream};
    OutputRedirect errorRedirect{OutputChannel::Error, errorStream};
};

Console::Console(Options options) : _outputs(std::make_unique<Outputs>(options)) {}

// Whatever is still kept is printed: better the start-up's lines than nothing.
Console::~Console() {
    Release();
    _outputs->EndRun();
}

void Console::Hold() {
    std::lock_guard lock(_outputs->mutex);
    _outputs->held = true;
}

void Console::Release() { _outputs->EndHold(true); }

void Console::Discard() { _outputs->EndHold(false); }

}  // namespace tdl::platform
