#include "Platform/Host/HeadlessHost.h"

#include <fmt/format.h>

#include "90.Utility/Log/Log.h"
#include "Platform/Gl/ReadPixels.h"

namespace tdl {

std::unique_ptr<HeadlessHost> HeadlessHost::Create(tdl::RunMode runMode, std::string& error) {
    auto context = platform::gl::EglContext::Create(error);
    if (!context) return nullptr;
    return std::unique_ptr<HeadlessHost>(new HeadlessHost(runMode, std::move(context)));
}

HeadlessHost::HeadlessHost(tdl::RunMode runMode, std::unique_ptr<platform::gl::EglContext> context)
    : PlayerHost(runMode), _context(std::move(context)) {}

void HeadlessHost::ShowErrorMessageBox(const std::string& text) {
    _calls.push_back(fmt::format("ShowErrorMessageBox({})", text));
    HostApp::ShowErrorMessageBox(text);
}

void HeadlessHost::ShowCheckMessageBox(const std::string& text) {
    _calls.push_back(fmt::format("ShowCheckMessageBox({})", text));
    HostApp::ShowCheckMessageBox(text);
}

void HeadlessHost::SetWindowTitle(std::string title) {
    _calls.push_back(fmt::format("SetWindowTitle({})", title));
    HostApp::SetWindowTitle(std::move(title));
}

bool HeadlessHost::SetWindowSize(CoreMath::Vector2<int> size) {
    _calls.push_back(fmt::format("SetWindowSize({}, {})", size.x, size.y));
    std::string error;
    auto target = platform::gl::RenderTarget::CreateOffscreen(size.x, size.y, error);
    if (!target) {
        LogOrPrint(fmt::format("the host refused the window size: {}", error), LOG_ERROR);
        return false;
    }
    _target = std::move(*target);
    _target.Bind();
    return HostApp::SetWindowSize(size);
}

void HeadlessHost::PresentFrame() { _calls.emplace_back("PresentFrame()"); }

void HeadlessHost::ShowSystemCursor(bool show) {
    _calls.push_back(fmt::format("ShowSystemCursor({})", show));
    HostApp::ShowSystemCursor(show);
}

void HeadlessHost::WarpPointer(CoreMath::Vector2<int> position) {
    _calls.push_back(fmt::format("WarpPointer({}, {})", position.x, position.y));
}

void HeadlessHost::PumpEvents() {
    const auto found = _script.find(_frame++);
    if (found == _script.end()) return;
    for (const InputReport& report : found->second) Report(report);
    _script.erase(found);
}

platform::gl::RgbaPixels HeadlessHost::ReadFrame() { return platform::gl::ReadPixels(_target); }

}  // namespace tdl
