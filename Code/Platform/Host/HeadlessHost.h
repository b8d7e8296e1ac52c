#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gl/EglContext.h"
#include "Platform/Gl/RenderTarget.h"
#include "Platform/Host/PlayerHost.h"

namespace tdl {

// A host with no display: an EGL surfaceless GLES 3 context drawing into an off-screen RGBA8
// framebuffer of the size the engine asks for, input scripted frame by frame, and a record
// of every call the engine made. Message boxes are recorded and printed, never waited on.
class HeadlessHost : public PlayerHost {
public:
    // Empty with the reason in `error` when no GL context can be made.
    static std::unique_ptr<HeadlessHost> Create(tdl::RunMode runMode, std::string& error);

    void ShowErrorMessageBox(const std::string& text) override;
    void ShowCheckMessageBox(const std::string& text) override;
    void SetWindowTitle(std::string title) override;
    // Makes the framebuffer that size; refused (and logged) when GL cannot have it.
    bool SetWindowSize(CoreMath::Vector2<int> size) override;
    void PresentFrame() override;
    bool CanRender() override { return _target.Framebuffer() != 0; }
    void ShowSystemCursor(bool show) override;
    void WarpPointer(CoreMath::Vector2<int> position) override;

    // Hands the reports scripted for the coming frame (counted from 0) to the input sink.
    void PumpEvents() override;
    bool CloseRequested() const override { return _closeRequested; }
    platform::gl::RgbaPixels ReadFrame() override;

    void QueueInput(int frame, InputReport report) { _script[frame].push_back(std::move(report)); }
    void RequestClose() { _closeRequested = true; }
    // "SetWindowSize(800, 600)", "PresentFrame()", ... in call order.
    const std::vector<std::string>& Calls() const { return _calls; }

private:
    HeadlessHost(tdl::RunMode runMode, std::unique_ptr<platform::gl::EglContext> context);

    std::unique_ptr<platform::gl::EglContext> _context;
    platform::gl::RenderTarget _target;
    std::map<int, std::vector<InputReport>> _script;
    int _frame = 0;
    bool _closeRequested = false;
    std::vector<std::string> _calls;
};

}  // namespace tdl
