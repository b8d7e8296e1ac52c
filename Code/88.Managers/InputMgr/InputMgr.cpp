#include "88.Managers/InputMgr/InputMgr.h"

#include "80.Obj/00/ObjectInputHooks.h"

namespace tdl {

CInputMgr::CInputMgr() {
    for (const tstring& name : TdlKeyNames()) _data.tdlkey_states.emplace(name, TdlKeyStateInfo());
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
}

CInputMgr::~CInputMgr() = default;

const std::vector<tstring>& CInputMgr::TdlKeyNames() {
    static const auto* names = [] {
        auto* list = new std::vector<tstring>{
            L"l.click", L"r.click", L"wheel.up",  L"wheel.down", L"wheel.click",  // the mouse
            L"enter",   L"space",   L"backspace", L"esc",        L"ctrl.l",      L"ctrl.r", L"shift.l", L"shift.r",
            L"/",       L"+",       L"-",         L"*",          L"up",          L"down",   L"left",    L"right"};
        for (int i = 1; i <= 12; ++i) list->push_back(L"f" + std::to_wstring(i));
        for (wchar_t c = L'0'; c <= L'9'; ++c) list->push_back(tstring(1, c));
        for (wchar_t c = L'a'; c <= L'z'; ++c) list->push_back(tstring(1, c));
        return list;
    }();
    return *names;
}

std::optional<TdlKeyStateInfo> CInputMgr::FindTdlKeyStateInfo(const tstring& name) const {
    const auto found = _data.tdlkey_states.find(name);
    if (found == _data.tdlkey_states.end()) return std::nullopt;
    return found->second;
}

}  // namespace tdl
