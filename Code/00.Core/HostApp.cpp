#include "00.Core/HostApp.h"

#include "Platform/Debug/MessageBox.h"

namespace tdl {

void HostApp::ShowErrorMessageBox(const std::string& text) {
    platform::ShowMessageBox(platform::MessageBoxKind::Error, text);
}

void HostApp::ShowCheckMessageBox(const std::string& text) {
    platform::ShowMessageBox(platform::MessageBoxKind::FailedCheck, text);
}

}  // namespace tdl
