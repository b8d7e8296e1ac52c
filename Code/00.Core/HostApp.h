#pragma once

#include <cstdint>
#include <string>

#include "00.Core/RunMode.h"
#include "90.Utility/Math/Vector2.h"

namespace tdl {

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

    // The core has closed; the last thing it does.
    virtual void OnEngineClosed() {}
    // The window title (UTF-8), refreshed every frame in the application run mode.
    virtual void SetWindowTitle(std::string title) { _windowTitle = std::move(title); }
    // Width and height in pixels; false when the size was refused.
    virtual bool SetWindowSize(CoreMath::Vector2<int> size);
    virtual void GetWindowSize(CoreMath::Vector2<int>& size) { size = _windowSize; }
    // Shows the frame the core has just rendered.
    virtual void PresentFrame() {}
    // Whether a frame may be drawn now.
    virtual bool CanRender() { return true; }

    const std::string& WindowTitle() const { return _windowTitle; }

private:
    tdl::RunMode _runMode;
    std::string _windowTitle;
    CoreMath::Vector2<int> _windowSize;
};

}  // namespace tdl
