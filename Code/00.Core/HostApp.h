#pragma once

#include <cstdint>
#include <string>

namespace tdl {

// The host application the engine runs in: it owns the window and the event loop. The
// engine reaches it through CoreHelper::App() and never owns it.
class HostApp {
public:
    explicit HostApp(std::int32_t runMode) : _runMode(runMode) {}
    virtual ~HostApp() = default;

    std::int32_t RunMode() const { return _runMode; }
    void SetRunMode(std::int32_t runMode) { _runMode = runMode; }

    // Shows an error to the user (UTF-8).
    virtual void ShowErrorMessageBox(const std::string& text);
    // Shows a failed-check report with the parser stack (UTF-8).
    virtual void ShowCheckMessageBox(const std::string& text);

private:
    std::int32_t _runMode;
};

}  // namespace tdl
