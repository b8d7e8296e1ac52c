/*
 * Runs a player host without a display, drawing into an off-screen target on an EGL context.
 * SetWindowSize creates that target and names it as the window's, so it must succeed before there
 * is a frame to render or read. Requests for window modes and boxes are recorded, then passed on
 * to HostApp.
 */
#include "Platform/Host/HeadlessHost.h"

#include <fmt/format.h>

#include "90.Utility/Log/Log.h"
#include "Platform/Gl/ReadImage.h"
#include "Platform/Gl/WindowTarget.h"

namespace tdl {

std::unique_ptr<HeadlessHost> HeadlessHost::Create(tdl::RunMode runMode, std::string& error) {
    auto context = platform::gl::EglContext::Create(error);
    if (!context) return nullptr;
    return std::unique_ptr<HeadlessHost>(new HeadlessHost(runMode, std::move(context)));
}

HeadlessHost::HeadlessHost(tdl::RunMode runMode, std::unique_ptr<platform::gl::EglContext> context)
    : PlayerHost(runMode), _context(std::move(context)) {}

bool HeadlessHost::SetWindowSize(CoreMath::Vector2<int> size) {
    std::string error;
    auto target = platform::gl::RenderTarget::CreateOffscreen(size.x, size.y, error);
    if (!target) {
        LogOrPrint(fmt::format("the host refused the window size: {}", error), LOG_ERROR);
        return false;
    }
    // Replaced only once the new target exists, so a refused size leaves the earlier one in use.
    _target = std::move(*target);
    _target.Bind();
    // WindowTarget copies the framebuffer's name and size without owning it, so it must be set
    // again whenever `_target` is replaced.
    platform::gl::WindowTarget::Set(_target);
    return HostApp::SetWindowSize(size);
}

void HeadlessHost::SetWindowMode(WindowKind kind, CoreMath::Vector2<int> size) {
    _windowModes.push_back({kind, size});
    HostApp::SetWindowMode(kind, size);
}

void HeadlessHost::ShowMessageBox(const std::string& text, const std::string& title) {
    _messageBoxes.push_back({text, title});
    HostApp::ShowMessageBox(text, title);
}

void HeadlessHost::ShowErrorMessageBox(const std::string& text) {
    _errorBoxes.push_back(text);
    HostApp::ShowErrorMessageBox(text);
}

void HeadlessHost::StartTextInput() {
    HostApp::StartTextInput();
    // The base class hears of every request, but the warning is logged once per host.
    if (_toldNoTyping) return;
    _toldNoTyping = true;
    LogOrPrint(std::string("wait textInputFin: the headless player takes no typed text; the script waits until a "
                           "line the game runs moves it on"),
               LOG_WARNING);
}

std::optional<platform::Image> HeadlessHost::ReadFrame() { return platform::gl::ReadFramebufferImage(_target); }

}  // namespace tdl
