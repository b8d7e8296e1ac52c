#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "00.Core/InputReport.h"
#include "00.Core/RunMode.h"
#include "00.Core/ScriptedInput.h"
#include "90.Utility/Math/Vector2.h"
#include "90.Utility/tstring.h"
#include "Platform/Media/Image.h"

namespace tdl {

// How the host shows the window, as the `screen` command asks for it.
enum class WindowKind : std::uint8_t {
    window = 1,              // a framed window of the size asked for
    borderless = 3,          // a window without frame of that size
    desktop_fullscreen = 4,  // the whole screen at the desktop's own resolution
};

// The host application the engine runs in: it owns the window and the event loop. The
// engine reaches it through CoreHelper::App() and never owns it. This base is a host
// without a window: it keeps what it is told and shows messages through the platform layer;
// real hosts override what they do differently.
class HostApp {
public:
    explicit HostApp(tdl::RunMode runMode) : _runMode(runMode) {}
    virtual ~HostApp() = default;

    tdl::RunMode RunMode() const { return _runMode; }
    void SetRunMode(tdl::RunMode runMode) { _runMode = runMode; }

    // Shows an error to the user (UTF-8).
    virtual void ShowErrorMessageBox(const std::string& text);
    // Shows a failed-check report with the parser stack (UTF-8).
    virtual void ShowCheckMessageBox(const std::string& text);
    // Shows a message of the game to the user, with a title when it is not empty (UTF-8).
    virtual void ShowMessageBox(const std::string& text, const std::string& title);

    // The core has closed; the last thing it does.
    virtual void OnEngineClosed() {}
    // The window title (UTF-8), refreshed every frame in the application run mode.
    virtual void SetWindowTitle(std::string title) { _windowTitle = std::move(title); }
    // Width and height in pixels; false when the size was refused.
    virtual bool SetWindowSize(CoreMath::Vector2<int> size);
    // Shows the window as `kind` at `size`; a host that refuses says why in the log.
    virtual void SetWindowMode(WindowKind kind, CoreMath::Vector2<int> size);
    WindowKind GetWindowKind() const { return _windowKind; }
    virtual void GetWindowSize(CoreMath::Vector2<int>& size) { size = _windowSize; }
    // Shows the frame the core has just rendered.
    virtual void PresentFrame() {}
    // Whether a frame may be drawn now.
    virtual bool CanRender() { return true; }
    // The pixels just drawn and not yet presented, bottom row first; nothing without a
    // frame to read (this base draws none).
    virtual std::optional<platform::Image> ReadFrame() { return std::nullopt; }
    // Shows or hides the platform's own mouse pointer over the window.
    virtual void ShowSystemCursor(bool show) { _systemCursorShown = show; }
    // Moves the platform's pointer to a position of the window, in window pixels.
    virtual void WarpPointer(CoreMath::Vector2<int> /*position*/) {}
    // Lets the player type text, for a script that waits for text input; this base only
    // counts the requests.
    virtual void StartTextInput() { ++_textInputStarts; }
    int TextInputStarts() const { return _textInputStarts; }

    // The keyboard and mouse as the platform sees them now, so that a key whose release never
    // arrived (the window lost the focus) still ends its hold. This base answers from its
    // scripted input.
    virtual bool IsKeyCodeDown(std::int32_t keyCode) { return _scriptedInput.IsKeyCodeDown(keyCode); }
    // The buttons held, as MouseButtonBit bits.
    virtual std::uint32_t MouseButtonMask() { return _scriptedInput.MouseButtonMask(); }
    // The platform's name of a key code (UTF-8), for the log.
    std::string KeyCodeName(std::int32_t keyCode) const;

    // The input of a host without a player, handed to the sink at each PumpScriptedInput.
    ScriptedInput& Input() { return _scriptedInput; }
    void PumpScriptedInput() { _scriptedInput.Pump(_inputSink); }

    const std::string& WindowTitle() const { return _windowTitle; }
    bool IsSystemCursorShown() const { return _systemCursorShown; }

    // Where the host's input reports go; the input work connects it to the input manager.
    using InputSink = std::function<void(const InputReport&)>;
    void SetInputSink(InputSink sink) { _inputSink = std::move(sink); }

    // In the text-collection run mode the text and textbox commands and new backlog lines
    // append their text here instead of showing it: after two line feeds for a new line,
    // after one for a continuation.
    void AppendTranscript(const tstring& text, bool isNewLine) {
        _textBuffer += isNewLine ? L"\n\n" : L"\n";
        _textBuffer += text;
    }
    const tstring& TextBuffer() const { return _textBuffer; }
    // Each dialogue text shown, and each speaker name set, as UTF-8.
    virtual void NotifyDialogue(const std::string& /*utf8Text*/) {}

    // The save files the player trusts once although this installation did not sign them as
    // they are (the player's --trust-save), by their names in SaveData/, UTF-8: the start of
    // the engine signs them.
    void TrustSaveFilesOnce(std::vector<std::string> names) { _saveFilesTrustedOnce = std::move(names); }
    const std::vector<std::string>& SaveFilesTrustedOnce() const { return _saveFilesTrustedOnce; }

protected:
    // Hands one report to the sink; dropped while none is connected.
    void Report(const InputReport& report) {
        if (_inputSink) _inputSink(report);
    }

private:
    tdl::RunMode _runMode;
    std::string _windowTitle;
    CoreMath::Vector2<int> _windowSize;
    WindowKind _windowKind = WindowKind::window;
    bool _systemCursorShown = true;
    int _textInputStarts = 0;
    InputSink _inputSink;
    ScriptedInput _scriptedInput;
    tstring _textBuffer;
    std::vector<std::string> _saveFilesTrustedOnce;
};

}  // namespace tdl
