/*
 * Holds the one shared hook set, created on first use.
 */
#include "80.Obj/Text/Textbox/Format/TextLayoutHooks.h"

namespace tdl {

TextLayoutHooks& TextLayoutHooks::Installed() {
    static TextLayoutHooks hooks;
    return hooks;
}

}  // namespace tdl
