#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "Platform/Gl/SdlWindowContext.h"
#include "Platform/Host/PlayerHost.h"

union SDL_Event;

namespace tdl {

// The desktop host: an SDL window with a GLES 3 context, hidden until the engine asks for
// its first size, titled as the engine says; its events become the engine's input reports.
// Scripted input (HostApp::Input) goes in after the window's events at each pump, and what
// it holds counts as held beside the platform's keyboard and mouse.
class SdlHost : public PlayerHost {
public:
    // The host with its window's context current, so that the engine starts on it; empty
    // with the reason in `error` when SDL gives no window or no context.
    static std::unique_ptr<SdlHost> Create(tdl::RunMode runMode, std::string& error);
    ~SdlHost() override;

    void SetWindowTitle(std::string title) override;
    // The first call shows the window; refused (and logged) for a size no window can have.
    bool SetWindowSize(CoreMath::Vector2<int> size) override;
    // Framed (kind 1) or borderless (3) at the size, or fullscreen at the desktop's resolution (4).
    void SetWindowMode(WindowKind kind, CoreMath::Vector2<int> size) override;
    // Waits for the user to close SDL's box over the window; without one the text goes to the
    // log and the standard error.
    void ShowMessageBox(const std::string& text, const std::string& title) override;
    void GetWindowSize(CoreMath::Vector2<int>& size) override;
    void PresentFrame() override;
    bool CanRender() override { return _shown; }
    void ShowSystemCursor(bool show) override;
    void WarpPointer(CoreMath::Vector2<int> position) override;
    void StartTextInput() override;
    bool IsKeyCodeDown(std::int32_t keyCode) override;
    std::uint32_t MouseButtonMask() override;

    void PumpEvents() override;
    bool CloseRequested() const override { return _closeRequested; }
    std::optional<platform::Image> ReadFrame() override;
    std::optional<platform::Image> ShownFrame() override { return _shownFrame; }
    void KeepShownFrames(bool keep) override;

private:
    SdlHost(tdl::RunMode runMode, std::unique_ptr<platform::gl::SdlWindowContext> window);

    void Translate(const SDL_Event& event);

    std::unique_ptr<platform::gl::SdlWindowContext> _window;
    bool _shown = false;
    bool _closeRequested = false;
    // A swap leaves the window's back buffer undefined: the frame is read before it.
    bool _keepShownFrames = false;
    std::optional<platform::Image> _shownFrame;
    std::set<std::int64_t> _fingersDown;  // touches are held like the left button
};

}  // namespace tdl
