/*
 * Holds the one hook set, built empty on first use.
 */
#include "81.Components/Tween/TweenCtrlHooks.h"

namespace tdl {

TweenCtrlHooks& TweenCtrlHooks::Installed() {
    static TweenCtrlHooks hooks;
    return hooks;
}

}  // namespace tdl
