#include "00.Core/HostApp.h"

#include "Platform/Debug/MessageBox.h"

namespace tdl {

void HostApp::ShowErrorMessageBox(const std::string& text) {
    platform::ShowMessageBox(platform::MessageBoxKind::Error, text);
}

void HostApp::ShowCheckMessageBox(const std::string& text) {
    platform::ShowMessageBox(platform::MessageBoxKind::FailedCheck, text);
}

bool HostApp::SetWindowSize(CoreMath::Vector2<int> size) {
    // Without a window any size can be kept, but not one that no window could have.
    if (size.x <= 0 || size.y <= 0) return false;
    _windowSize = size;
    return true;
}

}  // namespace tdl
