/*
 * Runs the engine in an SDL window and feeds it that window's input. Create makes the window and
 * its GL context while still hidden; the first accepted SetWindowSize shows it and sets _shown,
 * which decides whether presenting, reading frames, moving the pointer and changing the mode touch
 * the window. PumpEvents empties SDL's queue through Translate, then lets the scripted input in.
 * Questions about held keys and buttons are answered from SDL's state combined with that of
 * HostApp.
 */
#include "Platform/Host/SdlHost.h"

#include <SDL.h>
#include <fmt/format.h>

#include "90.Utility/Log/Log.h"
#include "Platform/Gl/ReadImage.h"
#include "Platform/Gl/WindowTarget.h"

namespace tdl {

namespace {

constexpr const char* kUntitled = "Tandrel";
// The hidden window's size until the engine asks for one.
constexpr int kFirstSide = 64;

// The engine's names of the mouse buttons; other buttons are not reported.
const wchar_t* MouseButtonName(std::uint8_t button) {
    // For a button without a name Translate reports nothing.
    switch (button) {
        case SDL_BUTTON_LEFT: return L"l.click";
        case SDL_BUTTON_RIGHT: return L"r.click";
        case SDL_BUTTON_MIDDLE: return L"wheel.click";
        default: return nullptr;
    }
}

// MouseButtonMask passes SDL's bits on unconverted, so the two sets of masks have to agree; if
// they ever differ, the build stops here.
static_assert(SDL_BUTTON_LMASK == kMouseButtonLeft && SDL_BUTTON_MMASK == kMouseButtonMiddle &&
              SDL_BUTTON_RMASK == kMouseButtonRight);

}  // namespace

std::unique_ptr<SdlHost> SdlHost::Create(tdl::RunMode runMode, std::string& error) {
    // The engine checks the context's shading language while it starts, before it knows the
    // game's size: the window is made at once and shown at the first size.
    auto window = platform::gl::SdlWindowContext::Create(kUntitled, kFirstSide, kFirstSide, error, true);
    if (!window) return nullptr;
    // std::make_unique cannot reach the private constructor.
    return std::unique_ptr<SdlHost>(new SdlHost(runMode, std::move(window)));
}

SdlHost::SdlHost(tdl::RunMode runMode, std::unique_ptr<platform::gl::SdlWindowContext> window)
    : PlayerHost(runMode), _window(std::move(window)) {
    // A touch is reported once, as itself; SDL's mouse copy of it would report it twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

SdlHost::~SdlHost() = default;

void SdlHost::SetWindowTitle(std::string title) {
    // SDL gets the text before the next line moves it away.
    if (title != WindowTitle()) SDL_SetWindowTitle(_window->Window(), title.c_str());
    HostApp::SetWindowTitle(std::move(title));
}

bool SdlHost::SetWindowSize(CoreMath::Vector2<int> size) {
    std::string error;
    // A refused size returns before anything has changed, so the window keeps its present size and
    // a hidden one stays hidden.
    if (!platform::gl::SdlWindowContext::SizeAllowed(size.x, size.y, error)) {
        LogOrPrint(fmt::format("the host refused the window size: {}", error), LOG_ERROR);
        return false;
    }
    SDL_Window* window = _window->Window();
    SDL_SetWindowSize(window, size.x, size.y);
    if (!_shown) {
        // Centred after the resize, so that the new size counts, and only the first time: later
        // sizes leave the window where the user put it.
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowWindow(window);
        _shown = true;
    }
    platform::gl::WindowTarget::Set(_window->Target());
    return HostApp::SetWindowSize(size);
}

void SdlHost::SetWindowMode(WindowKind kind, CoreMath::Vector2<int> size) {
    HostApp::SetWindowMode(kind, size);
    // Before the first size only HostApp learns the mode; the hidden window is left alone.
    if (!_shown) return;
    SDL_Window* window = _window->Window();
    const bool fullscreen = kind == WindowKind::desktop_fullscreen;
    // Fullscreen is left first because SDL does not change the border of a fullscreen window. If
    // the switch fails, border and size stay untouched and the error is logged.
    const int failed = SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0u);
    if (!fullscreen && failed == 0) {
        SDL_SetWindowBordered(window, kind == WindowKind::window ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowSize(window, size.x, size.y);
    }
    if (failed != 0) LogOrPrint(fmt::format("the host refused the window mode: {}", SDL_GetError()), LOG_ERROR);
}

void SdlHost::ShowMessageBox(const std::string& text, const std::string& title) {
    // A hidden window is no use as a parent, so before the first size the box stands alone.
    SDL_Window* parent = _shown ? _window->Window() : nullptr;
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), parent) == 0) return;
    LogOrPrint(fmt::format("no message box ({}): {}", SDL_GetError(), title.empty() ? text : title + "\n" + text),
               LOG_INFO);
    HostApp::ShowMessageBox(text, title);
}

