/*
 * Defaults of a host without a window: messages go to the platform layer, and window requests only
 * change the stored kind and size.
 */
#include "00.Core/HostApp.h"

#include "Platform/Debug/MessageBox.h"
#include "Platform/Input/KeyCodeName.h"

namespace tdl {

void HostApp::ShowErrorMessageBox(const std::string& text) {
    platform::ShowMessageBox(platform::MessageBoxKind::Error, text);
}

void HostApp::ShowCheckMessageBox(const std::string& text) {
    platform::ShowMessageBox(platform::MessageBoxKind::FailedCheck, text);
}

void HostApp::ShowMessageBox(const std::string& text, const std::string& title) {
    platform::ShowMessageBox(platform::MessageBoxKind::Message, text, title);
}

// The size goes through the virtual SetWindowSize, so a derived host's override runs here too. The
// kind is stored first and stays when the size is refused: with (0, 600) only the kind changes.
void HostApp::SetWindowMode(WindowKind kind, CoreMath::Vector2<int> size) {
    _windowKind = kind;
    SetWindowSize(size);
}

bool HostApp::SetWindowSize(CoreMath::Vector2<int> size) {
    // Without a window any size can be kept, but not one that no window could have.
    if (size.x <= 0 || size.y <= 0) return false;
    _windowSize = size;
    return true;
}

std::string HostApp::KeyCodeName(std::int32_t keyCode) const { return platform::KeyCodeName(keyCode); }

}  // namespace tdl
