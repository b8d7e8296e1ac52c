#include "Platform/Debug/Console.h"

#include <cstdio>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Debug/DebuggerOutput.h"
#include "Platform/Debug/MessageBox.h"
#include "Platform/Debug/OutputChannel.h"
#include "Platform/Text/Utf8.h"

namespace tdl::platform {

namespace {

// Text for the standard output or the standard error, in the order it came.
struct Piece {
    std::FILE* stream;
    std::string text;
};

void Print(const Piece& piece) {
    std::fwrite(piece.text.data(), 1, piece.text.size(), piece.stream);
    std::fflush(piece.stream);
}

}  // namespace

struct Console::Outputs {
    // An output channel's stream: the channel writes a line whole, then flushes, and the line
    // goes to the console then.
    class ChannelBuffer : public std::streambuf {
    public:
        ChannelBuffer(Outputs& outputs, std::FILE* stream, bool matters)
            : _outputs(outputs), _stream(stream), _matters(matters) {}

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
            if (!_line.empty()) _outputs.Show(_stream, _matters, std::exchange(_line, std::string()));
            return 0;
        }

    private:
        Outputs& _outputs;
        std::FILE* _stream;
        bool _matters;
        std::string _line;
    };

    explicit Outputs(Options options) : verbose(options.verbose) {
        previousDebugger = SetDebuggerOutputSink([this](std::wstring_view text, DebuggerOutputLevel level) {
            Show(stderr, level != DebuggerOutputLevel::info, EncodeUtf8Lossy(text));
        });
        // Every box is shown: a window would stop for it.
        previousMessageBox =
            SetMessageBoxSink([this](MessageBoxKind kind, std::string_view text, std::string_view title) {
                Show(stderr, true, MessageBoxText(kind, text, title));
            });
        if (!options.keepStandardOutput) debugRedirect.emplace(OutputChannel::Debug, debugStream);
    }
    ~Outputs() {
        SetMessageBoxSink(std::move(previousMessageBox));
        SetDebuggerOutputSink(std::move(previousDebugger));
    }
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    // `matters`: a warning, an error or a box, which an author needs to see.
    void Show(std::FILE* stream, bool matters, std::string text) {
        if (!matters && !verbose) return;
        std::lock_guard lock(mutex);
        if (held) {
            kept.push_back({stream, std::move(text)});
        } else {
            Print({stream, std::move(text)});
        }
    }
    // Ends the hold; what was kept is printed when `print`, else forgotten.
    void EndHold(bool print) {
        std::lock_guard lock(mutex);
        if (print) {
            for (const Piece& piece : kept) Print(piece);
        }
        kept.clear();
        held = false;
    }

    const bool verbose;
    // The log writer's thread and the program's own both print.
    std::mutex mutex;
    bool held = false;
    std::vector<Piece> kept;
    DebuggerOutputSink previousDebugger;
    MessageBoxSink previousMessageBox;
    // The streams outlive their redirections, which end first.
    ChannelBuffer debugBuffer{*this, stdout, false};
    ChannelBuffer warningBuffer{*this, stderr, true};
    ChannelBuffer errorBuffer{*this, stderr, true};
    std::ostream debugStream{&debugBuffer};
    std::ostream warningStream{&warningBuffer};
    std::ostream errorStream{&errorBuffer};
    OutputRedirect warningRedirect{OutputChannel::Warning, warningStream};
    OutputRedirect errorRedirect{OutputChannel::Error, errorStream};
    // None while the standard output stays the program's.
    std::optional<OutputRedirect> debugRedirect;
};

Console::Console(Options options) : _outputs(std::make_unique<Outputs>(options)) {}

// Whatever is still kept is printed: better the start-up's lines than nothing.
Console::~Console() { Release(); }

void Console::Hold() {
    std::lock_guard lock(_outputs->mutex);
    _outputs->held = true;
}

void Console::Release() { _outputs->EndHold(true); }

void Console::Discard() { _outputs->EndHold(false); }

}  // namespace tdl::platform
