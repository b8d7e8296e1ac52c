#include <cstdint>
#include <optional>
#include <string>

#include "00.Core/CoreHelper.h"
#include "00.Core/HostApp.h"
#include "87.CmdHandlers/CmdHandlerScript_shared.h"
#include "87.CmdHandlers/CmdHandlerSystem.h"
#include "89.Misc/HelperTokens.h"
#include "89.Misc/Helper_xml.h"
#include "90.Utility/Log/Log.h"

// The window mode and size, kept in the settings file so that the next start-up restores them.

namespace tdl::NCommands {

namespace {

using Size = CoreMath::Vector2<int>;

// A size below one pixel counts as not given: stored, it would come back at every start-up.
std::optional<Size> Usable(int width, int height) {
    if (width < 1 || height < 1) return std::nullopt;
    return Size{width, height};
}

std::optional<Size> GivenSize(const ParseInfo& info) {
    if (!NHelper::checkTokensAreNumbers(info.tokens, {2, 3})) return std::nullopt;
    return Usable(ScriptShared::LeadingInteger(info.tokens[2]), ScriptShared::LeadingInteger(info.tokens[3]));
}

// The width and height attributes of a settings element, added empty when missing.
std::optional<Size> StoredSize(pugi::xml_node node, const tstring& widthName, const tstring& heightName) {
    const int width = NHelperXML::getOrAddAttribute(node, widthName).first.as_int(0);
    const int height = NHelperXML::getOrAddAttribute(node, heightName).first.as_int(0);
    return Usable(width, height);
}

// The window kind a mode shows; none for a mode that leaves the window as it is.
std::optional<WindowKind> KindOfMode(std::uint8_t mode) {
    switch (mode) {
        case 1: return WindowKind::window;
        case 0:
        case 3: return WindowKind::desktop_fullscreen;
        case 2:
        case 4: return WindowKind::borderless;
        default: return std::nullopt;
    }
}

}  // namespace

CommandResult Execute_screen(const ParseInfo& info) {
    if (CoreHelper::CoreVars().runMode != RunMode::application) return CommandResult::app_mode_only;
    if (!NHelper::checkTokensAreNumbers(info.tokens, {1})) return CommandResult::invalid_tokens;
    const int mode = ScriptShared::LeadingInteger(info.tokens[1]);

    // A settings file that did not load has been reported; writing it back would lose it.
    NHelperXML::ConfigSettings game = NHelperXML::getConfigGameSettings();
    if (!game.node) return CommandResult::failed;
    std::optional<Size> size = GivenSize(info);
    if (!size) size = StoredSize(game.node, L"vn_win_width", L"vn_win_height");
    if (!size) size = StoredSize(game.node.parent().child("Settings"), L"Width", L"Height");
    if (!size) {
        LogOrPrint(std::string("settings: Width == 0 || Height == 0"), LOG_ERROR);
        return CommandResult::failed;
    }

    NHelperXML::getOrAddAttribute(game.node, L"vn_sysWindowMode").first.set_value(mode);
    NHelperXML::getOrAddAttribute(game.node, L"vn_win_width").first.set_value(size->x);
    NHelperXML::getOrAddAttribute(game.node, L"vn_win_height").first.set_value(size->y);
    if (!NHelperXML::SaveConfigFile(*game.document)) return CommandResult::failed;

    const auto lowByte = static_cast<std::uint8_t>(mode & 0xFF);
    const std::optional<WindowKind> kind = KindOfMode(lowByte);
    if (!kind) return CommandResult::success;
    CoreVars& core = CoreHelper::CoreVars();
    core.windowMode = lowByte;
    core.windowSize = *size;
    if (HostApp* app = CoreHelper::App()) app->SetWindowMode(*kind, *size);
    return CommandResult::success;
}

}  // namespace tdl::NCommands
