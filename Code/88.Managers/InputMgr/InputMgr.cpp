/*
 * Fills the tables that turn key codes and button names into engine key names, and makes the one
 * state record of each name.
 */
#include "88.Managers/InputMgr/InputMgr.h"

#include "88.Managers/InputMgr/KeyNames.h"

namespace tdl {

CInputMgr::CInputMgr() {
    for (std::int32_t button = 0; const tstring& name : MouseKeyNames()) {
        mouse_buttons.emplace(button++, name);
        mouse_key_names.emplace(name);
    }
    for (const auto& [code, name] : NamedKeyCodes()) {
        key_codes.emplace(code, name);
        name_to_key_codes[name].insert(code);
    }
    // Codes that share a name share its record: 13 and keypad Enter both lead to "enter", and the
    // second try_emplace changes nothing.
    for (const auto& [code, name] : key_codes) _data.tdlkey_states.try_emplace(name);
    for (const auto& [button, name] : mouse_buttons) _data.tdlkey_states.try_emplace(name);
}

CInputMgr::~CInputMgr() = default;

const std::vector<tstring>& CInputMgr::TdlKeyNames() {
    static const auto* names = [] {
        auto* list = new std::vector<tstring>(MouseKeyNames());
        for (const auto& [code, name] : NamedKeyCodes()) {
            // Comparing with the last name is enough because NamedKeyCodes lists codes of one name
            // side by side.
            if (list->back() != name) list->push_back(name);
        }
        return list;
    }();
    return *names;
}

bool CInputMgr::IsTdlKey(const tstring& name) const {
    return name_to_key_codes.contains(name) || mouse_key_names.contains(name);
}

}  // namespace tdl
