/*
 * Lists the engine's key names with their platform codes, and builds input reports from names. The
 * lists are made at the first call and kept for the program's life; CInputMgr builds its tables
 * from them, and KeyReport searches them in the other direction, from name to code.
 */
#include "88.Managers/InputMgr/KeyNames.h"

#include <algorithm>
#include <string>

namespace tdl {

namespace {

struct KeyCode {
    std::int32_t code;  // the platform's key code
    const wchar_t* name;
};

// Keypad Enter and the keypad digits give their main-block key's name; of the other keypad
// keys only multiply has a name.
constexpr std::int32_t kKeypad = 0x40000000;
// Order matters where a name occurs twice: KeyReport takes the first code, so "enter" is reported
// as 13, and CInputMgr::TdlKeyNames needs equal names to be adjacent.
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
// The keypad's codes run from 1 to 9 and then 0, so 0 needs its own constant: 9 is kKeypad1 + 8,
// one below kKeypad0.
constexpr std::int32_t kKeypad1 = kKeypad + 0x59;
constexpr std::int32_t kLetterA = 97;

}  // namespace

// The position in this list becomes the button number in CInputMgr's table.
const std::vector<tstring>& MouseKeyNames() {
    static const auto* names =
        new std::vector<tstring>{L"l.click", L"r.click", L"wheel.up", L"wheel.down", L"wheel.click"};
    return *names;
}

const std::vector<std::pair<std::int32_t, tstring>>& NamedKeyCodes() {
    static const auto* codes = [] {
        auto* list = new std::vector<std::pair<std::int32_t, tstring>>();
        for (const KeyCode& key : kNamedKeyCodes) list->emplace_back(key.code, key.name);
        for (int i = 0; i < 12; ++i) list->emplace_back(kF1 + i, L"f" + std::to_wstring(i + 1));
        for (int i = 0; i < 10; ++i) {
            const tstring digit(1, static_cast<wchar_t>(L'0' + i));
            list->emplace_back(kDigit0 + i, digit);
            list->emplace_back(i == 0 ? kKeypad0 : kKeypad1 + i - 1, digit);
        }
        for (int i = 0; i < 26; ++i) list->emplace_back(kLetterA + i, tstring(1, static_cast<wchar_t>(L'a' + i)));
        return list;
    }();
    return *codes;
}

// Mouse names have no platform code and are reported by name. An unknown name gives no report.
std::optional<InputReport> KeyReport(const tstring& name, bool released) {
    if (std::ranges::find(MouseKeyNames(), name) != MouseKeyNames().end())
        return InputReport::EngineKey(name, released);
    const auto& codes = NamedKeyCodes();
    const auto found = std::ranges::find(codes, name, &std::pair<std::int32_t, tstring>::second);
    if (found == codes.end()) return std::nullopt;
    return InputReport::PlatformKey(found->first, released);
}

}  // namespace tdl
