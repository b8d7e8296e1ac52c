#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Gl/EglContext.h"
#include "Platform/Gl/RenderTarget.h"
#include "Platform/Gl/WaitForDrawing.h"
#include "Platform/Host/PlayerHost.h"

namespace tdl {

// A host with no display: an EGL surfaceless GLES 3 context drawing into an off-screen RGBA8
// framebuffer of the size the engine asks for. Its input is scripted (HostApp::Input), one
// pump per frame, and takes no typed text; it has no close request; message boxes are
// printed, never waited on. It keeps every window mode, message box and error box it was
// asked for, in order.
class HeadlessHost : public PlayerHost {
public:
    struct WindowModeCall {
        WindowKind kind;
        CoreMath::Vector2<int> size;
    };
    struct MessageBoxCall {
        std::string text;
        std::string title;
    };

    // Empty with the reason in `error` when no GL context can be made.
    static std::unique_ptr<HeadlessHost> Create(tdl::RunMode runMode, std::string& error);

    // Makes the framebuffer that size; refused (and logged) when GL cannot have it.
    bool SetWindowSize(CoreMath::Vector2<int> size) override;
    void SetWindowMode(WindowKind kind, CoreMath::Vector2<int> size) override;
    void ShowMessageBox(const std::string& text, const std::string& title) override;
    void ShowErrorMessageBox(const std::string& text) override;
    const std::vector<WindowModeCall>& WindowModes() const { return _windowModes; }
    const std::vector<MessageBoxCall>& MessageBoxes() const { return _messageBoxes; }
    const std::vector<std::string>& ErrorBoxes() const { return _errorBoxes; }
    // Nothing is shown; the frame is only waited for, as a window's swap would.
    void PresentFrame() override { platform::gl::WaitForDrawing(); }
    bool CanRender() override { return _target.Framebuffer() != 0; }

    void PumpEvents() override { PumpScriptedInput(); }
    bool CloseRequested() const override { return false; }
    std::optional<platform::Image> ReadFrame() override;
    // The off-screen framebuffer is never swapped: it holds the frame shown until the next is drawn.
    std::optional<platform::Image> ShownFrame() override { return ReadFrame(); }
    // No one is there to type: the first request says so, and the script's wait lasts, as in
    // a window, until a line the game runs moves the script on.
    void StartTextInput() override;
    // There is no pointer to move: the positions asked for are kept, in order.
    void WarpPointer(CoreMath::Vector2<int> position) override { _warps.push_back(position); }
    const std::vector<CoreMath::Vector2<int>>& Warps() const { return _warps; }

private:
    HeadlessHost(tdl::RunMode runMode, std::unique_ptr<platform::gl::EglContext> context);

    std::unique_ptr<platform::gl::EglContext> _context;
    platform::gl::RenderTarget _target;
    std::vector<CoreMath::Vector2<int>> _warps;
    std::vector<WindowModeCall> _windowModes;
    std::vector<MessageBoxCall> _messageBoxes;
    std::vector<std::string> _errorBoxes;
    bool _toldNoTyping = false;
};

}  // namespace tdl
