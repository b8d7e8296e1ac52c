/*
 * Maps each key state to a fixed name; the switch has no default, so a value outside the enum
 * reaches the last return.
 */
#include "88.Managers/InputMgr/TdlKeyState.h"

namespace tdl {

tstring TdlKeyStateToString(TdlKeyState state) {
    switch (state) {
        case TdlKeyState::down: return L"down";
        case TdlKeyState::pressed_start: return L"pressed_start";
        case TdlKeyState::pressed: return L"pressed";
        case TdlKeyState::up: return L"up";
        case TdlKeyState::none: return L"none";
    }
    return L"unknown";
}

}  // namespace tdl