void SdlHost::GetWindowSize(CoreMath::Vector2<int>& size) {
    // Until it is shown the window has its provisional 64 by 64 pixels, which the engine never
    // asked for, so HostApp answers instead.
    if (_shown) {
        SDL_GetWindowSize(_window->Window(), &size.x, &size.y);
    } else {
        HostApp::GetWindowSize(size);
    }
}

void SdlHost::PresentFrame() {
    if (!_shown) return;
    // Each kept frame replaces the one before; a read that gives nothing leaves _shownFrame empty,
    // so an older picture is not passed off as this frame.
    if (_keepShownFrames) _shownFrame = ReadFrame();
    _window->Swap();
}

void SdlHost::KeepShownFrames(bool keep) {
    _keepShownFrames = keep;
    // The frame loop calls this every frame. With a single shot at frame 5 and no --screenshot,
    // frame 6 turns keeping off, which frees the picture and ends the cost of reading back.
    if (!keep) _shownFrame.reset();
}

void SdlHost::ShowSystemCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    HostApp::ShowSystemCursor(show);
}

void SdlHost::WarpPointer(CoreMath::Vector2<int> position) {
    if (_shown) SDL_WarpMouseInWindow(_window->Window(), position.x, position.y);
}

void SdlHost::StartTextInput() {
    SDL_StartTextInput();
    HostApp::StartTextInput();
}

// SDL's state array is indexed by scancode, the place of a key, while the engine asks by key code,
// which depends on the layout. A code without a key becomes SDL_SCANCODE_UNKNOWN and counts as up
// here, though HostApp may still hold it down.
bool SdlHost::IsKeyCodeDown(std::int32_t keyCode) {
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    const int scancode = static_cast<int>(SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(keyCode)));
    const bool down = scancode > SDL_SCANCODE_UNKNOWN && scancode < count && keys[scancode] != 0;
    return down || HostApp::IsKeyCodeDown(keyCode);
}

std::uint32_t SdlHost::MouseButtonMask() {
    // A touch is the left button; SDL's mouse state does not hold it.
    const std::uint32_t touch = _fingersDown.empty() ? 0u : std::uint32_t{kMouseButtonLeft};
    return SDL_GetMouseState(nullptr, nullptr) | touch | HostApp::MouseButtonMask();
}

void SdlHost::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event);
    PumpScriptedInput();
}

void SdlHost::Translate(const SDL_Event& event) {
    switch (event.type) {
        // Nothing here clears the flag, so after one close the frame loop asks for the end again
        // on every frame until the engine has closed.
        case SDL_QUIT: _closeRequested = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // A held key's repeats are no new presses.
            if (event.key.repeat == 0) Report(InputReport::PlatformKey(event.key.keysym.sym, event.type == SDL_KEYUP));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // The second argument of the report is true for a release.
            if (const wchar_t* name = MouseButtonName(event.button.button)) {
                Report(InputReport::EngineKey(name, event.type == SDL_MOUSEBUTTONUP));
            }
            break;
        case SDL_MOUSEWHEEL: {
            // A purely sideways turn has y at 0, which WheelTurn does not accept.
            if (event.wheel.y == 0) break;
            const bool flipped = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED;
            // A flipped wheel reports the opposite sign: y = -1 becomes 1 and is reported as
            // "wheel.up".
            const int amount = flipped ? -event.wheel.y : event.wheel.y;
            for (const InputReport& report : WheelTurn(amount)) Report(report);
            break;
        }
        case SDL_MOUSEMOTION: {
            // Motion comes in the units of SDL_GetWindowSize, the size the engine is told.
            Report(InputReport::PointerPosition({event.motion.x, event.motion.y}));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
            if (event.type == SDL_FINGERDOWN) {
                // Fingers are kept by id so that MouseButtonMask holds the left button until the
                // last one lifts: with two down, lifting one leaves the bit set.
                _fingersDown.insert(event.tfinger.fingerId);
            } else {
                _fingersDown.erase(event.tfinger.fingerId);
            }
            Report(InputReport::EngineKey(L"l.click", event.type == SDL_FINGERUP));
            break;
        default: break;
    }
}

std::optional<platform::Image> SdlHost::ReadFrame() {
    // Before the first size there is no shown frame to read.
    if (!_shown) return std::nullopt;
    return platform::gl::ReadFramebufferImage(_window->Target());
}

}  // namespace tdl
