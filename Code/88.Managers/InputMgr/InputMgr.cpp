#include "88.Managers/InputMgr/InputMgr.h"

#include "80.Obj/00/ObjectInputHooks.h"

namespace tdl {

namespace {

struct KeyCode {
    std::int32_t code;  // the platform's key code
    const wchar_t* name;
};

// Keypad Enter and the keypad digits give their main-block key's name; of the other keypad
// keys only multiply has a name.
constexpr std::int32_t kKeypad = 0x40000000;
constexpr KeyCode kNamedKeyCodes[] = {
    {13, L"enter"},
    {kKeypad + 0x58, L"enter"},
    {32, L"space"},
    {8, L"backspace"},
    {27, L"esc"},
    {kKeypad + 0xE0, L"ctrl.l"},
    {kKeypad + 0xE4, L"ctrl.r"},
    {kKeypad + 0xE1, L"shift.l"},
    {kKeypad + 0xE5, L"shift.r"},
    {47, L"/"},
    {43, L"+"},
    {45, L"-"},
    {kKeypad + 0x55, L"*"},
    {kKeypad + 0x52, L"up"},
    {kKeypad + 0x51, L"down"},
    {kKeypad + 0x50, L"left"},
    {kKeypad + 0x4F, L"right"},
};
constexpr std::int32_t kF1 = kKeypad + 0x3A;
constexpr std::int32_t kDigit0 = 48;
constexpr std::int32_t kKeypad0 = kKeypad + 0x62;
constexpr std::int32_t kKeypad1 = kKeypad + 0x59;
constexpr std::int32_t kLetterA = 97;

// The mouse's names by the engine's own button codes.
constexpr const wchar_t* kMouseButtonNames[] = {L"l.click", L"r.click", L"wheel.up", L"wheel.down", L"wheel.click"};

}  // namespace

CInputMgr::CInputMgr() {
    for (std::int32_t button = 0; const wchar_t* name : kMouseButtonNames) {
        mouse_buttons.emplace(button++, name);
        mouse_key_names.emplace(name);
    }
    for (const KeyCode& key : kNamedKeyCodes) key_codes.emplace(key.code, key.name);
    for (int i = 0; i < 12; ++i) key_codes.emplace(kF1 + i, L"f" + std::to_wstring(i + 1));
    for (int i = 0; i < 10; ++i) {
        const tstring digit(1, static_cast<wchar_t>(L'0' + i));
        key_codes.emplace(kDigit0 + i, digit);
        key_codes.emplace(i == 0 ? kKeypad0 : kKeypad1 + i - 1, digit);
    }
    for (int i = 0; i < 26; ++i) key_codes.emplace(kLetterA + i, tstring(1, static_cast<wchar_t>(L'a' + i)));
    for (const auto& [code, name] : key_codes) name_to_key_codes[name].insert(code);
    for (const auto& [code, name] : key_codes) _data.tdlkey_states.try_emplace(name);
    for (const auto& [button, name] : mouse_buttons) _data.tdlkey_states.try_emplace(name);

    // The hooks find whichever manager exists at the time of the call.
    ObjectInputHooks& hooks = ObjectInputHooks::Installed();
    hooks.leftButtonDown = [] {
        if (!CInputMgr::Exists()) return false;
        const auto click = CInputMgr::GetInstance().FindTdlKeyStateInfo(L"l.click");
        return click && click->state <= TdlKeyState::pressed;
    };
    hooks.takeClick = [] {
        if (CInputMgr::Exists()) CInputMgr::GetInstance().CurFrameData().click_taken = true;
    };
    hooks.mousePosition = [] {
        return CInputMgr::Exists() ? CInputMgr::GetInstance().GetMousePos() : CoreMath::Vector2<float>();
    };
}

CInputMgr::~CInputMgr() = default;

const std::vector<tstring>& CInputMgr::TdlKeyNames() {
    static const auto* names = [] {
        auto* list = new std::vector<tstring>(std::begin(kMouseButtonNames), std::end(kMouseButtonNames));
        for (const KeyCode& key : kNamedKeyCodes) {
            if (list->back() != key.name) list->push_back(key.name);
        }
        for (int i = 1; i <= 12; ++i) list->push_back(L"f" + std::to_wstring(i));
        for (wchar_t c = L'0'; c <= L'9'; ++c) list->push_back(tstring(1, c));
        for (wchar_t c = L'a'; c <= L'z'; ++c) list->push_back(tstring(1, c));
        return list;
    }();
    return *names;
}

bool CInputMgr::IsTdlKey(const tstring& name) const {
    return name_to_key_codes.contains(name) || mouse_key_names.contains(name);
}

}  // namespace tdl
